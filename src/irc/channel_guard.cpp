#include "irc/channel_guard.h"

#include "brain/bad_content_store.h"
#include "brain/banned_users_store.h"
#include "brain/online_users_store.h"
#include "brain/privilege_store.h"
#include "core/core.h"
#include "core/options_layout.h"
#include "core/user_key.h"
#include "irc/channel_status.h"
#include "irc/guard_entry.h"
#include "irc/irc_connection.h"
#include "irc/irc_state.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"
#include "teaching/privileges.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// What a rule does once a count brought the kick: the count of its kicks, the field of kicks allowed
// before a ban, the events whose messages are the kick texts, and the ban type recorded.
struct KickAction {
  int TUserVariables::*kickCount;
  const char* kickLimit;
  const char* kickEvent;
  const char* banKickEvent;
  const char* banType;
};

constexpr KickAction kFloodKick{&TUserVariables::FloodKickCount, OptionKey(Option::FloodKicks), "On Flood - Kick",
                                "On Flood - Ban Kick", "FLOOD"};
constexpr KickAction kSpamKick{&TUserVariables::SpamKickCount, OptionKey(Option::SpamKicks), "On Spam - Kick",
                               "On Spam - Ban Kick", "SPAM"};
constexpr KickAction kBadContentKick{&TUserVariables::BadContentKickCount, OptionKey(Option::BadContentKicks), "On Bc - Kick",
                                     "On Bc - Ban Kick", "BADCONTENT"};
constexpr KickAction kJoinFloodKick{&TUserVariables::JoinFloodKickCount, OptionKey(Option::JoinFloodKicks),
                                    "On Join Flood - Kick", "On Join Flood - Ban Kick", "JOIN FLOOD"};
constexpr KickAction kBadNickKick{&TUserVariables::BadNickCount, OptionKey(Option::BadNickKicks), "On Bn - Kick", "On Bn - Ban Kick",
                                  "BADNICK"};

// The limit fields of one rule as whole numbers, read afresh each time the rule runs.
class Limits {
 public:
  int operator()(const char* field) const { return values_.value(QLatin1String(field)); }
  void Set(const char* field, int value) { values_.insert(QLatin1String(field), value); }

 private:
  QHash<QString, int> values_;
};

// The kick comes when the count reaches its limit (flood), or only once it is above it (the rest).
enum class Brings { Reaching, PassingAbove };

using OffenceTest = bool (*)(Core& core, const TUserVariables& user, const Limits& limits);

// One rule: the option box that enables it, the offence it counts and the field that allows so many,
// the further fields its test reads, its test on the current message (where it has one), and what it
// does when the count brings a kick.
struct GuardRule {
  const char* optionBox;
  int TUserVariables::*count;  // none for bad nicks: each bad nick is a kick
  const char* countLimit;
  Brings brings;
  std::array<const char*, 2> measures;
  OffenceTest offends;
  const KickAction* action;
};

// The capitals test: messages longer than "CA.FS." whose share of capitals, blanks counted with the
// capitals, is above "CA.PR." percent.
bool TooManyCapitals(Core& core, const TUserVariables&, const Limits& limits) {
  const QString& text = core.state.OriginalTextWide;
  if (text.size() <= limits(OptionKey(Option::SpamCapsFrom))) return false;
  qsizetype length = text.size();
  qsizetype lower = 0;
  for (const QChar c : text)
    if (c != ' ' && IsLowerText(QString(c))) ++lower;
  if (text.endsWith(' ') && text.size() > 1) --length;
  // An empty message (a "CA.FS." below 0 lets one through) has no share at all.
  if (length <= 0) return false;
  return (length - lower) * 100 / length > limits(OptionKey(Option::SpamCapsPercent));
}

bool TooManyLongWords(Core& core, const TUserVariables&, const Limits& limits) {
  int longWords = 0;
  for (const QString& word : (core.state.InputPhrase + ' ').split(' '))
    if (word.size() > limits(OptionKey(Option::SpamMaxWordLength))) ++longWords;
  return longWords > limits(OptionKey(Option::SpamMaxLongWords));
}

bool TooLong(Core& core, const TUserVariables&, const Limits& limits) {
  return core.state.InputPhrase.size() > limits(OptionKey(Option::SpamMaxLength));
}

