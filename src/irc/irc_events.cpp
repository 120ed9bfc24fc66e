/*
 * Turns parsed IRC lines and client signals into changes of shared records: the users_online
 * table, the engine's queues in core.state and the bot's own channel status in IrcState. Raw lines
 * pass through ircReceive, which takes in the server's announcements, names lists, mode changes
 * and kicks of the bot, while joins, parts, quits and renames of users have handlers of their own.
 * The tables and part of the memory know a user by EncodeUserKey(nick), the rest by the plain
 * nick, so a rename has to change both forms. InstallIrcEventHandlers ties the handlers to the
 * client's signals.
 */
#include "irc/irc_events.h"

#include "brain/answer_queue_store.h"
#include "brain/last_phrase_store.h"
#include "brain/online_users_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/lonely_talking.h"
#include "dialogue/stages.h"
#include "irc/channel_guard.h"
#include "irc/channel_status.h"
#include "irc/guard_entry.h"
#include "irc/input_intake.h"
#include "irc/irc_state.h"
#include "irc/link_console.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"
#include "platform/shared_helpers.h"
#include "teaching/privileges.h"
#include "teaching/response_teaching.h"
#include "teaching/teaching_state.h"

namespace {

// The status symbols a names list puts before a nick on most servers; the server's own (PREFIX)
// go as well.
const QString kNamesPrefixes = QStringLiteral("@+%~&");

// A symbol may occur twice in the result; that does no harm, since callers only test for
// membership or remove characters.
QString NamesPrefixes(const IrcState& state) { return kNamesPrefixes + state.IrcStatusSymbols; }

// Nicks are compared under the case mapping the server announced, or RFC 1459 until it does, so a
// nick echoed in other letter case still counts as the same.
bool SameName(const Core& core, const QString& a, const QString& b) {
  return SameNick(a, b, core.Part<IrcState>().IrcCaseMap);
}

void LogOnlineUsersChanged(Core& core) {
  if (core.settings.Box(Option::DetailedLog)) core.log.Add("A.I. > Online user list information changed.");
}

// A default-built IrcState supplies the values, so the defaults stand only in its declaration.
// Only the announced fields go back; channel statuses and the guard's state are kept.
void ResetServerSupport(IrcState& state) {
  const IrcState usual;
  state.IrcChannelTypes = usual.IrcChannelTypes;
  state.IrcStatusModes = usual.IrcStatusModes;
  state.IrcStatusSymbols = usual.IrcStatusSymbols;
  state.IrcCaseMap = usual.IrcCaseMap;
  state.IrcParamModes = usual.IrcParamModes;
  state.IrcSetParamModes = usual.IrcSetParamModes;
}

// "CHANTYPES=#&", "PREFIX=(qaohv)~&@%+", "CHANMODES=beI,k,l,imnt", "CASEMAPPING=ascii" between
// the nick and the closing text.
void TakeServerSupport(IrcState& state, const IrcMessage& message) {
  // The closing text arrives as the trailing parameter and would otherwise be read as one more
  // setting.
  const qsizetype end = message.hasTrailing ? message.params.size() - 1 : message.params.size();
  for (qsizetype i = 1; i < end; ++i) {
    const QString name = message.params[i].section('=', 0, 0).toUpper();
    // Everything after the first '=' is kept, further '=' signs included; a setting without '='
    // gives an empty value.
    const QString value = message.params[i].section('=', 1);
    if (name == "CHANTYPES") {
      // An empty value leaves no channel prefix, and IsChannelName is then false for every target.
      state.IrcChannelTypes = value;
    } else if (name == "PREFIX" && value.startsWith('(') && value.contains(')')) {
      // For "(qaohv)~&@%+" the bracket closes at index 6: mid(1, 5) gives the modes "qaohv" and
      // mid(7) the symbols "~&@%+".
      state.IrcStatusModes = value.mid(1, value.indexOf(')') - 1);
      state.IrcStatusSymbols = value.mid(value.indexOf(')') + 1);
    } else if (name == "CHANMODES") {
      const QStringList lists = value.split(',');
      // "beI,k,l,imnt" gives "beIk" and "l"; the fourth group takes no parameters and is not kept.
      // value() yields an empty string for a group the server left out.
      state.IrcParamModes = lists.value(0) + lists.value(1);
      state.IrcSetParamModes = lists.value(2);
    } else if (name == "CASEMAPPING") {
      state.IrcCaseMap = CaseMappingNamed(value);
    }
  }
}

// Answers only a notice from NickServ that is addressed to the configured nickname, so one sent
// while the bot goes by another nick is ignored. FindText gives 0 when the phrase is absent.
void IdentifyToNickServ(Core& core, IrcClient& client, const IrcMessage& message) {
  if (!SameName(core, message.nick, "NickServ") || message.params.size() < 2) return;
  if (!SameName(core, message.params[0], core.settings.Text(Option::Nickname))) return;
  if (FindText("NICKNAME IS REGISTERED AND PROTECTED", message.params[1]) == 0) return;
  // Services rename a nick that is not identified in time: this does not wait behind the answers.
  client.Raw("NickServ IDENTIFY " + core.settings.Text(Option::NickServPassword), IrcLineClass::Link);
}

void TakeBotKicked(Core& core, const IrcMessage& message, const QString& ownNick) {
  if (message.params.size() < 2 || !SameName(core, message.params[1], ownNick)) return;
  TIsOp* entry = FindChannelStatus(core.Part<IrcState>(), message.params[0]);
  if (entry && entry->Op == 0) return;
  // A channel not yet in the list gets its entry here, because LostOperatorStatus works on an
  // existing one.
  if (!entry) entry = &ChannelStatusFor(core.Part<IrcState>(), message.params[0]);
  entry->Voice = 0;
  LostOperatorStatus(core, *entry);
}

// A kick the bot made (the guard's, carried out) or one that put the bot out.
void TakeKick(Core& core, const IrcMessage& message, const QString& ownNick) {
  // The bot as kicker and the bot as the one kicked are tested separately, since a single line can
  // be both.
  if (SameName(core, message.nick, ownNick) && !message.params.isEmpty()) TakeGuardKickDone(core, message.params[0]);
  TakeBotKicked(core, message, ownNick);
}

// Whether the names list shows the nick as operator ("@", alone or among other status symbols).
bool ShowsOperator(const Core& core, const QStringList& names, const QString& nick) {
  const QString prefixes = NamesPrefixes(core.Part<IrcState>());
  for (const QString& name : names) {
    // The leading symbols are counted off to reach the nick, then searched for '@'. "~@Bot" has
    // nickStart 2 and counts as operator; "+Bot" has 1 and does not. The first entry with the
    // bot's nick decides.
    qsizetype nickStart = 0;
    while (nickStart < name.size() && prefixes.contains(name[nickStart])) ++nickStart;
    if (SameName(core, name.mid(nickStart), nick)) return name.left(nickStart).contains('@');
  }
  return false;
}

// A names reply: ":server 353 <me> <=|*|@> <channel> :<names>".
void TakeNamesReply(Core& core, const IrcMessage& message, const QString& ownNick) {
  // The four parameters are the bot's nick, the channel type, the channel and the names; a shorter
  // line would be indexed past its end.
  if (!message.IsServerPrefix() || message.params.size() < 4) return;
  const QString type = message.params[1];
  if (type != "=" && type != "*" && type != "@") return;
  const QString channel = message.params[2];
  // The added space makes the split end in an empty name: "@Bot ann" becomes "@Bot", "ann" and "".
  // That empty name triggers the closing log line in the loop below.
  const QStringList names = (message.params[3] + ' ').split(' ');

  if (ShowsOperator(core, names, ownNick)) {
    TIsOp& entry = ChannelStatusFor(core.Part<IrcState>(), channel);
    // GotOperatorStatus runs only on the change from 0, not for each repeated list. A list without
    // the bot's '@' takes nothing away: a big channel comes in several replies, and the bot stands
    // in just one of them.
    if (entry.Op == 0) GotOperatorStatus(core, entry);
  }

  core.log.Add("A.I. > Creating " + channel + " user list..");
  const QString prefixes = NamesPrefixes(core.Part<IrcState>());
  for (QString name : names) {
    // The loop works on its own copy of the name, and the key must be built from the bare nick:
    // "@ann" and "ann" have to end up as the same user.
    for (const QChar symbol : prefixes) name.remove(symbol);
    if (SameName(core, name, ownNick)) continue;  // the bot's own row is written when it joins
    if (name.isEmpty())
      core.log.Add("A.I. > User list created.");
    else
      InsertOnlineUser(core.db, EncodeUserKey(name), channel);
  }
}

// A channel MODE line, read change by change with the parameters each mode takes on this server.
void TakeModeChange(Core& core, const IrcMessage& message, const QString& ownNick) {
  IrcState& state = core.Part<IrcState>();
  // A MODE line can also be addressed to a nick, for user modes; those say nothing about a channel
  // and stop here.
  if (message.params.size() < 2 || !IsChannelName(state, message.params[0])) return;
  const QString channel = message.params[0];
  // A sign holds for all modes after it until the next sign, and a list that opens without one
  // counts as setting. Parameters start at index 2, behind the channel and the mode letters.
  QChar sign = '+';
  qsizetype nextParam = 2;
  for (const QChar mode : message.params[1]) {
    if (mode == '+' || mode == '-') {
      sign = mode;
      continue;
    }
    // In "+lo 20 Bot", l takes "20" and o takes "Bot"; in "-lo Bot", l takes nothing and o still
    // gets "Bot". A mode put in the wrong group would shift every parameter after it.
    const bool takesParam = state.IrcStatusModes.contains(mode) || state.IrcParamModes.contains(mode) ||
                            (sign == '+' && state.IrcSetParamModes.contains(mode));
    if (!takesParam) continue;
    // The parameter is consumed before the test for o and v, so that bans, keys and other users'
    // modes move the index on too.
    const QString param = message.Param(nextParam++);
    if ((mode != 'o' && mode != 'v') || !SameName(core, param, ownNick)) continue;
    TIsOp& entry = ChannelStatusFor(state, channel);
    if (mode == 'o')
      sign == '+' ? GotOperatorStatus(core, entry) : LostOperatorStatus(core, entry);
    else
      sign == '+' ? GotVoiceStatus(core, entry) : LostVoiceStatus(core, entry);
  }
}

// The user left IRC: nobody is left to talk to.
void ForgetLonelyTalker(Core& core, const QString& nick) {
  // RemoveLonelyTalker is told whom to remove through this shared field, so it has to be set right
  // before the call.
  core.state.LonelyUserKey = EncodeUserKey(nick);
  RemoveLonelyTalker(core);
}

// A user who shares no channel with the bot any more is gone: no context choice waits for him.
void ForgetDepartedUser(Core& core, const QString& nick) {
  // The user's row for the channel just left must be gone by now, or that channel would still
  // count. Someone on two channels who leaves one keeps his key events until he leaves the other.
  const QString key = EncodeUserKey(nick);
  if (ChannelsOfOnlineUser(core.db, key).isEmpty()) ForgetKeyEvents(core, key);
}

// The user no longer shares this channel with the bot: what waited to be said there goes.
void ForgetLonelyTalkerOn(Core& core, const QString& nick, const QString& channel) {
  core.state.LonelyUserKey = EncodeUserKey(nick);
  RemoveLonelyTalkerOnChannel(core, channel);
}

// A part and a kick of another user leave the bot's records alike.
void UserLeftChannel(Core& core, const QString& nick, const QString& channel) {
  ForgetLonelyTalkerOn(core, nick, channel);
  // The delete has to come before ForgetDepartedUser, which reads the remaining rows.
  DeleteOnlineUser(core.db, EncodeUserKey(nick), channel);
  ForgetDepartedUser(core, nick);
  LogOnlineUsersChanged(core);
}

// Each record is matched by the form it holds: queued input and user variables by exact nick,
// timers, answers, start order and key events by user key. A record left under the old name would
// no longer be found for this user.
void RenameInMemory(Core& core, const QString& oldNick, const QString& newNick, const QString& oldKey,
                    const QString& newKey) {
  EngineState& state = core.state;
  for (TInput& input : state.InputQueue) {
    if (input.UserNick == oldNick) input.UserNick = newNick;
    // The target equals the nick only in a private talk; a channel name does not match and stays.
    if (input.ReplyTarget == oldNick) input.ReplyTarget = newNick;
  }
  for (TUserVariables& user : state.UserVariables)
    if (user.Nick == oldNick) user.Nick = newNick;
  const bool detailed = core.settings.Box(Option::DetailedLog);
  for (TLTimers& lonely : state.LonelyTimers) {
    if (lonely.UserKey != oldKey) continue;
    if (detailed)
      core.log.Add("A.I. > Renaming users " + oldNick + " information in \"Lonely Talking\" timer..");
    lonely.UserKey = newKey;
    if (lonely.Target == oldNick) lonely.Target = newNick;
    if (detailed) core.log.Add("A.I. > Information for user " + oldNick + " renamed.");
  }
  for (TMMAS& answer : state.MmasQueue) {
    if (answer.UserKey != oldKey) continue;
    answer.UserKey = newKey;
    // The key already ties the answer to this user, so a target that is no channel is his private
    // window and follows the new nick.
    if (!IsChannelName(core.Part<IrcState>(), answer.Target)) answer.Target = newNick;
  }
  // A running answer keeps its turn under the new key.
  for (QString& key : state.MmasStartOrder)
    if (key == oldKey) key = newKey;
  for (TKeyEvents& event : core.Part<TeachingState>().KeyEvents)
    if (event.UserKey == oldKey) event.UserKey = newKey;
}

// Here too the stored channel holds a nick for a private answer and must change with it. Without a
// waiting answer under the old key, only the first two renames are made.
void RenameInTables(Core& core, const QString& newNick, const QString& oldKey, const QString& newKey) {
  RenameOnlineUser(core.db, oldKey, newKey);
  RenameLastPhraseUser(core.db, oldKey, newKey);
  std::optional<MmasRow> row = FindMmasRow(core.db, oldKey);
  if (!row) return;
  row->user = newKey;
  if (!IsChannelName(core.Part<IrcState>(), row->channel)) row->channel = newNick;
  RewriteMmasRow(core.db, *row);
}

}  // namespace

