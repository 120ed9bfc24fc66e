/*
 * Finds a chat command in the input of an IRC user and runs at most one per pass.
 * ProcessChatCommands walks kCommands in table order; the first entry whose name is recognised and
 * whose access test passes gets a CommandCall. Its handler cuts the argument out of the message or
 * the working phrase, reads or changes the stores and fills the call's ReplyScript, which is
 * queued after the handler has returned. EngineState brings the input in and carries the outcome
 * out in CommandDone and CommandSkipped. Commands that differ in a few words share one template
 * handler, whose index picks a row of a small table.
 */
#include "teaching/chat_commands.h"

#include "brain/bad_content_store.h"
#include "brain/channel_store.h"
#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "brain/privilege_store.h"
#include "brain/stored_text.h"
#include "brain/synonym_store.h"
#include "brain/user_options_store.h"
#include "brain/user_stats_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"
#include "teaching/chat_replies.h"
#include "teaching/help_system.h"
#include "teaching/privileges.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Shown in place of a last phrase or a count when the user asked about has no row in that store.
const QString kUnknownValue = QStringLiteral("UNKNOWN VALUE");
const QString kCoOwnerType = QStringLiteral("COOWNER");

// Bounds the number typed after an "!OVERLOAD" command, not the rows written: two tables are
// filled, so 50000 gives 100000 rows. Overload asserts at compile time that it equals
// kMostRowCopies, so the two must change together.
constexpr int kMostLoadTestCount = 50000;

// Takes off one blank at most: "main " becomes "main", while two blanks at the end leave one. The
// callers run FoldBlanks over the text first.
QString DropOneTrailingBlank(QString text) {
  if (text.endsWith(' ')) text.chop(1);
  return text;
}

// Equals wants the name to be the whole working phrase. The other two accept it anywhere in their
// text and differ in which text is searched.
enum class Recognised { Equals, InMessage, InPhrase };

// What a command did: it ran (the pass ends), or it stopped the tries without running (the input
// goes on as ordinary text).
enum class Outcome { Done, StopTries };

// Declared ahead because the two types need each other: CommandCall refers to its ChatCommand, and
// a ChatCommand holds a handler that takes a CommandCall.
struct ChatCommand;

// One run of a command: the input it reads and the replies it builds.
struct CommandCall {
  Core& core;
  EngineState& s;
  const ChatCommand& command;
  // Index (from 0) of the command's first occurrence in the text it was recognised in.
  qsizetype at = 0;
  // Queued by ProcessChatCommands when the handler returns Done; after StopTries whatever was put
  // here is dropped.
  ReplyScript reply;

  // Say and Act address the user who gave the command. Notice takes a nick, because a change of
  // status is also told to the user it concerns.
  void Say(const QString& text) { reply.Say(s.Input.UserNick, text); }
  void Act(const QString& text) { reply.Action(s.Input.UserNick, text); }
  void Notice(const QString& nick, const QString& text) { reply.Notice(nick, text); }
  void Pause(int ms) { reply.Pause(ms); }

  // The text the command was recognised in.
  const QString& Text() const;
  // Up to `most` characters after the command and one more character.
  QString Argument(int most) const;
};

using Access = bool (*)(Core& core);
using Handler = Outcome (*)(CommandCall& call);

// One command: how it is found, who may run it and what it does. The access tests add no reply, so
// a refusal is silent and the search goes on with the next entry.
struct ChatCommand {
  const char* name;
  Recognised recognised;
  Access access;
  Handler handler;
  // The help block that explains the command (the block it sends, for a help command).
  const char* helpKey;

  QString Name() const { return QString::fromUtf8(name); }
};

// The text a command is looked for in: the message as received, or the working phrase.
const QString& TextOf(const ChatCommand& command, const EngineState& s) {
  // The position kept in CommandCall::at is an index into this same text. Recognise must choose
  // its text by the same rule, or arguments would be cut at the wrong place.
  return command.recognised == Recognised::InMessage ? s.OriginalText : s.InputPhrase;
}

const QString& CommandCall::Text() const { return TextOf(command, s); }

QString CommandCall::Argument(int most) const {
  // For "!JOIN #main" with at = 0 the cut starts at 0 + 5 + 1 = 6 and gives "#main". Past the end
  // of the text mid gives an empty string, so a bare command has an empty argument.
  return Text().mid(at + command.Name().size() + 1, most);
}

// ---- access ----

bool Anyone(Core&) { return true; }

// Level 1 on the very host stored for the user (letter case included): a row only just written
// holds no host yet, so the input that creates it is no owner's.
bool OwnerGate(Core& core) {
  // Privilege::Owner is the level of the co-owners as well, so they pass too. A handler that must
  // tell the two apart reads the stored type through CommanderType.
  const EngineState& s = core.state;
  return s.PrivilegeLevel == Privilege::Owner && !s.PrivilegeHost.isEmpty() && PrivilegeHostFor(s) == s.PrivilegeHost;
}

bool OwnerGateAndNick(Core& core) { return OwnerGate(core) && IsOwnerNick(core, core.state.Input.UserNick); }

// ---- nick argument and user look-up ----