bool RepeatsTheLastMessage(Core& core, const TUserVariables& user, const Limits&) {
  return core.state.InputPhrase == user.LastMessage;
}

// clang-format off
constexpr GuardRule kFloodRule{OptionKey(Option::GuardFlood), &TUserVariables::FloodLineCount, OptionKey(Option::FloodLinesAllowed),
                               Brings::Reaching, {OptionKey(Option::FloodIntervalMs)}, nullptr, &kFloodKick};
// The spam tests run in this order; the first that kicks ends the message's spam tests.
constexpr std::array<GuardRule, 4> kSpamTests = {{
    {OptionKey(Option::GuardSpam), &TUserVariables::CapsMessageCount, OptionKey(Option::SpamCapsMessagesAllowed), Brings::PassingAbove,
     {OptionKey(Option::SpamCapsFrom), OptionKey(Option::SpamCapsPercent)}, TooManyCapitals, &kSpamKick},
    {OptionKey(Option::GuardSpam), &TUserVariables::LongWordMessageCount, OptionKey(Option::SpamLongWordMessagesAllowed), Brings::PassingAbove,
     {OptionKey(Option::SpamMaxWordLength), OptionKey(Option::SpamMaxLongWords)}, TooManyLongWords, &kSpamKick},
    {OptionKey(Option::GuardSpam), &TUserVariables::LongMessageCount, OptionKey(Option::SpamLongMessagesAllowed), Brings::PassingAbove,
     {OptionKey(Option::SpamMaxLength)}, TooLong, &kSpamKick},
    {OptionKey(Option::GuardSpam), &TUserVariables::RepeatMessageCount, OptionKey(Option::SpamRepetitionsAllowed), Brings::PassingAbove,
     {}, RepeatsTheLastMessage, &kSpamKick},
}};
constexpr GuardRule kQuickRepeatRule{OptionKey(Option::GuardSpam), &TUserVariables::SpamCount, OptionKey(Option::SpamAllowed),
                                     Brings::PassingAbove, {OptionKey(Option::SpamIntervalMs)}, nullptr, &kSpamKick};
constexpr GuardRule kBadContentRule{OptionKey(Option::GuardBadContent), &TUserVariables::BadContentCount, OptionKey(Option::BadContentAllowed),
                                    Brings::PassingAbove, {}, nullptr, &kBadContentKick};
constexpr GuardRule kJoinFloodRule{OptionKey(Option::GuardJoinFlood), &TUserVariables::JoinFloodCount, OptionKey(Option::JoinFloodAllowed),
                                   Brings::PassingAbove, {OptionKey(Option::JoinFloodIntervalMs)}, nullptr, &kJoinFloodKick};
constexpr GuardRule kBadNickRule{OptionKey(Option::GuardBadNicks), nullptr, nullptr, Brings::PassingAbove, {}, nullptr,
                                 &kBadNickKick};
// clang-format on

// Characters that stand between words: each becomes a blank, in this order; apostrophes go.
const std::array<RewriteRow, 32> kPunctuation = {{
    {"`", " "},  {"~", " "}, {"!", " "}, {"@", " "}, {"#", " "}, {"$", " "}, {"%", " "},  {"^", " "},
    {"&", " "},  {"*", " "}, {"(", " "}, {")", " "}, {"-", " "}, {"_", " "}, {"+", " "},  {"=", " "},
    {"[", " "},  {"]", " "}, {"{", " "}, {"}", " "}, {"|", " "}, {"°", " "}, {"\\", " "}, {":", " "},
    {";", " "},  {"\"", " "}, {"?", " "}, {",", " "}, {".", " "}, {"<", " "}, {">", " "},  {"'", ""},
}};

// Numeric replies by which the server refuses a kick or a ban.
constexpr std::array<int, 4> kRefusals = {
    441,  // ERR_USERNOTINCHANNEL
    442,  // ERR_NOTONCHANNEL
    478,  // ERR_BANLISTFULL
    482,  // ERR_CHANOPRIVSNEEDED (also: the user's privileges are above the bot's)
};

IrcState& Guard(Core& core) { return core.Part<IrcState>(); }

