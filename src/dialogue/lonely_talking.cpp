/*
 * Keeps a list of users who have talked often enough and, on a timer, sends an event message to
 * those who have since gone quiet. RegisterLonelyTalker holds one entry per user key and renews it
 * at each further input, which restarts the silence. LonelyTimerTimer compares the silence of each
 * entry with one wait drawn for the whole tick and speaks through the answer queue. A user who was
 * spoken to leaves the list and has his dialog count set to 0, so he must reach the minimum again
 * before he is listed again.
 */
#include "dialogue/lonely_talking.h"

#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/stages.h"
#include "platform/error_guard.h"
#include "platform/time_source.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

const QString kLonelyEvent = QStringLiteral("On Lonely Talking");
constexpr int kShortestWait = 3;
constexpr int kShippedMinimumDialogues = 5;

bool Detailed(const Core& core) { return core.settings.Box(Option::DetailedLog); }

QString TimeOfDay() { return TimeSource::Now().toString(QStringLiteral("hh:mm:ss")); }

// LTT.MS.; a field that holds no number counts as its shipped value, so that a mistyped option
// cannot fail every pass.
int MinimumDialogues(const Core& core) {
  bool isNumber = false;
  const int count = core.settings.Text(Option::LonelyMinDialogues).trimmed().toInt(&isNumber);
  return isNumber ? count : kShippedMinimumDialogues;
}

// The random draw gives 0 to 29, so 0, 1, 2 and 3 all end as a wait of 3 minutes. A source set in
// the Core takes its place, and only the lower bound is applied to what it returns.
int DrawWait(Core& core) {
  const std::function<int()>& draw = core.Part<LonelyTalkingSource>().drawWait;
  const int drawn = draw ? draw() : int(QRandomGenerator::global()->bounded(30));
  return std::max(kShortestWait, drawn);
}

// The timer speaks between passes: the texts of the engine state are the last pass's, and stay so.
class KeepPassTexts {
 public:
  explicit KeepPassTexts(EngineState& state)
      : state_(state), key_(state.CurrentUserKey), event_(state.EventName), response_(state.ResponseText) {}
  // Restoring in the destructor covers the case where choosing the message throws.
  ~KeepPassTexts() {
    state_.CurrentUserKey = key_;
    state_.EventName = event_;
    state_.ResponseText = response_;
  }
  // A copy would write the saved texts back a second time when it is destroyed, so copying is
  // ruled out.
  KeepPassTexts(const KeepPassTexts&) = delete;
  KeepPassTexts& operator=(const KeepPassTexts&) = delete;

 private:
  EngineState& state_;
  QString key_, event_, response_;
};

// Queues the event message for the entry's user, drawn so that it is not what he heard last.
void SpeakTo(Core& core, const TLTimers& entry) {
  EngineState& s = core.state;
  QString answer;
  {
    KeepPassTexts keep(s);
    s.CurrentUserKey = entry.UserKey;
    s.EventName = kLonelyEvent;
    SelectEventMessage(core);
    // The chosen message arrives in ResponseText, so it has to be copied out before the scope ends
    // and the old text is put back.
    answer = s.ResponseText;
  }
  QueueMmasAnswer(core, entry.UserKey, answer, entry.Target, entry.Kind);
  StartMmas(core);
}

}  // namespace

int LonelySilenceMinutes(const TLTimers& entry) {
  if (entry.LastTalk.isEmpty()) return 0;
  // The unsigned 32-bit difference stays right when the tick count wraps: from 4294967000 to 704
  // is 1000 ms.
  const quint32 elapsedMs = TimeSource::TickCount() - entry.LastTalkTick;
  // Whole minutes only: at normal time scale 179999 ms counts as 2.
  return int(elapsedMs / quint32(TimeSource::Ms(60000)));
}