// The nick after the first n characters of the message; nothing when the commands must stop.
std::optional<QString> NickArgument(const QString& message, int n) {
  // The count runs from the start of the message, not from where the command was found. With n =
  // 10, "!STATUS OF bob" leaves " bob" and gives "bob", while "please !STATUS OF bob" leaves "ATUS
  // OF bob" and gives nothing.
  QString rest = message.mid(n);
  if (rest.isEmpty() || rest == QLatin1String(" ")) return std::nullopt;
  rest = TrimBlanks(rest);
  // A nick holds no blank, so a further word means a sentence that merely mentions the command.
  // The callers answer with StopTries and the input goes on as ordinary text.
  if (rest.contains(' ')) return std::nullopt;
  return rest;
}

// The user's first row, or the replies that say the user is unknown.
std::optional<PrivilegeRow> LookUpUser(CommandCall& call, const QString& nick) {
  // The host is not part of this look-up, so for a nick with rows on several hosts the first one
  // counts.
  std::optional<PrivilegeRow> row = FindFirstPrivilegeRow(call.core.db, EncodeUserKey(nick));
  if (!row) {
    // The replies go into the script here, so a caller that gets nothing back has only to return
    // Done.
    call.Act("does not know users " + nick + " hostname.");
    call.Say("User " + nick + " has to make some conversation with me.");
  }
  return row;
}

// The stored type of the commanding user's own row on this host.
QString CommanderType(CommandCall& call) {
  // Needed because level 1 covers owner and co-owners alike. Without a row the type is empty,
  // which is not the owner's, so the commander is then held to the stricter rule.
  const std::optional<PrivilegeRow> own =
      FindPrivilegeRow(call.core.db, call.s.CurrentUserKey, call.s.PrivilegeHost);
  return own ? own->type : QString();
}

// The local console's row counts as the owner's whatever type it holds, so SetUserType refuses to
// change it.
bool IsOwnerRow(const PrivilegeRow& row) { return row.type == kOwnerType || row.host == kLocalConsoleHost; }

bool IsOwnOrCoOwnRow(const PrivilegeRow& row) { return IsOwnerRow(row) || row.type == kCoOwnerType; }

const QString kOwnerUnchangeable = QStringLiteral("You cannot change the status of the T.E.L.V™ owner.");
const QString kOwnerOnly =
    QStringLiteral("Only the T.E.L.V™ owner can change the status of a T.E.L.V™ owner or co-owner.");

// ---- the five "!SET" commands ----

struct SetType {
  // The number may or may not take the separator along: "!SET COWNER" has 11 characters and skips
  // 12, "!SET SMODERATOR" has 15 and skips 15. NickArgument trims a blank that is left.
  int skip;  // characters of the message before the nick
  const char* type;
  const char* confirmation;
  const char* notice;
};

// kCommands refers to these rows by number, SetUserType<0> to SetUserType<4>, so moving a row
// gives a command another status. The type is stored as spelled here, and StatusOfType looks for
// the same spelling.
constexpr SetType kSetTypes[] = {
    {12, "COOWNER", " is now set as T.E.L.V™ co-owner!", "Your status is now set as T.E.L.V™ co-owner!"},
    {15, "SUPER MODERATOR", " is now set as T.E.L.V™ super moderator!",
     "Your status is now set as a T.E.L.V™ super moderator!"},
    {15, "BASIC MODERATOR", " is now set as a T.E.L.V™ basic moderator!",
     "Your status is now set as a T.E.L.V™ basic moderator!"},
    {10, "BASIC USER", " is now set as T.E.L.V™ basic user!", "Your status is now set as a T.E.L.V™ basic user!"},
    {12, "IGNORED", " is now set as ignored for T.E.L.V™!", "Your status is now set as ignored for T.E.L.V™!"},
};

// A Handler is a plain function pointer and carries no data, so the table row is fixed by a
// template argument and each "!SET" command has its own instance.
template <int kIndex>
Outcome SetUserType(CommandCall& call) {
  const SetType& set = kSetTypes[kIndex];
  const std::optional<QString> nick = NickArgument(call.s.OriginalText, set.skip);
  if (!nick) return Outcome::StopTries;
  const std::optional<PrivilegeRow> row = LookUpUser(call, *nick);
  if (!row) return Outcome::Done;

  // The user names himself when the row found is his own, by its key.
  const bool self = row->user == call.s.CurrentUserKey;
  // The user's own row is dealt with first for the sake of the wording: IsOwnerRow below would
  // refuse an owner's row too, but with the text meant for somebody else.
  if (self && row->type == kOwnerType) {
    call.Say("You cannot set this status for yourself, because you are the T.E.L.V™ owner.");
    return Outcome::Done;
  }
  if (self && row->type == kCoOwnerType) {
    // The row may say co-owner while the nick is the owner's; the nick then decides the wording,
    // as it does in MyStatus.
    call.Say(IsOwnerNick(call.core, call.s.Input.UserNick)
                 ? "You cannot set this status for yourself, because you are the T.E.L.V™ owner."
                 : "You cannot set this status for yourself, because you are the T.E.L.V™ co-owner.");
    return Outcome::Done;
  }
  // Nobody demotes or ignores the owner or the local console; only the owner changes a co-owner.
  if (IsOwnerRow(*row)) {
    call.Say(kOwnerUnchangeable);
    return Outcome::Done;
  }
  if (row->type == kCoOwnerType && CommanderType(call) != kOwnerType) {
    call.Say(kOwnerOnly);
    return Outcome::Done;
  }

  // The refusals all lie above this line. The row is replaced under its index with its host kept;
  // the key comes from the nick as typed and the type from the table.
  ReplacePrivilegeRow(call.core.db, row->index, EncodeUserKey(*nick), row->host, QString::fromUtf8(set.type));
  call.Say("Users " + *nick + " hostname is " + row->host + ".");
  call.Say("User " + *nick + QString::fromUtf8(set.confirmation));
  call.Notice(*nick, QString::fromUtf8(set.notice));
  return Outcome::Done;
}

