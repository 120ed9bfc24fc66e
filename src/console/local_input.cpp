/*
 * Turns a line typed at the console into an input of the dialogue engine. SubmitLocalInput fills
 * the shared EngineState first, then ResolveLocalInputKind marks its input as local and
 * EnqueueLocalInput copies it into the queue, for which NLPtimer is switched on. The order
 * matters, because the queued copy takes whatever the state holds at that moment. The remaining
 * functions serve the window around it: which lines it shows, its closing, its history option and
 * its sound.
 */
#include "console/local_input.h"

#include <algorithm>

#include "core/core.h"
#include "core/reserved_words.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"
#include "platform/codepage1257.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"

namespace {

const QString kLocalAddress = QStringLiteral("127.0.0.1");


// Switching on a timer that already runs leaves its count as it is.
void SwitchOn(QTimer& timer) {
  if (!timer.isActive()) timer.start();
}

void ShowInChatWindow(Core& core, const QString& line) {
  if (core.chatWindow) core.chatWindow(line);
}

void ResumeForLocalInput(Core& core) {
  PlayConsoleSound(core, QStringLiteral("unpause.wav"));
  if (core.IrcConnected()) SwitchOn(core.timers.UptimeOnline);
  core.state.Paused = 0;
  Seam::Call(core.seams.showPauseState, false);
}

// The history holds each text once, as last typed, in alphabetical order.
void KeepInLocalHistory(Settings& settings, const QString& text) {
  // The older spelling goes out before the new one comes in: with "hello" kept, typing "Hello"
  // leaves only "Hello".
  QStringList entries = settings.LocalInputHistory();
  for (int i = 0; i < entries.size(); ++i) {
    if (entries.at(i).compare(text, Qt::CaseInsensitive) == 0) {
      entries.removeAt(i);
      break;
    }
  }
  entries += text;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  settings.SetLocalInputHistory(entries);
}

}  // namespace

LocalInputResult SubmitLocalInput(Core& core, const QString& typed) {
  LocalInputResult result;
  if (typed.isEmpty()) return result;
  result.taken = true;
  const QString text = FoldToRepertoire(typed);
  EngineState& state = core.state;
  Settings& settings = core.settings;

  if (state.Paused == 1) {
    ResumeForLocalInput(core);
    result.resumed = true;
  }

  const QString owner = OwnerNick(core);
  BeginInput(core, owner, kLocalAddress, {});
  // Holds only while this input is being prepared; ResolveLocalInputKind sets it back to 0.
  state.IsLocalInput = 1;
  ShowInChatWindow(core, SystemTimeText(TimeSource::Now()) + " > " + owner + " : " + text);

  if (settings.Box(Option::LocalInputHistory)) KeepInLocalHistory(settings, text);

  Seam::Call(core.seams.setTrayIcon, Paths::Icon(QStringLiteral("inverted.ico")));
  SwitchOn(core.timers.Iconic);
  if (settings.Box(Option::ClearLogBeforeNlp)) core.log.Clear();
  // The chat window and the history keep the line as typed; the engine takes it with no reserved word.
  const QString taken = DefuseIncomingText(core, text);
  // The phrase is the upper-case form of the defused text, while both original texts keep its
  // case.
  state.InputPhrase = taken.toUpper();
  state.OriginalText = taken;
  state.OriginalTextWide = taken;
  if (settings.Box(Option::AllowLonelyTalking)) SwitchOn(core.timers.LonelyTimer);
  // Counted before the queue is looked at, so a refused input is counted as well.
  core.log.Add("A.I. > NLP (Natural Language Processing) preparing process: " +
               QString::number(state.InputQueue.size() + 1));

  // Must come before the queueing, since EnqueueLocalInput copies state.Input together with its
  // InputKind.
  ResolveLocalInputKind(core);
  result.queued = EnqueueLocalInput(core);

  // Switched on even when the input was refused, as the owner's earlier one still waits in the
  // queue.
  SwitchOn(core.timers.NLPtimer);
  Seam::Call(core.seams.showLogView, true);
  return result;
}

void ResolveLocalInputKind(Core& core) {
  core.state.Input.InputKind = InputFrom::Local;
  core.state.IsLocalInput = 0;
}

bool EnqueueLocalInput(Core& core) {
  EngineState& state = core.state;
  const QString owner = OwnerNick(core);
  // One waiting input per owner: with one queued, a second line is logged as number 2 or higher
  // but not appended, and the caller gets queued = false.
  for (const TInput& waiting : std::as_const(state.InputQueue))
    if (waiting.UserNick == owner) return false;

  CreateConversationLogs(ConversationName(owner, owner));

  // A reference to the shared input, so the kind set before stays in it; append then stores a copy
  // that later input does not change.
  TInput& input = state.Input;
  input.Text = state.OriginalText;
  input.TextWide = state.OriginalTextWide;
  input.Phrase = state.InputPhrase;
  state.InputQueue.append(input);
  return true;
}

bool ShowsInChatWindow(const Core& core, InputFrom kind) {
  return kind == InputFrom::Local || !core.settings.Box(Option::OnlyLocalChat);
}

void CloseAdditionalConsole(Core& core) {
  if (!core.IrcConnected()) Seam::Call(core.seams.showLogView, false);
  core.settings.SaveOptionsFile();
}

bool ConfirmLocalHistoryOff(Core& core) {
  Dialogs::Request request;
  request.text = QStringLiteral(
      "Existing local input history will be cleared. Are you sure you want to disable this option?");
  request.buttons = {Dialogs::Answer::Yes, Dialogs::Answer::No};
  request.defaultAnswer = Dialogs::Answer::Yes;
  if (Dialogs::Show(request) == Dialogs::Answer::Yes) {
    core.settings.SetLocalInputHistory({});
    return true;
  }
  // The owner has already unticked the box, so a No has to put the setting back.
  core.settings.SetBox(Option::LocalInputHistory, true);
  return false;
}

void LocalChatTraySound(Core& core) { PlayConsoleSound(core, QStringLiteral("tray.wav")); }