void ircReceive(Core& core, IrcClient& client, const IrcMessage& message) {
  if (core.settings.Box(Option::ShowIrcReceived)) core.log.Add("IRC > " + message.raw);

  // Read once, so that every step for this line compares against the same nick.
  const QString ownNick = client.CurrentNick();
  // The welcome opens a new session, so announcements of an earlier one are dropped before the new
  // 005 lines fill them in again. Done later, it would wipe values just received.
  if (message.Numeric() == IrcNumeric::Welcome) ResetServerSupport(core.Part<IrcState>());
  if (message.Numeric() == IrcNumeric::ISupport) TakeServerSupport(core.Part<IrcState>(), message);

  // At most one branch runs. The names reply must be tested before the general numeric branch,
  // which would otherwise swallow it; 001 and 005 do go on to that branch.
  if (message.command == "NOTICE")
    IdentifyToNickServ(core, client, message);
  else if (message.command == "KICK")
    TakeKick(core, message, ownNick);
  else if (message.Numeric() == IrcNumeric::NamReply)
    TakeNamesReply(core, message, ownNick);
  else if (message.command == "MODE")
    TakeModeChange(core, message, ownNick);
  else if (message.Numeric() > 0)
    TakeGuardRefusal(core, message);
}

void ircMessage(Core& core, const IrcUser& user, const QString& target, const QString& text) {
  TakeInIrcMessage(core, user, target, text);
}