// ---- incognito ----

struct IncognitoMark {
  const char* value;
  const char* confirmation;
  const char* notice;
};

// Row 0 belongs to "!INCOGNITO ADD" and row 1 to "!INCOGNITO REM", through the indices in
// kCommands.
constexpr IncognitoMark kIncognitoMarks[] = {
    {"YES", " now has incognito status!", "Now you have incognito status!"},
    {"NO", " now lost incognito status!", "Now you lost incognito status!"},
};

template <int kIndex>
Outcome SetIncognito(CommandCall& call) {
  const IncognitoMark& mark = kIncognitoMarks[kIndex];
  // Both command names have 14 characters, so one number serves the two: "!INCOGNITO ADD bob"
  // leaves " bob".
  const std::optional<QString> nick = NickArgument(call.s.OriginalText, 14);
  if (!nick) return Outcome::StopTries;
  std::optional<PrivilegeRow> row = LookUpUser(call, *nick);
  if (!row) return Outcome::Done;
  // Anyone may mark himself; only the owner marks another owner's or co-owner's row.
  const bool self = row->user == call.s.CurrentUserKey;
  if (!self && IsOwnOrCoOwnRow(*row) && CommanderType(call) != kOwnerType) {
    call.Say(kOwnerOnly);
    return Outcome::Done;
  }
  // The row as found is changed in this one field and handed back whole, so its type and host stay
  // as they were.
  row->incognito = QString::fromUtf8(mark.value);
  ReplacePrivilegeRow(call.core.db, *row);
  call.Say("Users " + *nick + " hostname is " + row->host + ".");
  call.Say("User " + *nick + QString::fromUtf8(mark.confirmation));
  call.Notice(*nick, QString::fromUtf8(mark.notice));
  return Outcome::Done;
}

// ---- status ----

const QString kTemporaryStatus = QStringLiteral("T.E.L.V™ temporary basic moderator.");

struct StatusText {
  const char* type;
  const char* text;
};

// By the stored type, in the order of the levels 0 to 4 (1 twice: owner, then co-owner).
constexpr StatusText kStatusTexts[] = {
    {"BASIC USER", "basic user."},
    {"OWNER", "T.E.L.V™ owner."},
    {"COOWNER", "T.E.L.V™ co-owner."},
    {"SUPER MODERATOR", "T.E.L.V™ super moderator."},
    {"BASIC MODERATOR", "T.E.L.V™ basic moderator."},
    {"IGNORED", "ignored for T.E.L.V™."},
};

// A type outside the list counts as a basic user, as it does for the privilege level.
QString StatusOfType(const QString& type) {
  // MyStatus passes this type for a user in moderator test mode. It has no row in kStatusTexts, so
  // without this line it would end as a basic user.
  if (type == QLatin1String("TEMPORARY")) return kTemporaryStatus;
  for (const StatusText& status : kStatusTexts)
    if (type == QLatin1String(status.type)) return QString::fromUtf8(status.text);
  return QString::fromUtf8(kStatusTexts[0].text);
}

Outcome StatusOf(CommandCall& call) {
  const std::optional<QString> nick = NickArgument(call.s.OriginalText, 10);
  if (!nick) return Outcome::StopTries;
  const std::optional<PrivilegeRow> row = LookUpUser(call, *nick);
  if (row) call.Say("Users " + *nick + " status is " + StatusOfType(row->type));
  return Outcome::Done;
}

// The stored type each level stands for when a user asks for his own status; level 1 is the
// owner's only for the owner's nick.
const char* const kLevelTypes[] = {"BASIC USER", "COOWNER", "SUPER MODERATOR", "BASIC MODERATOR", "IGNORED"};

Outcome MyStatus(CommandCall& call) {
  const EngineState& s = call.s;
  // A level outside 0 to 4 would read beyond the array, so it falls back to entry 0, the basic
  // user.
  QString type = QString::fromUtf8(kLevelTypes[s.PrivilegeLevel >= 0 && s.PrivilegeLevel <= 4 ? s.PrivilegeLevel : 0]);
  // Level 1 gives COOWNER from the array and becomes the owner's type for the owner's nick alone.
  // Test mode comes last and overrides any level: an owner with TestModeModerator set is told he
  // is a temporary basic moderator.
  if (s.PrivilegeLevel == Privilege::Owner && IsOwnerNick(call.core, s.Input.UserNick)) type = kOwnerType;
  if (s.TestModeModerator) type = QStringLiteral("TEMPORARY");
  call.Say("Your status is " + StatusOfType(type));
  return Outcome::Done;
}