quint32 Now(Core& core) {
  const IrcState& irc = Guard(core);
  return irc.GuardClock ? irc.GuardClock() : TimeSource::TickCount();
}

// Ticks wrap at 2^32; an elapsed time below 1 ms counts as 1 ms.
qint64 Elapsed(quint32 now, quint32 then) {
  const quint32 elapsed = now - then;
  return elapsed < 1 ? 1 : elapsed;
}

// A field that holds no whole number switches off the rules that read it, with one console line for
// each text it holds.
std::optional<int> ReadField(Core& core, const char* field) {
  const QString text = core.settings.Text(QLatin1String(field));
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  QHash<QString, QString>& reported = Guard(core).GuardBadFields;
  if (ok) {
    reported.remove(QLatin1String(field));
    return value;
  }
  const auto known = reported.constFind(QLatin1String(field));
  if (known == reported.cend() || *known != text) {
    reported.insert(QLatin1String(field), text);
    const OptionLine* line = FindOptionLine(QLatin1String(field));
    const QString label = line ? QString::fromUtf8(line->caption) : QLatin1String(field);
    core.log.Add("A.I. > Channel guard: \"" + label + "\" holds no whole number (\"" + text +
                 "\"); the rules that read it are off.");
  }
  return std::nullopt;
}

// Every field the rule reads, or nothing when one of them holds no whole number.
std::optional<Limits> ReadLimits(Core& core, const GuardRule& rule) {
  Limits limits;
  std::array<const char*, 4> fields = {rule.countLimit, rule.measures[0], rule.measures[1],
                                       rule.action->kickLimit};
  bool allRead = true;
  for (const char* field : fields) {
    if (!field) continue;
    const std::optional<int> value = ReadField(core, field);
    if (value)
      limits.Set(field, *value);
    else
      allRead = false;
  }
  if (!allRead) return std::nullopt;
  return limits;
}

// A record made by a rule: every field zero or empty but the nick and what the rule sets.
TUserVariables& AddUser(EngineState& state, const QString& nick) {
  state.UserVariables.push_back(TUserVariables{});
  state.UserVariables.back().Nick = nick;
  return state.UserVariables.back();
}

// Counts one offence; true when the count brought the kick (the count then starts again).
bool CountOffence(TUserVariables& user, const GuardRule& rule, const Limits& limits) {
  int& count = user.*rule.count;
  ++count;
  const int limit = limits(rule.countLimit);
  const bool kick = rule.brings == Brings::Reaching ? count >= limit : count > limit;
  if (kick) count = 0;
  return kick;
}

// The nick from anywhere, and anyone from the address's host ("*!" and the whole address when it
// names no user).
QStringList BanMasks(const QString& nick, const QString& address) {
  const qsizetype at = address.indexOf('@');
  return {nick + "!*@*", at >= 0 ? "*!*" + address.mid(at) : "*!" + address};
}

// The kick and ban lines go ahead of what the bot says; a kick is dropped when its user leaves
// before it had its turn. The channel counts as waiting for the server's verdict, and a ban as
// made, only once its line has left.
void MarkPending(Core& core, const QString& channel) { Guard(core).GuardPendingChannels.insert(channel.toLower()); }

// Each mask that goes out gets its `users_banned` row, when it has none yet, with the date and time
// the ban was decided.
void SendBans(Core& core, const QString& channel, const QString& nick, const QStringList& masks,
              const QString& banType) {
  if (!core.irc) return;
  const QDateTime now = TimeSource::Now();
  const QString date = now.toString("yyyy.MM.dd");
  const QString time = now.toString("hh:mm:ss");
  for (const QString& mask : masks)
    core.irc->Ban(channel, mask, [&core, channel, nick, mask, banType, date, time] {
      MarkPending(core, channel);
      // Written after the guard's handler has returned: the row's failure is reported here.
      Platform::Guarded("BanUser", [&] { RecordBanMask(core.db, nick, mask, banType, date, time); });
    });
}

QString KickText(Core& core, const QString& eventName, const QString& nick) {
  PrepareIrcEventText(core, eventName, nick);
  return core.state.OutputText;
}