// Takes the same path with the same arguments as a message, so the intake is not told by this call
// which of the two it was.
void ircAction(Core& core, const IrcUser& user, const QString& target, const QString& text) {
  TakeInIrcMessage(core, user, target, text);
}

void ircJoin(Core& core, const IrcUser& user, const QString& channel) {
  if (core.state.Paused != 1) {
    if (core.settings.Box(Option::GuardJoinFlood)) RunJoinGuard(core, user.nick, user.Address(), channel);
    LinkConsole::FlashTrayIcon(core, "green.ico");
  }
  // The row is written even while paused, so the list is right when the bot resumes. If the guard
  // kicked the user, the server's KICK line removes the row later through ircUserKicked.
  InsertOnlineUser(core.db, EncodeUserKey(user.nick), channel);
  LogOnlineUsersChanged(core);
}

// Being paused suppresses only the icon; the records are still updated.
void ircPart(Core& core, const IrcUser& user, const QString& channel) {
  if (core.state.Paused != 1) LinkConsole::FlashTrayIcon(core, "blue.ico");
  UserLeftChannel(core, user.nick, channel);
}

void ircUserKicked(Core& core, const QString& channel, const QString& nick) {
  UserLeftChannel(core, nick, channel);
}

// A QUIT names no channel and ends them all, so the rows go everywhere and the key events go
// without the check for remaining channels that a part needs.
void ircQuit(Core& core, const IrcUser& user) {
  LinkConsole::FlashTrayIcon(core, "red.ico");
  ForgetLonelyTalker(core, user.nick);
  DeleteOnlineUserEverywhere(core.db, EncodeUserKey(user.nick));
  ForgetKeyEvents(core, EncodeUserKey(user.nick));
  LogOnlineUsersChanged(core);
}