Outcome WhoIsOwner(CommandCall& call) {
  const QString owner = OwnerNick(call.core);
  call.Say(IsOwnerNick(call.core, call.s.Input.UserNick) ? QStringLiteral("You are my owner.")
                                                         : "My owner is: " + owner);
  return Outcome::Done;
}

Outcome HelloTelv(CommandCall& call) {
  // Sent to the input's reply target; Act would address UserNick instead.
  call.reply.Action(call.s.Input.ReplyTarget, QStringLiteral("is a T.E.L.V™. Hello!"));
  return Outcome::Done;
}

Outcome BrainInfo(CommandCall& call) {
  // The numbers are the counters kept in EngineState, with no query here, so they are as fresh as
  // those fields. Twelve counts go out in groups of four with a pause of 2000 ms before each
  // group, 6000 ms together.
  const EngineState& s = call.s;
  const auto line = [](const char* caption, int count) { return QString::fromUtf8(caption) + QString::number(count); };
  call.Say(QStringLiteral("T.E.L.V™ brain status:"));
  call.Pause(2000);
  call.Say(line("Standard phrases: ", s.NumInterfaceS));
  call.Say(line("Question phrases: ", s.NumInterfaceQ));
  call.Say(line("Command synonyms defined: ", s.NumSynonymCmd));
  call.Say(line("Word synonyms defined: ", s.NumSynonymWrd));
  call.Pause(2000);
  call.Say(line("Word corrections defined: ", s.NumSynonymCor));
  call.Say(line("Context keywords defined: ", s.NumContextWrd));
  call.Say(line("Positive words defined: ", s.NumPositiveSw));
  call.Say(line("Negative words defined: ", s.NumNegativeSw));
  call.Pause(2000);
  call.Say(line("Case sensitive words defined: ", s.NumCaseSensWd));
  call.Say(line("A.I. system messages defined: ", s.NumSysMessages));
  call.Say(line("Known users: ", s.NumKnownUsers));
  call.Say(line("Unsolved phrases: ", s.NumDtUnsolved));
  return Outcome::Done;
}

// ---- channels ----

// The channel named after the command: "#" in front, whatever "#" the user typed dropped.
QString ChannelArgument(const CommandCall& call) {
  // At most 30 characters are taken, typed "#" signs included. Dropping the signs before one is
  // put back makes "main", "#main" and "##main" the same channel, "#main".
  QString name = call.Argument(30);
  name.remove('#');
  // Leading blanks are trimmed after the signs are gone, since "# main" leaves a blank in front.
  name = "#" + TrimLeadingBlanks(FoldBlanks(name, 10));
  return DropOneTrailingBlank(name);
}