void SendKick(Core& core, const QString& channel, const QString& nick, const QString& text) {
  if (core.irc) core.irc->Kick(channel, nick, text, [&core, channel] { MarkPending(core, channel); });
}

// The kick step: one more kick; past the kick limit a ban comes first and the kick count starts
// again. One offence acts on every channel given.
void KickStep(Core& core, TUserVariables& user, const KickAction& action, const Limits& limits,
              const QString& nick, const QString& address, const QStringList& channels) {
  int& kicks = user.*action.kickCount;
  ++kicks;
  const bool ban = kicks > limits(action.kickLimit);
  if (ban) kicks = 0;
  const QString text = KickText(core, QLatin1String(ban ? action.banKickEvent : action.kickEvent), nick);
  const QStringList masks = BanMasks(nick, address);
  for (const QString& channel : channels) {
    if (ban) SendBans(core, channel, nick, masks, QLatin1String(action.banType));
    SendKick(core, channel, nick, text);
  }
}

// A nick seen for the first time with a bad nick is kicked once, without the ban test.
void KickNewBadNick(Core& core, const QString& nick, const QStringList& channels) {
  const QString text = KickText(core, QLatin1String(kBadNickKick.kickEvent), nick);
  for (const QString& channel : channels) SendKick(core, channel, nick, text);
}

bool BotIsOpOn(Core& core, const QString& channel) {
  IrcState& irc = Guard(core);
  irc.BotIsOp = ChannelStatusFor(irc, channel).Op == 1 ? 1 : 0;
  return irc.BotIsOp == 1;
}

bool IsExempt(Core& core, const QString& nick, const QString& address) {
  const bool exempt = HasExemptRow(core.db, EncodeUserKey(nick), IrcPrivilegeHost(address),
                                   core.settings.Box(Option::AdminIncognito));
  Guard(core).UserExempt = exempt ? 1 : 0;
  return exempt;
}

// The bad-content words, read again only when the table changed.
const IrcState& BadContent(Core& core) {
  IrcState& irc = Guard(core);
  const std::optional<quint64> checksum = BadContentChecksum(core.db);
  if (checksum && irc.BadContentChecksum == checksum) return irc;
  irc.BadContentWords.clear();
  irc.BadContentWordSet.clear();
  for (const QString& word : ReadBadContentWords(core.db)) {
    // A blank entry names no word and lies inside every nick with a blank: it matches nothing.
    if (word.trimmed().isEmpty()) continue;
    irc.BadContentWords << word.toUpper();
    irc.BadContentWordSet.insert(word.toUpper());
  }
  irc.BadContentChecksum = checksum;
  return irc;
}

}  // namespace

void ReadBadContentCopy(Core& core) { BadContent(core); }

namespace {

// A nick is bad when a bad-content word, taken literally, lies inside it once it is upper-cased and
// stripped of punctuation.
bool IsBadNick(Core& core, const QString& nick) {
  const QString stripped = StripPunctuation(nick.toUpper());
  for (const QString& word : BadContent(core).BadContentWords)
    if (stripped.contains(word)) return true;
  return false;
}

// Whether the guard may act against one user on one channel. Every rule that runs on a message or
// a join asks; the answer (a database look-up for the exemption) is taken once for all of them.
class MayActOn {
 public:
  MayActOn(Core& core, const QString& channel, const QString& nick, const QString& address)
      : core_(core), channel_(channel), nick_(nick), address_(address) {}
  bool operator()() {
    if (!answer_) answer_ = CheckOpAndExemption(core_, channel_, nick_, address_);
    return *answer_;
  }

