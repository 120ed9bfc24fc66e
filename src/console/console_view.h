#pragma once
// What the main console's own handlers decide, apart from the bot's start, pause and stop: the
// options panel opening and closing, the online clock, the tray icon's hint and flash, the main
// log's scroll bar and the console sounds.

#include <QString>
#include <QStringList>

struct Core;

// "->": the stored bot nicknames replace the box's list when there is at least one, the box shows
// the saved nickname ("MeridaneBOT" when none was saved) and the panel counts as open.
void OpenOptionsPanel(Core& core, QStringList& nicknameItems);
// "<-": the log view comes back while connected, the box's text becomes the saved nickname and the
// options file is written at once.
void CloseOptionsPanel(Core& core);

// The online clock: the time spent online over the whole run, never reset.
struct OnlineClock {
  int OnlineHours = 0;
  int OnlineMinutes = 0;
  int OnlineSeconds = 0;

  void Tick();
  // "TIME SPENT ONLINE: " + hours + ":" + two-digit minutes + ":" + two-digit seconds.
  QString Caption() const;
};

// One tick of `UptimeOnline`: the clock goes on by a second and the timer stops itself once the
// link is down. Returns the caption to show.
QString UptimeOnlineTimer(Core& core, OnlineClock& clock);

// `Iconic`: the tray icon's flash ends and the normal icon is back (one-shot).
void IconicTimer(Core& core);

// The tray icon's hint for the link's state.
QString TrayHintText(const Core& core);

// Double-click on the main log: its vertical scroll bar on or off; turning it off adds a line
// holding one blank. Returns whether the scroll bar is now shown.
bool outputDblClick(Core& core);