// Servers take no channel name with a blank, a comma or a control character, and none without a
// name after its "#".
bool IsUsableChannel(const QString& channel) {
  // An empty argument ends here: it leaves a bare "#", one character long.
  if (channel.size() < 2) return false;
  // In the IRC protocol a blank ends a parameter, a comma makes a list of channels and a line
  // break ends the command, so such a name must not reach Join or Part.
  for (const QChar c : channel)
    if (c == ' ' || c == ',' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

const QString kUnusableChannel =
    QStringLiteral("cannot use this channel name: it may hold no blanks, commas or control characters.");

// The channel named after the command, or nothing once the user has been told it is unusable.
std::optional<QString> UsableChannelArgument(CommandCall& call) {
  // The user is answered here, so the callers return Done and not StopTries: the command was
  // understood, and its text must not go on as ordinary talk.
  const QString channel = ChannelArgument(call);
  if (IsUsableChannel(channel)) return channel;
  call.Act(kUnusableChannel);
  return std::nullopt;
}

Outcome PartAll(CommandCall& call) {
  // The channels are parted before the store is cleared, because the store is the list being
  // walked.
  for (const QString& channel : RegisteredChannels(call.core.db)) call.core.irc->Part(channel);
  ClearChannels(call.core.db);
  call.Act(QStringLiteral("parted all channels."));
  return Outcome::Done;
}

Outcome PartChannel(CommandCall& call) {
  const std::optional<QString> channel = UsableChannelArgument(call);
  if (!channel) return Outcome::Done;
  // The name as the store returns it, not as typed, is used from here on, so the store, the server
  // and the reply get the same text.
  const std::optional<QString> stored = FindRegisteredChannel(call.core.db, *channel);
  if (!stored) {
    call.Act("is not on channel: " + *channel);
    return Outcome::Done;
  }
  UnregisterChannel(call.core.db, *stored);
  call.core.irc->Part(*stored);
  call.Act("parted channel: " + *stored);
  return Outcome::Done;
}

Outcome JoinChannel(CommandCall& call) {
  const std::optional<QString> channel = UsableChannelArgument(call);
  if (!channel) return Outcome::Done;
  if (IsRegisteredChannel(call.core.db, *channel)) {
    call.Act("is already inside channel: " + *channel);
    return Outcome::Done;
  }
  RegisterChannel(call.core.db, *channel);
  call.core.irc->Join(*channel);
  call.Act("joined channel: " + *channel);
  return Outcome::Done;
}

// ---- bad content ----

QString BadContentArgument(const CommandCall& call) {
  // Adding and erasing share this form, upper case included, so a word can be erased by typing it
  // as it was added. At most 200 characters are taken.
  return DropOneTrailingBlank(TrimLeadingBlanks(FoldBlanks(call.Argument(200), 3))).toUpper();
}

// The channel guard compares every stored word with what users say: a word is words and blanks,
// with no sign that a pattern could read and no control character.
bool IsPlainWord(const QString& word) {
  // The signs of regular expressions, and % and _, the wildcards of SQL's LIKE.
  static const QString kPatternSigns = QStringLiteral("\\.^$*+?()[]{}|%_");
  // The loop below accepts blanks, so an empty argument or one of nothing but blanks has to be
  // refused here.
  if (word.trimmed().isEmpty()) return false;
  // The test runs per UTF-16 unit. A character outside the basic plane, as many emoji are, comes
  // as two surrogates, which Qt does not count as printable, so a word with one is refused.
  for (const QChar c : word)
    if (kPatternSigns.contains(c) || (c != ' ' && !c.isPrint())) return false;
  return true;
}

Outcome EraseBadContent(CommandCall& call) {
  const std::optional<QString> stored = FindBadContentWord(call.core.db, BadContentArgument(call));
  if (!stored) {
    call.Act(QStringLiteral("bad content not exist."));
    return Outcome::Done;
  }
  EraseBadContentWord(call.core.db, stored->toUpper());
  call.Act(QStringLiteral("erased bad content."));
  return Outcome::Done;
}

Outcome AddBadContent(CommandCall& call) {
  const QString word = BadContentArgument(call);
  if (!IsPlainWord(word)) {
    call.Act(QStringLiteral("cannot add bad content: plain words without pattern signs are needed."));
    return Outcome::Done;
  }
  if (FindBadContentWord(call.core.db, word)) {
    call.Act(QStringLiteral("bad content already exists."));
    return Outcome::Done;
  }
  // Read once, so that the stored date and time belong to the same moment even around midnight.
  const QDateTime now = TimeSource::Now();
  InsertBadContentWord(call.core.db, word, now.toString(QStringLiteral("yyyy.MM.dd")),
                       now.toString(QStringLiteral("hh:mm")), call.s.CurrentUserKey);
  call.Act(QStringLiteral("added bad content."));
  return Outcome::Done;
}

// ---- match counts ----

struct MatchCount {
  const char* announcement;
  int (*count)(MySQL& db, const QString& table, const QString& text);
  bool asQuestion;  // the sentence is made a stored question's pattern first
};

constexpr MatchCount kMatchCounts[] = {
    {"counting querry matches for sentence ", CountQuestionsHolding, true},
    {"counting response matches for sentence ", CountAnswersHolding, false},
};

template <int kIndex>
Outcome CountMatches(CommandCall& call) {
  const MatchCount& match = kMatchCounts[kIndex];
  // "!QMATCHES" and "!RMATCHES" both have 9 characters, so one cut from the start of the phrase
  // serves the two: "!QMATCHES HELLO" leaves " HELLO", which is then trimmed.
  const QString sentence = TrimBlanks(FoldBlanks(call.s.InputPhrase.mid(9), 10));
  call.Act(QString::fromUtf8(match.announcement) + "\"" + sentence.toLower() + "\" in T.E.L.V™ brain..");
  call.Pause(1000);
  // Taken literally: whatever the user typed, no sign of it is read as a pattern.
  const QString text = match.asQuestion ? QuestionPattern(sentence) : sentence.toUpper();
  MySQL& db = call.core.db;
  // The same count function runs over both tables: the template index decides what is counted,
  // questions or answers, not where.
  call.Act("found " + QString::number(match.count(db, QStringLiteral("interface_s"), text)) +
           " matches in standard phrase database.");
  call.Act("found " + QString::number(match.count(db, QStringLiteral("interface_q"), text)) +
           " matches in question phrase database.");
  call.Act(QStringLiteral("finished counting."));
  return Outcome::Done;
}

// ---- training mode ----

template <bool kOn>
Outcome SetTrainingMode(CommandCall& call) {
  // The owner's option is asked before anything is written, so a refusal leaves the user's stored
  // choice as it was.
  if (!call.core.settings.Box(Option::AllowTrainingMode)) {
    call.Act(QStringLiteral("cannot enable or disable \"Ease Teaching\" mode. Option is disabled by the owner."));
    return Outcome::Done;
  }
  SetEaseTeaching(call.core.db, call.s.CurrentUserKey, kOn ? QStringLiteral("YES") : QStringLiteral("NO"));
  call.Act(kOn ? QStringLiteral("enabled training mode for you.") : QStringLiteral("disabled training mode for you."));
  return Outcome::Done;
}

// ---- last phrase ----

// The nick asked about, or empty when the user asks for his own phrase.
QString LastPhraseNick(const EngineState& s) {
  static const QString kCommand = QStringLiteral("!LAST PHRASE");
  // LastPhraseAccess and LastPhrase both get the nick from here, so the right is decided for the
  // very nick that is then looked up. Reading the nick in another way in one of them would break
  // that.
  if (s.InputPhrase.size() == kCommand.size()) return {};
  // FindText counts from 1, hence the - 1; the access test runs after Recognise, so the name is
  // present. For "!LAST PHRASE BOB" at is 0 and the cut starts at 0 + 12 + 1 = 13, giving "BOB".
  const qsizetype at = FindText(kCommand, s.InputPhrase) - 1;
  return s.InputPhrase.mid(at + kCommand.size() + 1, 20).toUpper();
}

// Another user's phrase is for the owner, the co-owners and the super moderators only.
bool LastPhraseAccess(Core& core) {
  return LastPhraseNick(core.state).isEmpty() || core.state.PrivilegeLevel == Privilege::Owner ||
         core.state.PrivilegeLevel == Privilege::SuperModerator;
}

Outcome LastPhrase(CommandCall& call) {
  const QString nick = LastPhraseNick(call.s);
  const QString key = nick.isEmpty() ? call.s.CurrentUserKey : EncodeUserKey(nick);
  const std::optional<UserLastPhrase> row = FindUserLastPhrase(call.core.db, key);
  // Shown as the row spells it: a contextual phrase with its markers as words.
  const QString phrase = row ? StoredText(row->phrase) : kUnknownValue;
  call.Say(nick.isEmpty() ? "Your Last Phrase: " + phrase : "Users " + nick + " Last Phrase: " + phrase);
  return Outcome::Done;
}

// ---- taught and erased counts ----

struct StatsCount {
  const char* command;
  const char* verb;
  // A pointer to a member: it names the field of UserStats to read, so one handler serves both
  // counts.
  int UserStats::*count;
};

constexpr StatsCount kStatsCounts[] = {
    {"!TEACHED", " teached ", &UserStats::teached},
    {"!ERASED", " erased ", &UserStats::erased},
};

template <int kIndex>
Outcome CountResponses(CommandCall& call) {
  const StatsCount& stats = kStatsCounts[kIndex];
  // The nick is what remains once the bot's nick, the command and the blanks are taken out, so its
  // place does not matter: "!TEACHED BOB" and "BOB !TEACHED" both leave "BOB". If nothing remains,
  // the user asks about himself.
  QString nick = call.s.InputPhrase;
  const QString botNick = call.core.settings.Text(Option::Nickname).toUpper();
  nick = ReplaceAll(nick, botNick, {});
  nick = ReplaceAll(nick, QString::fromUtf8(stats.command), {});
  nick.remove(' ');
  const QString key = nick.isEmpty() ? call.s.CurrentUserKey : EncodeUserKey(nick);
  const std::optional<UserStats> row = ReadUserStats(call.core.db, key);
  const QString value = row ? QString::number((*row).*stats.count) : kUnknownValue;
  const QString verb = QString::fromUtf8(stats.verb);
  call.Say((nick.isEmpty() ? "You" + verb : "User " + nick + verb) + value + " responses.");
  return Outcome::Done;
}

// ---- load test ----

const QString kTestText = QStringLiteral("TEST TIME");
const QString kTestDate = QStringLiteral("TEST DATE");
const QString kTestOwner = QStringLiteral("System");

const QString kLoadTestQuestion = QStringLiteral(
    "%THIS%IS%THE%TEST%FUNCTION%THAT%OVERLOADS%DATABASE%WITH%THIS%FUNCTION%WE%CAN%TEST%DATABASE%SPEED%"
    "WARNING%OVERLOADING%DATABASE%THIS%IS%THE%TEST%FUNCTION%THAT%OVERLOADS%DATABASE%WITH%THIS%FUNCTION%"
    "WE%CAN%TEST%DATABASE%SPEED%");
const QString kLoadTestAnswer = QStringLiteral(
    "WITH%THIS%FUNCTION%WE%CAN%TEST%DATABASE%SPEED%THIS%IS%THE%TEST%FUNCTION%THAT%OVERLOADS%DATABASE%"
    "WARNING%OVERLOADING%DATABASE%WITH%THIS%FUNCTION%WE%CAN%TEST%DATABASE%SPEED%THIS%IS%THE%TEST%"
    "FUNCTION%THAT%OVERLOADS%DATABASE%");

// Puts count copies into each of two tables, and WriteSynonymLoad likewise makes two inserts of
// count. Overload announces 2 * count rows on that ground, so a writer with another number of
// tables would make the announcement wrong.
void WriteInterfaceLoad(MySQL& db, int count) {
  const InterfaceRow row{0, QStringLiteral("TEST CONDITION"), kTestText, {}, kLoadTestQuestion, kLoadTestAnswer,
                         kTestOwner};
  InsertInterfaceCopies(db, QStringLiteral("interface_s"), row, kTestDate, kTestText, count);
  InsertInterfaceCopies(db, QStringLiteral("interface_q"), row, kTestDate, kTestText, count);
}

void WriteSynonymLoad(MySQL& db, int count) {
  InsertNumberedDefinitions(
      db, SynonymTable::Corrections,
      {QStringLiteral("INCORRECTWORD"), QStringLiteral("CORRECTEDWORD"), kTestDate, kTestText, kTestOwner, count});
  InsertNumberedDefinitions(db, SynonymTable::WordSynonyms,
                            {QStringLiteral("SOME WORDS "), QStringLiteral("SOME WORDS SYNONYM "), kTestDate,
                             kTestText, kTestOwner, count});
}

struct LoadTest {
  const char* logged;  // the console's announcement before the row count
  const char* said;    // the reply's
  void (*write)(MySQL& db, int count);
};

constexpr LoadTest kLoadTests[] = {
    {"A.I. > Warning! Overloading interface with ", "Warning! Overloading interface with ", WriteInterfaceLoad},
    {"A.I. > Warning! Overloading synonyms and with ", "Warning! Overloading synonyms with ", WriteSynonymLoad},
};

void PlayWarning(Core& core) { PlayConsoleSound(core, QStringLiteral("warning.wav")); }

template <int kIndex>
Outcome Overload(CommandCall& call) {
  static_assert(kMostLoadTestCount == kMostRowCopies);
  const LoadTest& test = kLoadTests[kIndex];
  Core& core = call.core;
  // Unlike Argument, this skips no separator: seven characters hold a blank and six digits. A
  // count of 1000000 after one blank is cut to 100000, which is still over the limit and refused.
  QString countText = call.Text().mid(call.at + call.command.Name().size(), 7);
  countText.remove(' ');
  bool whole = false;
  const int count = countText.toInt(&whole);
  // toInt reports failure for an empty text as well as for letters, so the bare command gets this
  // refusal too. A negative count does convert and needs the second test.
  if (!whole || count < 0) {
    const QString refusal = QStringLiteral("Count must be a whole number from 0 to 50000!");
    core.log.Add("A.I. > " + refusal);
    call.Say(refusal);
    return Outcome::Done;
  }
  if (count > kMostLoadTestCount) {
    core.log.Add(QStringLiteral("A.I. > Maximum allowed = 50000!"));
    call.Say(QStringLiteral("Maximum allowed = 50000!"));
    return Outcome::Done;
  }
  const QString rows = QString::number(2 * count) + " rows..";
  core.log.Add(QString::fromUtf8(test.logged) + rows);
  // The log gets its line at once, but the replies are queued after the handler returns, so the
  // user is sent this warning and the closing one when the rows are already written.
  call.Say(QString::fromUtf8(test.said) + rows);
  PlayWarning(core);
  // A count of 0 is accepted: it gives the messages and both sounds but opens no transaction.
  // Otherwise both tables are filled inside a single one.
  if (count > 0) core.db.InTransaction([&] { test.write(core.db, count); });
  core.log.Add(QStringLiteral("A.I. > Warning! Overload finished."));
  PlayWarning(core);
  call.Say(QStringLiteral("Warning! Overload finished."));
  return Outcome::Done;
}

// ---- help ----

Outcome SendHelpBlock(CommandCall& call) {
  // Replaces the whole script rather than adding to it. The block is chosen by the entry's
  // helpKey, which lets the help commands share this handler.
  call.reply =
      HelpBlock(QString::fromUtf8(call.command.helpKey), call.s.Input.UserNick, call.core.settings.ProductLink());
  return Outcome::Done;
}

// ---- the table ----

constexpr Recognised kEquals = Recognised::Equals;
constexpr Recognised kInMessage = Recognised::InMessage;
constexpr Recognised kInPhrase = Recognised::InPhrase;

// The order matters where one name is contained in another: "!PART ALL" must stand before "!PART",
// or PartChannel would take it as a request to leave "#ALL". The template indices must agree with
// the rows of the tables above.
const ChatCommand kCommands[] = {
    {"!HELP", kEquals, Anyone, SendHelpBlock, "!HELP"},
    {"!HELP 0", kEquals, Anyone, SendHelpBlock, "!HELP 0"},
    {"!HELP 1", kEquals, Anyone, SendHelpBlock, "!HELP 1"},
    {"!HELP 2", kEquals, Anyone, SendHelpBlock, "!HELP 2"},
    {"!HELP 3", kEquals, Anyone, SendHelpBlock, "!HELP 3"},
    {"!HELP 4", kEquals, Anyone, SendHelpBlock, "!HELP 4"},
    {"!HELP 5", kEquals, Anyone, SendHelpBlock, "!HELP 5"},
    {"!CONTACTS", kEquals, Anyone, SendHelpBlock, "!CONTACTS"},
    {"!TCOMMANDS", kEquals, Anyone, SendHelpBlock, "!TCOMMANDS"},
    {"!TRULES", kEquals, Anyone, SendHelpBlock, "!TRULES"},
    {"!CORE", kEquals, Anyone, SendHelpBlock, "!CORE"},
    {"!DATABASE", kEquals, Anyone, SendHelpBlock, "!DATABASE"},
    {"!MMAS", kEquals, Anyone, SendHelpBlock, "!MMAS"},
    {"!BRENHOLT", kEquals, Anyone, SendHelpBlock, "!BRENHOLT"},
    {"!TM INFO", kEquals, Anyone, SendHelpBlock, "!TM INFO"},
    {"!HELLO TELV", kEquals, Anyone, HelloTelv, "!HELP 1"},
    {"!SET COWNER", kInMessage, OwnerGate, SetUserType<0>, "!HELP 2"},
    {"!SET SMODERATOR", kInMessage, OwnerGate, SetUserType<1>, "!HELP 2"},
    {"!SET BMODERATOR", kInMessage, OwnerGate, SetUserType<2>, "!HELP 2"},
    {"!SET BUSER", kInMessage, OwnerGate, SetUserType<3>, "!HELP 2"},
    {"!SET IGNORED", kInMessage, OwnerGate, SetUserType<4>, "!HELP 2"},
    {"!MY STATUS", kEquals, Anyone, MyStatus, "!HELP 1"},
    {"!STATUS OF", kInMessage, Anyone, StatusOf, "!HELP 1"},
    {"!WHO IS OWNER", kEquals, Anyone, WhoIsOwner, "!HELP 1"},
    {"!BRAIN INFO", kEquals, Anyone, BrainInfo, "!HELP 1"},
    {"!PART ALL", kInPhrase, OwnerGate, PartAll, "!HELP 2"},
    {"!BC REM", kInMessage, OwnerGate, EraseBadContent, "!HELP 2"},
    {"!BC ADD", kInMessage, OwnerGate, AddBadContent, "!HELP 2"},
    {"!INCOGNITO ADD", kInMessage, OwnerGate, SetIncognito<0>, "!HELP 2"},
    {"!INCOGNITO REM", kInMessage, OwnerGate, SetIncognito<1>, "!HELP 2"},
    {"!PART", kInMessage, OwnerGate, PartChannel, "!HELP 2"},
    {"!JOIN", kInMessage, OwnerGate, JoinChannel, "!HELP 2"},
    {"!QMATCHES", kInPhrase, Anyone, CountMatches<0>, "!HELP 1"},
    {"!RMATCHES", kInPhrase, Anyone, CountMatches<1>, "!HELP 1"},
    {"!TM ON", kEquals, Anyone, SetTrainingMode<true>, "!TM INFO"},
    {"!TM OFF", kEquals, Anyone, SetTrainingMode<false>, "!TM INFO"},
    {"!LAST PHRASE", kInPhrase, LastPhraseAccess, LastPhrase, "!HELP 1"},
    {"!TEACHED", kInPhrase, Anyone, CountResponses<0>, "!HELP 1"},
    {"!ERASED", kInPhrase, Anyone, CountResponses<1>, "!HELP 1"},
    {"!OVERLOAD INTERFACE", kInPhrase, OwnerGateAndNick, Overload<0>, ""},
    {"!OVERLOAD SYNONYMS", kInPhrase, OwnerGateAndNick, Overload<1>, ""},
};

// Index (from 0) of the command's first occurrence, when the input (its working phrase and the
// message as received) names it as the command wants.
std::optional<qsizetype> Recognise(const ChatCommand& command, const QString& phrase, const QString& message) {
  const QString name = command.Name();
  switch (command.recognised) {
    case Recognised::Equals:
      // Only the exact phrase counts, so "!HELP" does not catch "!HELP 1" and the order of such
      // entries is free.
      if (phrase == name) return 0;
      return std::nullopt;
    case Recognised::InMessage:
    case Recognised::InPhrase: {
      const int position = FindText(name, command.recognised == Recognised::InMessage ? message : phrase);
      // FindText gives 0 for a name that is absent and otherwise counts from 1, while callers
      // expect an index from 0.
      if (position == 0) return std::nullopt;
      return position - 1;
    }
  }
  return std::nullopt;
}

std::optional<qsizetype> Recognise(const ChatCommand& command, const EngineState& s) {
  return Recognise(command, s.InputPhrase, s.OriginalText);
}

}  // namespace

bool NamesChatCommand(const QString& phrase, const QString& message) {
  // Rights are not looked at, so a command its sender may not run counts as named too. Taking the
  // two texts instead of EngineState lets a caller ask about any input.
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const ChatCommand& command) { return Recognise(command, phrase, message).has_value(); });
}