 private:
  Core& core_;
  const QString& channel_;
  const QString& nick_;
  const QString& address_;
  std::optional<bool> answer_;
};

void CheckFlood(Core& core, MayActOn& mayAct) {
  const std::optional<Limits> limits = ReadLimits(core, kFloodRule);
  if (!limits) return;
  EngineState& state = core.state;
  const quint32 now = Now(core);
  TUserVariables* user = state.FindUserVariables(state.Input.UserNick);
  if (!user) {
    AddUser(state, state.Input.UserNick).LastMessageTick = now;
    return;
  }
  if (Elapsed(now, user->LastMessageTick) >= (*limits)(OptionKey(Option::FloodIntervalMs))) {
    user->FloodLineCount = 0;
  } else {
    // Where the guard may not act, the last-message time stays as it was.
    if (!mayAct()) return;
    Guard(core).FloodHit = 1;
    if (CountOffence(*user, kFloodRule, *limits))
      KickStep(core, *user, kFloodKick, *limits, state.Input.UserNick, state.Input.UserAddress,
               {state.Input.ReplyTarget});
  }
  user->LastMessageTick = now;
}

void CheckSpam(Core& core, MayActOn& mayAct) {
  EngineState& state = core.state;
  const QString& phrase = state.InputPhrase;
  const quint32 now = Now(core);
  TUserVariables* user = state.FindUserVariables(state.Input.UserNick);
  if (!user) {
    TUserVariables& added = AddUser(state, state.Input.UserNick);
    added.History.fill(phrase);
    added.HistoryTicks.fill(now);
    added.LastMessage = phrase;
    return;
  }
  if (!mayAct()) return;
  const QStringList channel{state.Input.ReplyTarget};

  for (const GuardRule& test : kSpamTests) {
    const std::optional<Limits> limits = ReadLimits(core, test);
    if (!limits || !test.offends(core, *user, *limits) || !CountOffence(*user, test, *limits)) continue;
    KickStep(core, *user, *test.action, *limits, state.Input.UserNick, state.Input.UserAddress, channel);
    return;
  }

  user->LastMessage = phrase;
  for (int k = 10; k >= 1; --k) {
    user->History[k] = user->History[k - 1];
    user->HistoryTicks[k] = user->HistoryTicks[k - 1];
  }
  user->History[0] = phrase;
  user->HistoryTicks[0] = now;

  const std::optional<Limits> limits = ReadLimits(core, kQuickRepeatRule);
  if (!limits) return;
  const bool repeated = std::find(user->History.begin() + 1, user->History.end(), phrase) != user->History.end();
  if (!repeated || Elapsed(now, user->HistoryTicks[1]) >= (*limits)(OptionKey(Option::SpamIntervalMs))) return;
  Guard(core).SpamHit = 1;
  if (CountOffence(*user, kQuickRepeatRule, *limits))
    KickStep(core, *user, kSpamKick, *limits, state.Input.UserNick, state.Input.UserAddress, channel);
}

void CheckBadContent(Core& core, MayActOn& mayAct) {
  const std::optional<Limits> limits = ReadLimits(core, kBadContentRule);
  if (!limits) return;
  EngineState& state = core.state;
  TUserVariables* user = state.FindUserVariables(state.Input.UserNick);
  if (!user) {
    AddUser(state, state.Input.UserNick);
    return;
  }
  if (!mayAct()) return;
  const QSet<QString>& badWords = BadContent(core).BadContentWordSet;
  bool bad = false;
  for (const QString& word : StripPunctuation(state.InputPhrase + ' ').split(' ', Qt::SkipEmptyParts))
    bad = bad || badWords.contains(word);
  if (bad && CountOffence(*user, kBadContentRule, *limits))
    KickStep(core, *user, kBadContentKick, *limits, state.Input.UserNick, state.Input.UserAddress,
             {state.Input.ReplyTarget});
}

// The bad-nick rule is on with its box and its field.
std::optional<Limits> BadNickLimits(Core& core) {
  if (!core.settings.Box(kBadNickRule.optionBox)) return std::nullopt;
  return ReadLimits(core, kBadNickRule);
}

}  // namespace

bool CheckOpAndExemption(Core& core, const QString& channel, const QString& nick, const QString& address) {
  Guard(core).UserExempt = 0;
  return BotIsOpOn(core, channel) && !IsExempt(core, nick, address);
}

QString StripPunctuation(const QString& text) {
  return FoldBlanks(ApplyChain(text, kPunctuation), 3);
}

void BanUser(Core& core, const QString& nick, const QString& address, const QString& channel,
             const QString& banType) {
  SendBans(core, channel, nick, BanMasks(nick, address), banType);
}