void RegisterLonelyTalker(Core& core) {
  EngineState& s = core.state;
  if (!s.Input.MeantForTheBot()) return;
  // Quiet processing sends nothing to IRC, so only the local console is kept company.
  if (core.settings.Box(Option::QuietProcessing) && s.Input.InputKind != InputFrom::Local) return;

  TUserVariables& user = s.UserVariablesFor(s.Input.UserNick);
  // With a minimum of 5 the fifth input is the first to be listed. The count is not reset by
  // listing, so each input after it renews the entry.
  user.LonelyDialogCount += 1;
  if (user.LonelyDialogCount < MinimumDialogues(core)) return;

  // The whole entry is replaced, so a user who talks in several places is addressed where he spoke
  // last.
  const TLTimers fresh{s.Input.InputKind, s.Input.ReplyTarget, s.CurrentUserKey, TimeOfDay(), TimeSource::TickCount()};
  const bool detailed = Detailed(core);
  const QString timer = QStringLiteral(" information in \"Lonely Talking\" timer..");
  const auto known = std::find_if(s.LonelyTimers.begin(), s.LonelyTimers.end(),
                                  [&](const TLTimers& entry) { return entry.UserKey == s.CurrentUserKey; });
  if (known != s.LonelyTimers.end()) {
    if (detailed) core.log.Add("A.I. > Rewriting users " + s.Input.UserNick + timer);
    *known = fresh;
    if (detailed) core.log.Add("A.I. > Information for user " + s.Input.UserNick + " rewrited.");
    return;
  }
  if (detailed)
    core.log.Add("A.I. > Adding users " + s.Input.UserNick + " information into \"Lonely Talking\" timer..");
  s.LonelyTimers.append(fresh);
  if (detailed) core.log.Add("A.I. > Information for user " + s.Input.UserNick + " added.");
}

// Takes its user from LonelyUserKey, which the caller must set beforehand. A key without an entry
// changes nothing, although both log lines are written.
void RemoveLonelyTalker(Core& core) {
  EngineState& s = core.state;
  const QString nick = DecodeUserKey(s.LonelyUserKey);
  const bool detailed = Detailed(core);
  if (detailed) core.log.Add("A.I. > Removing users " + nick + " information from \"Lonely Talking\" timer..");
  const auto entry = std::find_if(s.LonelyTimers.begin(), s.LonelyTimers.end(),
                                  [&](const TLTimers& e) { return e.UserKey == s.LonelyUserKey; });
  if (entry != s.LonelyTimers.end()) s.LonelyTimers.erase(entry);
  if (detailed) core.log.Add("A.I. > Information for user " + nick + " removed.");
}

void RemoveLonelyTalkerOnChannel(Core& core, const QString& channel) {
  const EngineState& s = core.state;
  const bool waitsThere = std::any_of(s.LonelyTimers.begin(), s.LonelyTimers.end(), [&](const TLTimers& e) {
    return e.UserKey == s.LonelyUserKey && e.Target.compare(channel, Qt::CaseInsensitive) == 0;
  });
  if (waitsThere) RemoveLonelyTalker(core);
}

void LonelyTimerTimer(Core& core) {
  EngineState& s = core.state;
  // The timer switches itself off when it has nobody to serve; RearmTimers, at the end of a
  // dialogue pass, switches it on again once the list has an entry.
  if (!core.settings.Box(Option::AllowLonelyTalking) || s.LonelyTimers.isEmpty()) {
    core.timers.LonelyTimer.stop();
    return;
  }
  const int wait = DrawWait(core);
  const QString now = TimeOfDay();
  core.log.AddAdditional("A.I. > Generating \"Lonely Talking\" time difference at " + now + ".");
  core.log.AddAdditional("A.I. > Generated difference " + QString::number(wait) + " minute(s).");

  // A served entry leaves the list; the walk goes on with the one that moved into its place.
  for (qsizetype i = 0; i < s.LonelyTimers.size();) {
    // A copy, because the entry is erased from the list below while its fields are still in use.
    const TLTimers entry = s.LonelyTimers.at(i);
    const QString nick = DecodeUserKey(entry.UserKey);
    const int silence = LonelySilenceMinutes(entry);
    core.log.AddAdditional("A.I. > Users " + nick + " realtime difference " + QString::number(silence) +
                           " minutes.");
    if (silence < wait) {
      ++i;
      continue;
    }
    core.log.AddAdditional("A.I. > Difference timer match for user " + nick + " at " + TimeOfDay() + ".");
    SpeakTo(core, entry);
    // This key tells RemoveLonelyTalker whom to erase. Without it the entry would stay at index i,
    // and the loop would serve the same user without end.
    s.LonelyUserKey = entry.UserKey;
    RemoveLonelyTalker(core);
    s.UserVariablesFor(nick).LonelyDialogCount = 0;
  }
}

void InstallLonelyTalkingHandlers(Core& core) {
  QTimer& timer = core.timers.LonelyTimer;
  // The timer is also the context object, so the connection ends with it; the Core is captured by
  // reference and must outlive it.
  QObject::connect(&timer, &QTimer::timeout, &timer,
                   [&core] { Platform::Guarded("LonelyTimerTimer", [&] { LonelyTimerTimer(core); }); });
}
