#include "irc/irc_connection.h"

#include "brain/channel_store.h"
#include "brain/online_users_store.h"
#include "core/core.h"
#include "dialogue/stages.h"
#include "irc/irc_state.h"
#include "irc/link_console.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/text_rewrite.h"
#include "teaching/privileges.h"

#include <exception>
#include <optional>
#include <stdexcept>

using LinkConsole::Log;

namespace {

const QString kBalloonTitle = QStringLiteral("T.E.L.V™");

// The port as the client takes it; a text that is no port gives nothing.
std::optional<quint16> PortFromText(const QString& text) {
  bool isNumber = false;
  const int port = text.toInt(&isNumber);
  if (!isNumber || port < 1 || port > 65535) return std::nullopt;
  return static_cast<quint16>(port);
}

// One attempt; whatever the client reports, only the connected test decides.
bool ConnectAttempt(Core& core) {
  if (!core.irc) return false;
  QString ignored;
  core.irc->Connect(core.settings.ConnectTimeout(), &ignored);
  return core.IrcConnected();
}

void JoinChannel(Core& core, const QString& channel) {
  if (core.irc) core.irc->Join(channel);
}

// IRC channel names know no letter case, as the server folds it.
bool SameChannel(const Core& core, const QString& a, const QString& b) {
  return SameNick(a, b, core.Part<IrcState>().IrcCaseMap);
}

// Until the owner's nick has enrolled an IRC host, each join shows the owner the one-time code
// that enrolls it.
void RemindOwnerStatus(Core& core, bool notifications) {
  if (OwnerAwaitsActivation(core)) ShowOwnerActivationCode(core, notifications);
}

// The test-mode notice goes into the channel as a queued answer whose user key is the channel.
void QueueTestModeNotice(Core& core, const QString& channel) {
  core.state.Input.InputKind = InputFrom::Channel;
  core.state.EventName = QStringLiteral("On Test Mode - Notice");
  SelectEventMessage(core);
  core.state.Input.ReplyTarget = channel;
  core.state.CurrentUserKey = channel;
  QueueMmasAnswer(core, channel, core.state.ResponseText, channel, InputFrom::Channel);
  StartMmas(core);
}

// The IRC server tells of a join once: a join whose statement met a brain server that had gone is
// taken again once the link is back, or the channel would stay without its clock and the bot's row.
void TakeJoin(Core& core, const QString& channel) {
  try {
    ircJoined(core, channel);
  } catch (const DbError& error) {
    // A failure the link does not explain is the statement's own; the link has been probed already.
    if (!Platform::BrainLinkExplainsFailure()) throw std::runtime_error(error.what());
    ircJoined(core, channel);
  }
}

}  // namespace

void ConnectToServer(Core& core, bool automatic) {
  Log(core, QStringLiteral("Trying to connect IRC server.."));
  const QString portText = core.settings.Text(Option::Port);
  const std::optional<quint16> port = PortFromText(portText);
  if (!port) {
    Log(core, QStringLiteral("The IRC server port \"%1\" is not a port number (1 to 65535).")
                  .arg(portText));
    return;
  }
  if (core.irc) {
    core.irc->SetHost(core.settings.Text(Option::IrcServer));
    core.irc->SetPort(*port);
    core.irc->SetNick(core.settings.Text(Option::Nickname));
    core.irc->SetPassword(core.settings.Text(Option::NickServPassword));
    core.irc->SetUsername(core.settings.Username());
    core.irc->SetRealName(core.settings.RealName());
  }
  if (ConnectAttempt(core)) return;
  Log(core, QStringLiteral("Can not connect to IRC server."));
  Log(core, QStringLiteral("Trying to connect IRC server again.."));
  if (ConnectAttempt(core)) return;
  Log(core, QStringLiteral("Can not connect to IRC server."));
  if (automatic) {
    Log(core, QStringLiteral("Will try connecting to IRC server after 3 minutes."));
    core.timers.irc_connector.start();
  } else {
    Log(core, QStringLiteral("Can not start artificial intelect in online mode!"));
    core.timers.Timer4.start();
  }
}

void StartAI(Core& core) {
  Log(core, QStringLiteral("Starting artificial intelect in online mode.."));
  if (core.IrcConnected()) return;
  Seam::Call(core.seams.showLogView, true);
  PlayConsoleSound(core, QStringLiteral("startai.wav"));
  core.timers.Timer1.stop();
  ConnectToServer(core, false);
}

void StopAI(Core& core) {
  core.timers.irc_ccheck.stop();
  // A stopped bot stays stopped: a reconnect armed before the stop must not bring it back.
  core.timers.irc_connector.stop();
  // The bot stops even when the brain cannot be reached: the quit goes without its text, and the
  // brain's failure is raised once the bot is stopped.
  std::exception_ptr brainFailure;
  if (core.IrcConnected()) {
    PlayConsoleSound(core, QStringLiteral("stopai.wav"));
    try {
      PrepareIrcEventText(core, QStringLiteral("On Disconnect - Quit Message"), core.state.DeliveryNick);
    } catch (const DbError&) {
      brainFailure = std::current_exception();
      core.state.OutputText.clear();
    }
    core.irc->Quit(core.state.OutputText);
  }
  try {
    TruncateUsersOnline(core.db);
  } catch (const DbError&) {
    if (!brainFailure) brainFailure = std::current_exception();
  }
  if (!core.IrcConnected()) {
    Seam::Call(core.seams.setRunningControls, false);
    core.timers.Timer4.start();
    core.state.LonelyTimers.clear();
    core.Part<IrcState>().ChannelStatusList.clear();
  }
  if (brainFailure) std::rethrow_exception(brainFailure);
}