QStringList ChatCommandNames() {
  QStringList names;
  for (const ChatCommand& command : kCommands) names << command.Name();
  return names;
}

void ProcessChatCommands(Core& core) {
  EngineState& s = core.state;
  // Cleared first, so the returns and refusals that run no command leave 0 behind.
  s.CommandDone = 0;
  // Past this line core.irc is set; the channel handlers use it without a test of their own.
  if (s.Input.InputKind == InputFrom::Local || !core.irc) return;

  for (const ChatCommand& command : kCommands) {
    const std::optional<qsizetype> at = Recognise(command, s);
    // The name is looked for before the right is asked, because LastPhraseAccess relies on it
    // being in the phrase. A missing right does not end the search, and if no later entry fits,
    // CommandDone stays 0.
    if (!at || !command.access(core)) continue;

    // Asked before the handler runs, so a command whose replies cannot be queued changes nothing
    // in the stores. CommandDone is set all the same, and CommandSkipped marks that the command
    // was recognised but not run.
    if (!MayQueueReplies(core, s.Input.UserNick, s.InputPhrase)) {
      core.log.Add("A.I. > Replies to " + s.Input.UserNick + " are still being sent: command \"" + s.InputPhrase +
                   "\" is not run.");
      s.CommandDone = 1;
      s.CommandSkipped = 1;
      return;
    }
    CommandCall call{core, s, command, *at, {}};
    // Leaves with CommandDone still 0 and without trying the entries that follow.
    if (command.handler(call) == Outcome::StopTries) return;
    s.CommandDone = 1;
    QueueReplies(core, s.Input.UserNick, s.InputPhrase, call.reply);
    return;
  }
}
