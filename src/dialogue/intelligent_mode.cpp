/*
 * Decides whether an answer already found for a public message is held back, and reports it only
 * through IntelligentBlocked; the answer itself is not touched. Two clocks per channel drive the
 * decision: PublicMessageTimes gives the silence since the previous message, HighlightTimes the
 * age of the last highlight stamp. A long enough silence forgets the channel's phrases and
 * restarts its highlight clock. What passes the clocks is then compared with the phrases already
 * recorded for the channel. Stamps hold hour, minute and second without a date.
 */
#include "dialogue/intelligent_mode.h"

#include "brain/online_users_store.h"
#include "core/core.h"
#include "platform/time_source.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Recorded when the input phrase is empty, so that a second empty phrase on the same channel
// counts as seen.
const QString kEmptyPhrase = "ZODOZADE MERIDANE";

// The edit fields are read as whole numbers each time they are used; anything else is the same
// conversion error the handler's guard reports.
int ReadSeconds(const Core& core, Option field) {
  const QString text = core.settings.Text(field);
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

void SetStamp(TLPRecord& stamp, const QTime& now) {
  stamp.Hour = now.hour();
  stamp.Minute = now.minute();
  stamp.Second = now.second();
}

TLPRecord* FindChannel(QVector<TLPRecord>& stamps, const QString& channel) {
  for (TLPRecord& stamp : stamps)
    if (stamp.Channel == channel) return &stamp;
  return nullptr;
}

void AppendStamp(QVector<TLPRecord>& stamps, const QString& channel, const QTime& now) {
  TLPRecord stamp;
  stamp.Channel = channel;
  SetStamp(stamp, now);
  stamps.append(stamp);
}

}  // namespace

// With a stamp of 23:59:50 and now 00:00:10 the difference is 10 - 86390, which is negative and
// comes back as 0.
int ElapsedSecondsOfDay(const QTime& now, int hour, int minute, int second) {
  const int elapsed = now.hour() * 3600 + now.minute() * 60 + now.second() -
                      (hour * 3600 + minute * 60 + second);
  return elapsed < 1 ? 0 : elapsed;
}

void StampChannelHighlight(EngineState& state, const QString& channel, const QTime& now) {
  if (TLPRecord* highlight = FindChannel(state.HighlightTimes, channel))
    SetStamp(*highlight, now);
  else
    AppendStamp(state.HighlightTimes, channel, now);
}

// The flag is cleared first, so an early return that does not set it lets the answer through.
void ApplyIntelligentMode(Core& core) {
  EngineState& s = core.state;
  s.IntelligentBlocked = false;
  if (s.Input.InputKind == InputFrom::Local || s.Answered != 1) return;
  if (!core.settings.Box(Option::ProcessPublic) || !core.settings.Box(Option::AnswerPublic) ||
      !core.settings.Box(Option::IntelligentPublic))
    return;
  if (s.Input.InputKind != InputFrom::Private)
    core.log.Add("A.I. > Processing \"Answer On P.M.\" Intelligent Mode..");

  const QString& channel = s.Input.ReplyTarget;
  // With two users or fewer the mode steps aside before a clock is read, so such a message leaves
  // no stamp and no phrase.
  if (CountChannelUsers(core.db, channel) <= 2) return;
  if (s.AnsweredByAdm == 1 && s.Input.InputKind != InputFrom::ChannelNamingBot) {
    s.IntelligentBlocked = true;
    return;
  }

  const QTime now = TimeSource::Now().time();
  bool reset = false;
  if (TLPRecord* last = FindChannel(s.PublicMessageTimes, channel)) {
    // The silence is measured before the stamp is overwritten; in the other order it would come
    // out as 0 each time.
    const int elapsed = ElapsedSecondsOfDay(now, last->Hour, last->Minute, last->Second);
    SetStamp(*last, now);
    if (elapsed >= ReadSeconds(core, Option::PublicTickTimeout)) {
      s.AnsweredPhrases.removeIf([&](const TLPRecord2& entry) { return entry.Channel == channel; });
      core.log.AddAdditional("A.I. > Resetting \"" + channel +
                             "\" input history for algorithm \"Answer On P.M.\" Intelligent Mode at " +
                             now.toString("hh:mm:ss") + ".");
      reset = true;
    }
  } else {
    AppendStamp(s.PublicMessageTimes, channel, now);
  }

  // Checked after the message clock was moved, so a message held back here still counts as
  // activity on the channel.
  if (s.MentionsOnlineUser) {
    s.IntelligentBlocked = true;
    return;
  }
  if (s.Input.InputKind == InputFrom::ChannelNamingBot) {
    StampChannelHighlight(s, channel, now);
    return;
  }
  if (s.Input.InputKind != InputFrom::Channel) return;

  if (TLPRecord* highlight = FindChannel(s.HighlightTimes, channel)) {
    // The silence that dropped the phrases also renews the highlight. With a timeout of 600 and
    // 700 seconds of silence, the clock is set to now and the elapsed time below is 0, which is
    // under a positive limit.
    if (reset) SetStamp(*highlight, now);
    const int elapsed = ElapsedSecondsOfDay(now, highlight->Hour, highlight->Minute, highlight->Second);
    if (elapsed >= ReadSeconds(core, Option::PublicTickSeconds)) {
      s.IntelligentBlocked = true;
      return;
    }
  } else {
    // The first public message of a channel starts its highlight clock and is not answered, but
    // its phrase is recorded all the same.
    AppendStamp(s.HighlightTimes, channel, now);
    s.IntelligentBlocked = true;
  }

  const QString phrase = s.InputPhrase.isEmpty() ? kEmptyPhrase : s.InputPhrase;
  const bool seen = std::any_of(s.AnsweredPhrases.cbegin(), s.AnsweredPhrases.cend(),
                                [&](const TLPRecord2& entry) {
                                  return entry.Channel == channel && entry.Phrase == phrase;
                                });
  if (seen) {
    s.IntelligentBlocked = true;
    return;
  }
  s.AnsweredPhrases.append(TLPRecord2{channel, phrase});
}