void PrepareIrcEventText(Core& core, const QString& eventName, const QString& addresseeNick) {
  EngineState& state = core.state;
  state.EventName = eventName;
  SelectEventMessage(core);
  state.ResponseText = ReplaceAll(state.ResponseText, QStringLiteral("[SYSMSG]"), QString());
  state.OutputText = state.ResponseText.toUpper();
  ReplaceOutputSynonyms(core);
  state.OutputText = state.OutputText.toLower();
  PrepareOutput(core, addresseeNick);
}

void ircConnected(Core& core) {
  Log(core, QStringLiteral("IRC server connected."));
  // Part of setting the link up, like the registration that follows it.
  if (core.irc) core.irc->Raw(QStringLiteral("msg HostServ on"), IrcLineClass::Link);
  core.timers.irc_ccheck.start();
  core.timers.joiner.start();
}

void ircDisconnected(Core& core) {
  core.Part<IrcState>().ChannelStatusList.clear();
  core.timers.UptimeOnline.stop();
  Log(core, QStringLiteral("IRC server disconnected."));
  // Nobody is known to be online without a link; the next names replies fill the table again.
  TruncateUsersOnline(core.db);
}

void ircPingPong(Core& core) {
  const QString server = core.settings.Text(Option::IrcServer);
  if (core.irc) core.irc->Raw(QStringLiteral("PONG ") + server, IrcLineClass::Link);
  PlayConsoleSound(core, QStringLiteral("ping.wav"));
  if (core.settings.Box(Option::DetailedLog))
    Log(core, QStringLiteral("Pong: ") + server + QStringLiteral(" at ") + LinkConsole::Clock());
}

void ircJoined(Core& core, const QString& channel) {
  const bool isDefault = SameChannel(core, channel, core.settings.Text(Option::DefaultChannel));
  if (isDefault) core.timers.joiner.stop();

  // The bot is in this channel now: it is registered, and never joined a second time.
  if (!IsRegisteredChannel(core.db, channel)) RegisterChannel(core.db, channel);
  if (isDefault) {
    const QStringList channels = RegisteredChannels(core.db);
    if (channels.size() > 1) {
      Log(core, QStringLiteral("Joining also other channels.."));
      for (const QString& registered : channels)
        if (!SameChannel(core, registered, channel)) JoinChannel(core, registered);
    }
  }

  core.timers.irc_ccheck.start();
  core.timers.UptimeOnline.start();
  PlayConsoleSound(core, QStringLiteral("connected.wav"));
  InsertOnlineUser(core.db, core.settings.Text(Option::Nickname), channel);
  Log(core, QStringLiteral("Channel: ") + channel + QStringLiteral(" joined."));
  if (core.settings.Box(Option::DetailedLog)) Log(core, QStringLiteral("Online user list information changed."));

  const bool notifications = core.settings.Box(Option::ShowNotifications);
  RemindOwnerStatus(core, notifications);
  if (notifications && core.settings.Box(Option::AutomaticStartup) &&
      TimeSource::Now().toString(QStringLiteral("MM")) != core.settings.SavedMonth()) {
    Seam::Call(core.seams.showBalloon, kBalloonTitle,
               QStringLiteral("Autostart function succeeded and T.E.L.V™ console is hidden now. "
                              "Whenever you need to restore console click on this tray icon."));
  }
  if (core.settings.Box(Option::TestMode) && core.settings.TestModeNotice()) QueueTestModeNotice(core, channel);
}

void FillIrcSeams(Core& core) {
  core.seams.ircConnected = [&core] { return core.IrcConnected(); };
  core.seams.stopAI = [&core] { StopAI(core); };
  core.seams.truncateUsersOnline = [&core] { TruncateUsersOnline(core.db); };
}

void ConnectIrcClientSignals(Core& core) {
  IrcClient* irc = core.irc;
  if (!irc) return;
  QObject::connect(irc, &IrcClient::Connected, irc, [&core] {
    Platform::Guarded("ircConnected", [&core] { ircConnected(core); });
  });
  QObject::connect(irc, &IrcClient::Disconnected, irc, [&core] {
    Platform::Guarded("ircDisconnected", [&core] { ircDisconnected(core); });
  });
  QObject::connect(irc, &IrcClient::PingPong, irc, [&core] {
    Platform::Guarded("ircPingPong", [&core] { ircPingPong(core); });
  });
  QObject::connect(irc, &IrcClient::Joined, irc, [&core](const QString& channel) {
    Platform::Guarded("ircJoined", [&] { TakeJoin(core, channel); });
  });
}