void ircNickChange(Core& core, const IrcUser& oldUser, const QString& newNick) {
  if (core.state.Paused != 1) LinkConsole::FlashTrayIcon(core, "yellow.ico");
  const QString& oldNick = oldUser.nick;
  const QString oldKey = EncodeUserKey(oldNick);
  const QString newKey = EncodeUserKey(newNick);
  // Memory moves first, so that the guard called next finds the user's variables under the new
  // nick.
  RenameInMemory(core, oldNick, newNick, oldKey, newKey);
  // The guard goes before the table renames, so that a kick does not wait for them.
  const bool kicked =
      core.settings.Box(Option::GuardJoinFlood) && RunNickChangeGuard(core, oldNick, newNick, oldUser.Address());
  // Runs after a kick as well: the KICK line will name the new nick, and UserLeftChannel then
  // looks for rows under the new key.
  RenameInTables(core, newNick, oldKey, newKey);
  // Only the enrolled owner's own rename moves the owner: his row and the owner nick setting
  // together, before anything can answer under the new nick.
  if (!kicked) FollowOwnerRename(core, oldNick, newNick, oldUser.Address());
  LogOnlineUsersChanged(core);
}

// Once out of the channel the bot hears no more of its parts and quits, so all its rows go, the
// bot's own included; kept rows would grow stale.
void ircParted(Core& core, const QString& channel) {
  DeleteChannelUsers(core.db, channel);
  LogOnlineUsersChanged(core);
}

