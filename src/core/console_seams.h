#pragma once
// What the console's option reactions and its closing need from parts of the program built
// elsewhere (the IRC link, the dialogue engine's timers, the brain database, sounds, the
// start-with-desktop entry). The start-up code fills in each hook; a hook left empty does nothing
// and answers false.

#include <QString>

#include <functional>
#include <utility>

struct ConsoleSeams {
  // The main console is the active window (its option questions come only then).
  std::function<bool()> isMainConsoleActive;

  // Lonely Talking: the list `LonelyTimers` is not empty; `LonelyTimer` on or off.
  std::function<bool()> lonelyTalkersWaiting;
  std::function<void(bool on)> setLonelyTimer;

  // The start-with-desktop entry (the autostart file of the platform layer).
  std::function<void()> registerAutostart;
  std::function<void()> unregisterAutostart;

  // The IRC link: connected test and `StopAI`.
  std::function<bool()> ircConnected;
  std::function<void()> stopAI;

  // The console's face of a starting or stopping bot: the Start, Pause and Stop controls and their
  // tray items set for a running bot (Start off, Pause and Stop on) or a stopped one (Pause and Stop
  // off, the log's font lime); a tray information balloon shown for 10 s.
  std::function<void(bool running)> setRunningControls;
  std::function<void(const QString& title, const QString& text)> showBalloon;
  // The same with the warning icon.
  std::function<void(const QString& title, const QString& text)> showWarningBalloon;

  // The brain database: `DbReady` and emptying `users_online`.
  std::function<bool()> dbReady;
  std::function<void()> truncateUsersOnline;

  // Shows the additional console with its chat window instead of its log memo (a local answer).
  std::function<void()> showLocalChat;

  // Plays a WAV file (a full path under the sounds folder).
  std::function<void(const QString& file)> playSound;

  // The main console's view as the local chat and a starting bot switch it: its log view (`Shape1`
  // and the log memo) shown or hidden, the pause state shown (Pause/Resume captions, log colour),
  // the tray icon's picture (a full path under the icons folder).
  std::function<void(bool shown)> showLogView;
  std::function<void(bool paused)> showPauseState;
  std::function<void(const QString& iconFile)> setTrayIcon;

  // The main console's counter line (`Label9`), "NLP COUNT: ..., PROCESSES REMAINING: .../...".
  std::function<void(const QString& caption)> showCounters;

  // Shows the tray icon from an icon file (a full path under the icons folder) until `Iconic` puts
  // the normal one back.
  std::function<void(const QString& iconFile)> flashTrayIcon;

  // The confirmation key shown on the cleanup page ("Security Key: " + key) with its field emptied.
  std::function<void(const QString& caption)> showSecurityKey;

  // A box without a reaction of the console's own was set as by a click (for example
  // "Latvian Event System" by "Latvian Language Mode"): its owner's reaction follows.
  std::function<void(const QString& box)> otherBoxClicked;
};

namespace Seam {

inline bool Ask(const std::function<bool()>& hook) { return hook && hook(); }

template <typename Signature, typename... Args>
void Call(const std::function<Signature>& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace Seam
