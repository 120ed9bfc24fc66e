/*
 * Carries out what follows a change of an option box, reading the new value from the settings, so
 * the value must be stored before a reaction runs. A box name is looked up in a table that leads
 * to its handler; names not in the table go out through a seam. Handlers either pass the change on
 * to dependent boxes, which can set off further reactions, or switch a timer, a flag or the
 * autostart.
 */
#include "console/option_reactions.h"

#include "core/console_seams.h"
#include "core/options_layout.h"
#include "core/settings.h"
#include "platform/dialogs.h"

namespace {

struct Reaction {
  const char* box;
  void (OptionReactions::*run)();
};

const Reaction kReactions[] = {
    {OptionKey(Option::ProcessPublic), &OptionReactions::CheckBox6Click},   {OptionKey(Option::AnswerPublic), &OptionReactions::CheckBox5Click},
    {OptionKey(Option::LatvianMode), &OptionReactions::CheckBox9Click},   {OptionKey(Option::ProtectContextualData), &OptionReactions::CheckBox25Click},
    {OptionKey(Option::AllowLonelyTalking), &OptionReactions::CheckBox10Click}, {OptionKey(Option::TestMode), &OptionReactions::CheckBox33Click},
    {OptionKey(Option::IgnoreAdminRepetitions), &OptionReactions::CheckBox49Click}, {OptionKey(Option::AutomaticStartup), &OptionReactions::CheckBox19Click},
};

}  // namespace

OptionReactions::OptionReactions(Settings& settings, const ConsoleSeams& seams)
    : settings_(settings), seams_(seams) {}

// The equality test ends the recursion with FollowInterlock: a dependent that already has the
// wanted value starts no reaction, so even interlocks pointing back at each other come to rest.
void OptionReactions::SetBoxAsClick(const QString& name, bool checked) {
  if (settings_.Box(name) == checked) return;
  settings_.SetBox(name, checked);
  BoxClicked(name);
}

void OptionReactions::BoxClicked(const QString& name) {
  for (const Reaction& reaction : kReactions) {
    if (name == QLatin1String(reaction.box)) {
      (this->*reaction.run)();
      return;
    }
  }
  Seam::Call(seams_.otherBoxClicked, name);
}

// The click side of an interlock: ticking the master ticks what follows it, unticking unticks it.
void OptionReactions::FollowInterlock(const QString& master) {
  const bool ticked = settings_.Box(master);
  for (const Interlock& lock : OptionInterlocks()) {
    // Goes on after a match too, since one master may have several interlocks with different
    // rules.
    if (master != QLatin1String(lock.master)) continue;
    for (const char* dependent : lock.dependents) {
      if (!dependent) continue;
      const QString name = QString::fromLatin1(dependent);
      // Here the dependent keeps its tick and only its enabled state turns opposite to the master:
      // master ticked, dependent disabled.
      if (lock.rule == InterlockRule::LockWhileTicked) {
        settings_.SetEnabled(name, !ticked);
      } else if (ticked) {
        // Enabled outside the value check, so a dependent that was ticked already is still
        // unlocked.
        settings_.SetEnabled(name, true);
        SetBoxAsClick(name, true);
      } else {
        // Unticked before it is disabled, and through the click path, so that the dependent's own
        // dependents follow it down.
        SetBoxAsClick(name, false);
        settings_.SetEnabled(name, false);
      }
    }
  }
}

void OptionReactions::CheckBox6Click() { FollowInterlock(OptionKey(Option::ProcessPublic)); }
void OptionReactions::CheckBox5Click() { FollowInterlock(OptionKey(Option::AnswerPublic)); }
void OptionReactions::CheckBox9Click() { FollowInterlock(OptionKey(Option::LatvianMode)); }
void OptionReactions::CheckBox25Click() { FollowInterlock(OptionKey(Option::ProtectContextualData)); }

// Unticking stops the timer at once; ticking starts it only when talkers are waiting, and
// otherwise leaves the timer as it is.
void OptionReactions::CheckBox10Click() {
  if (!settings_.Box(Option::AllowLonelyTalking)) {
    Seam::Call(seams_.setLonelyTimer, false);
  } else if (Seam::Ask(seams_.lonelyTalkersWaiting)) {
    Seam::Call(seams_.setLonelyTimer, true);
  }
}

// Ticked, the box asks whether its flag goes on too; a No leaves the flag off and the hint as it
// was. Unticked, the flag goes off.
void OptionReactions::AskForFlag(const QString& box, const QString& flag, const QString& question) {
  if (!Seam::Ask(seams_.isMainConsoleActive)) return;
  // Cleared before the question, so a No needs no branch of its own. SetBox runs no reaction for
  // the flag's box.
  settings_.SetBox(flag, false);
  if (!settings_.Box(box)) {
    settings_.SetFlag(flag, false);
  } else if (Dialogs::Confirm(question)) {
    settings_.SetFlag(flag, true);
  }
}

void OptionReactions::CheckBox33Click() {
  AskForFlag(OptionKey(Option::TestMode), OptionKey(Option::TestModeNotice),
             QStringLiteral("Enable online notice?"));
}

void OptionReactions::CheckBox49Click() {
  AskForFlag(OptionKey(Option::IgnoreAdminRepetitions), OptionKey(Option::HistRepeatingIgnored),
             QStringLiteral("Ignore also dialogue history repeating?"));
}

void OptionReactions::CheckBox19Click() {
  if (!Seam::Ask(seams_.isMainConsoleActive)) return;
  // The question comes only when the box is ticked; unticking and a No both end in
  // unregisterAutostart.
  const bool alsoAtDesktopStart =
      settings_.Box(Option::AutomaticStartup) &&
      Dialogs::Confirm(QString::fromUtf8(
          "Automatic T.E.L.V™ startup online enabled. Do you also want to start main console "
          "automatically when Windows starts?"));
  Seam::Call(alsoAtDesktopStart ? seams_.registerAutostart : seams_.unregisterAutostart);
}