bool RunChannelGuard(Core& core) {
  IrcState& irc = Guard(core);
  irc.FloodHit = 0;
  irc.SpamHit = 0;
  if (core.state.Input.IsPrivateInput == 1) return false;
  const EngineState& state = core.state;
  MayActOn mayAct(core, state.Input.ReplyTarget, state.Input.UserNick, state.Input.UserAddress);
  if (core.settings.Box(kFloodRule.optionBox)) CheckFlood(core, mayAct);
  if (irc.FloodHit == 0 && core.settings.Box(kQuickRepeatRule.optionBox)) CheckSpam(core, mayAct);
  if (irc.FloodHit == 0 && irc.SpamHit == 0 && core.settings.Box(kBadContentRule.optionBox))
    CheckBadContent(core, mayAct);
  return irc.FloodHit == 1 || irc.SpamHit == 1;
}

void RunJoinGuard(Core& core, const QString& nick, const QString& address, const QString& channel) {
  EngineState& state = core.state;
  const quint32 now = Now(core);
  const std::optional<Limits> floodLimits = ReadLimits(core, kJoinFloodRule);
  const std::optional<Limits> nickLimits = BadNickLimits(core);
  TUserVariables* user = state.FindUserVariables(nick);
  MayActOn mayAct(core, channel, nick, address);

  if (!user) {
    AddUser(state, nick).LastJoinTick = now;
    if (!nickLimits || !mayAct()) return;
    const bool bad = IsBadNick(core, nick);
    state.FindUserVariables(nick)->BadNickCount = bad ? 1 : 0;
    if (bad) KickNewBadNick(core, nick, {channel});
    return;
  }

  if (floodLimits && Elapsed(now, user->LastJoinTick) < (*floodLimits)(OptionKey(Option::JoinFloodIntervalMs))) {
    if (!mayAct()) return;
    if (CountOffence(*user, kJoinFloodRule, *floodLimits))
      KickStep(core, *user, kJoinFloodKick, *floodLimits, nick, address, {channel});
  }
  user->LastJoinTick = now;

  if (!nickLimits || !mayAct()) return;
  if (IsBadNick(core, nick)) KickStep(core, *user, kBadNickKick, *nickLimits, nick, address, {channel});
}

bool RunNickChangeGuard(Core& core, const QString& oldNick, const QString& newNick, const QString& address) {
  const std::optional<Limits> limits = BadNickLimits(core);
  if (!limits) return false;
  EngineState& state = core.state;
  TUserVariables* user = state.FindUserVariables(newNick);
  const bool isNew = user == nullptr;
  if (isNew) user = &AddUser(state, newNick);

  // The nick is guarded on every channel the user shares with the bot where the bot is operator.
  QStringList channels;
  for (const QString& channel : ChannelsOfOnlineUser(core.db, EncodeUserKey(oldNick)))
    if (BotIsOpOn(core, channel)) channels << channel;
  if (channels.isEmpty() || IsExempt(core, newNick, address)) return false;

  const bool bad = IsBadNick(core, newNick);
  if (isNew) {
    user->BadNickCount = bad ? 1 : 0;
    if (bad) KickNewBadNick(core, newNick, channels);
  } else if (bad) {
    KickStep(core, *user, kBadNickKick, *limits, newNick, address, channels);
  }
  return bad;
}

void TakeGuardRefusal(Core& core, const IrcMessage& message) {
  if (std::find(kRefusals.begin(), kRefusals.end(), message.Numeric()) == kRefusals.end()) return;
  IrcState& irc = Guard(core);
  const qsizetype end = message.hasTrailing ? message.params.size() - 1 : message.params.size();
  for (qsizetype i = 1; i < end; ++i) {
    const QString channel = message.params[i].toLower();
    if (!irc.GuardPendingChannels.remove(channel)) continue;
    // Told once: the lines that follow it (the rest of a ban, later kicks) meet the same refusal.
    if (irc.GuardRefusedChannels.contains(channel)) return;
    irc.GuardRefusedChannels.insert(channel);
    core.log.Add("A.I. > The server refused a kick or ban on " + message.params[i] + ": " +
                 (message.hasTrailing ? message.params.last() : QString()));
    return;
  }
}

void TakeGuardKickDone(Core& core, const QString& channel) {
  IrcState& irc = Guard(core);
  irc.GuardPendingChannels.remove(channel.toLower());
  irc.GuardRefusedChannels.remove(channel.toLower());
}