void ircKicked(Core& core, IrcClient& client, const QString& channel) {
  // The bot is out of the channel as after a part; a rejoin loads the names afresh.
  DeleteChannelUsers(core.db, channel);
  LogOnlineUsersChanged(core);
  if (core.settings.Box(Option::RejoinAfterKick)) client.Join(channel);
}

void ircInvite(Core& core, IrcClient& client, const QString& channel) {
  if (core.settings.Box(Option::AutoJoinOnInvite)) client.Join(channel);
}

// A second call for the same client would connect everything twice and run each handler twice per
// signal. The handlers hold core by reference, so it must outlive the client.
void InstallIrcEventHandlers(Core& core, IrcClient& client) {
  IrcClient* irc = &client;
  // Each handler runs behind the handler error guard under its own name; the connections end with
  // the client.
  auto on = [irc](auto signal, const char* name, auto handler) {
    // The handler is copied into the connection because it is called long after this function
    // returns. The name is kept as a bare pointer, which suits string literals only.
    QObject::connect(irc, signal, irc, [name, handler](const auto&... args) {
      Platform::Guarded(name, [&] { handler(args...); });
    });
  };
  on(&IrcClient::Received, "ircReceive",
     [&core, irc](const QString&, const IrcMessage& message) { ircReceive(core, *irc, message); });
  on(&IrcClient::MessageReceived, "ircMessage",
     [&core](const IrcUser& user, const QString& target, const QString& text) {
       ircMessage(core, user, target, text);
     });
  on(&IrcClient::ActionReceived, "ircAction",
     [&core](const IrcUser& user, const QString& target, const QString& text) {
       ircAction(core, user, target, text);
     });
  on(&IrcClient::UserJoined, "ircJoin",
     [&core](const IrcUser& user, const QString& channel) { ircJoin(core, user, channel); });
  on(&IrcClient::UserParted, "ircPart",
     [&core](const IrcUser& user, const QString& channel, const QString&) { ircPart(core, user, channel); });
  on(&IrcClient::UserKicked, "ircUserKicked",
     [&core](const IrcUser&, const QString& channel, const QString& nick, const QString&) {
       ircUserKicked(core, channel, nick);
     });
  on(&IrcClient::UserQuit, "ircQuit", [&core](const IrcUser& user, const QString&) { ircQuit(core, user); });
  on(&IrcClient::NickChanged, "ircNickChange",
     [&core](const IrcUser& user, const QString& newNick) { ircNickChange(core, user, newNick); });
  on(&IrcClient::Parted, "ircParted", [&core](const QString& channel) { ircParted(core, channel); });
  on(&IrcClient::Kicked, "ircKicked",
     [&core, irc](const IrcUser&, const QString& channel, const QString&) { ircKicked(core, *irc, channel); });
  on(&IrcClient::Invited, "ircInvite",
     [&core, irc](const IrcUser&, const QString& channel) { ircInvite(core, *irc, channel); });
}

void InstallIrcEventHandlers(Core& core) {
  if (core.irc) InstallIrcEventHandlers(core, *core.irc);
}
