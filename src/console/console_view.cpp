/*
 * Holds the console's small state changes, with the panel and scroll bar flags kept in the core's
 * StartupState and the clock in a struct the caller owns. The nickname makes a round trip: opening
 * the panel copies the saved one into the option text, and closing it copies that text back before
 * the options file is written.
 */
#include "console/console_view.h"

#include "console/bot_nicknames.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "platform/program_folder.h"

namespace {
const QString kDefaultNickname = QStringLiteral("MeridaneBOT");
}

void OpenOptionsPanel(Core& core, QStringList& nicknameItems) {
  PlayConsoleSound(core, QStringLiteral("startai.wav"));
  const QStringList stored = StoredBotNicknames(core);
  // With nothing stored, the list keeps the entries it had.
  if (!stored.isEmpty()) {
    nicknameItems.clear();
    for (const QString& nick : stored) InsertSortedNickname(nicknameItems, nick);
  }
  Settings& settings = core.settings;
  settings.SetText(Option::Nickname, settings.SavedNickname());
  // The default goes only into the option text here; it becomes the saved nickname when the panel
  // closes.
  if (settings.Text(Option::Nickname).isEmpty()) settings.SetText(Option::Nickname, kDefaultNickname);
  core.Part<StartupState>().OptionsPanelOpen = 1;
}

void CloseOptionsPanel(Core& core) {
  if (core.IrcConnected()) Seam::Call(core.seams.showLogView, true);
  PlayConsoleSound(core, QStringLiteral("stopai.wav"));
  core.Part<StartupState>().OptionsPanelOpen = 0;
  core.settings.SetSavedNickname(core.settings.Text(Option::Nickname));
  core.settings.SaveOptionsFile();
  if (core.settings.Box(Option::DetailedLog)) core.log.Add(QStringLiteral("A.I. > Configuration saved."));
}

void OnlineClock::Tick() {
  // Seconds run from 0 to 59 and carry upwards: 0:59:59 becomes 1:00:00 in one tick. Hours have no
  // upper limit.
  if (OnlineSeconds == 59) {
    OnlineSeconds = 0;
    if (++OnlineMinutes == 60) {
      OnlineMinutes = 0;
      ++OnlineHours;
    }
    return;
  }
  ++OnlineSeconds;
}

// Hours are not padded, so 1 hour, 5 minutes and 9 seconds read 1:05:09.
QString OnlineClock::Caption() const {
  return QStringLiteral("TIME SPENT ONLINE: %1:%2:%3")
      .arg(OnlineHours)
      .arg(OnlineMinutes, 2, 10, QLatin1Char('0'))
      .arg(OnlineSeconds, 2, 10, QLatin1Char('0'));
}

QString UptimeOnlineTimer(Core& core, OnlineClock& clock) {
  // The clock moves before the link is checked, so the tick that finds the link down still counts
  // one second.
  clock.Tick();
  if (!core.IrcConnected()) core.timers.UptimeOnline.stop();
  return clock.Caption();
}

void IconicTimer(Core& core) {
  core.timers.Iconic.stop();
  Seam::Call(core.seams.setTrayIcon, Paths::Icon(QStringLiteral("original.ico")));
}

QString TrayHintText(const Core& core) {
  if (core.IrcConnected())
    return QStringLiteral("T.E.L.V™ status: online ") + core.settings.Text(Option::IrcServer);
  return QStringLiteral("T.E.L.V™ status: offline (local mode)");
}

bool outputDblClick(Core& core) {
  if (core.Part<StartupState>().OutputScrollBars == 0) {
    core.Part<StartupState>().OutputScrollBars = 1;
    return true;
  }
  core.Part<StartupState>().OutputScrollBars = 0;
  core.log.Add(QStringLiteral(" "));
  return false;
}
