/*
 * Carries each reply from a queue in memory into a database row of its user, and from there out
 * line by line. StartMmas moves the head of the queue into the row; MultiLineAnsweringTimer cuts
 * one line off a row per tick and hands it to DeliverOutputLine, whose callbacks switch the timer
 * on again. A user has one unfinished answer at a time, and a head that finds its user busy stays
 * in front until MMASStarter tries again. In a row's phrase each line is closed by "#", so
 * counting them gives the lines still to send.
 */
#include "dialogue/multiline_answering.h"

#include "brain/answer_queue_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "dialogue/stages.h"
#include "platform/error_guard.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <algorithm>
#include <optional>

namespace {

const QString kNo = QStringLiteral("NO");
const QString kYes = QStringLiteral("YES");

// The runs of "#" are folded before the blanks beside them go. "Hi # there" gets its closing "#"
// and becomes "Hi#there#", which counts as two lines.
const RewriteRow kAnswerToPhrase[] = {
    {"###", "#"}, {"##", "#"}, {" # ", "#"}, {"# ", "#"}, {" #", "#"},
};

const RewriteRow kFoldRowPhrase[] = {
    {"   ", " "}, {"  ", " "}, {"###", "#"}, {"##", "#"},
};

bool Detailed(const Core& core) { return core.settings.Box(Option::DetailedLog); }

void SwitchOn(QTimer& timer) {
  // Switching on a running timer leaves it running: restarting it would let the one-second retry
  // hold back a longer pause between lines for ever.
  if (!timer.isActive()) timer.start();
}

// The first unfinished row in the order the answers were started; rows started elsewhere (or
// renamed since) follow in `index` order.
std::optional<MmasRow> NextRowToServe(Core& core) {
  const QVector<MmasRow> rows = UnfinishedMmasRows(core.db);
  QStringList& order = core.state.MmasStartOrder;
  // Keys without an unfinished row are dropped at each call, so the list does not grow with users
  // whose answers are done.
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](const QString& key) {
                               return std::none_of(rows.begin(), rows.end(), [&](const MmasRow& r) {
                                 return r.user == key;
                               });
                             }),
              order.end());
  for (const QString& key : order)
    for (const MmasRow& row : rows)
      if (row.user == key) return row;
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

}  // namespace

QString MmasPhrase(const QString& answer) { return ApplyChain(answer + "#", kAnswerToPhrase); }

// An answer of three lines waits 1000 after its first line, 500 after the second and 100 after the
// last, before the timer's next tick. With typing simulation the pause is a flat 50.
int MmasLinePause(int linesLeft, bool typingSimulation) {
  if (typingSimulation) return 50;
  if (linesLeft <= 1) return 100;
  if (linesLeft == 2) return 500;
  if (linesLeft == 3) return 1000;
  if (linesLeft == 4) return 2000;
  return 3000;
}

void QueueMmasAnswer(Core& core, const QString& userKey, const QString& answer, const QString& target,
                     InputFrom kind) {
  if (Detailed(core)) core.log.Add(QStringLiteral("A.I. > MMAS preparing.."));
  QVector<TMMAS>& queue = core.state.MmasQueue;
  // Only what still waits in memory is compared, and only by user and text: the same answer for
  // another target is dropped, while one that has already moved to its row can be queued again.
  const bool queued = std::any_of(queue.begin(), queue.end(), [&](const TMMAS& entry) {
    return entry.UserKey == userKey && entry.Answer == answer;
  });
  if (!queued) queue.append(TMMAS{userKey, answer, target, kind});
  if (Detailed(core)) core.log.Add(QStringLiteral("A.I. > MMAS prepared."));
  CompleteNlpLogRecord(target, answer);
}

void StartMmas(Core& core) {
  QVector<TMMAS>& queue = core.state.MmasQueue;
  if (queue.isEmpty()) return;
  // A copy, since the entry is removed from the queue below and its key is needed after that.
  const TMMAS head = queue.first();
  const QString phrase = MmasPhrase(head.Answer);
  // One "#" per line makes this the line count, and taking it off the size leaves the text alone:
  // "Hi#there#" has 9 - 2 = 7 symbols.
  const int lines = int(phrase.count(QChar('#')));
  if (Detailed(core))
    core.log.Add(QStringLiteral("A.I. > Total MMAS length is %1 symbols.").arg(phrase.size() - lines));

  const std::optional<MmasRow> row = FindMmasRow(core.db, head.UserKey);
  if (row && row->finished == kNo) {
    core.log.Add(QStringLiteral("A.I. > MMAS is already busy with user ") +
                 DecodeUserKey(head.UserKey) + QStringLiteral(" and will launch later."));
    // The running answer can only end through the answer timer: a failed tick may have left it
    // off, and then this entry would wait for ever.
    SwitchOnMultiLineAnswering(core);
  } else {
    // A user's finished row is used again under its own index; one without a row gets a new row,
    // passed with index 0.
    MmasRow started{row ? row->index : 0, head.UserKey, phrase, kNo, head.Answer, head.Target,
                    lines, head.Kind};
    if (row)
      RewriteMmasRow(core.db, started);
    else
      InsertMmasRow(core.db, started);
    // Removed only once the row is written, so an answer whose write throws stays in the queue for
    // another attempt.
    queue.removeFirst();
    core.state.MmasStartOrder.removeAll(head.UserKey);
    core.state.MmasStartOrder.append(head.UserKey);
    SwitchOnMultiLineAnswering(core);
    core.log.Add(QStringLiteral("A.I. > MMAS started."));
  }

  // Only the head is tried at each start, so while its user is busy the entries behind it wait
  // too, whoever they are for.
  if (!queue.isEmpty()) SwitchOn(core.timers.MMASStarter);
  core.state.MmasLeft = int(queue.size());
  ShowDialogueCounters(core);
}

void QueueInputReply(Core& core) {
  const EngineState& s = core.state;
  QueueMmasAnswer(core, s.CurrentUserKey, s.ResponseText, s.Input.ReplyTarget, s.Input.InputKind);
  StartMmas(core);
}

void MMASStarterTimer(Core& core) {
  // Stopped first, because StartMmas switches it on again when entries are left; that makes each
  // retry a single shot.
  core.timers.MMASStarter.stop();
  StartMmas(core);
}

void MultiLineAnsweringTimer(Core& core, bool* lineTaken) {
  QTimer& timer = core.timers.MultiLineAnswering;
  // Off while a line is on its way; the delivery callbacks switch it on again. With no unfinished
  // row it stays off until StartMmas needs it.
  timer.stop();
  std::optional<MmasRow> next = NextRowToServe(core);
  if (!next) {
    core.log.Add(QStringLiteral("A.I. > MMAS finished."));
    return;
  }
  MmasRow row = *next;

  const QString phrase = ApplyChain(row.phrase, kFoldRowPhrase);
  const int linesLeft = int(phrase.count(QChar('#')));
  // Set while the timer is stopped, so it governs the wait before the next tick and not this line.
  timer.setInterval(
      TimeSource::Ms(MmasLinePause(linesLeft, core.settings.Box(Option::TypingSimulation))));

  // "Hi#there#" gives the line "Hi" and leaves "there#"; an empty rest ends the answer. A phrase
  // without "#" gives an empty line and closes its row at once, so a malformed row cannot come
  // back for ever.
  const qsizetype cut = phrase.indexOf(QChar('#'));
  const bool moreLines = cut >= 0;
  const QString rest = moreLines ? phrase.mid(cut + 1) : phrase;

  MmasDelivery delivery;
  delivery.userKey = row.user;
  delivery.nick = DecodeUserKey(row.user);
  delivery.kind = row.type;
  delivery.line = moreLines ? phrase.left(cut) : QString();
  delivery.answer = row.original;
  delivery.firstLine = linesLeft == row.total;
  // A key with "#" in it is taken for a channel. Otherwise the line goes to the user himself, and
  // his key is stored as the row's channel by the rewrite below.
  if (row.channel.contains(QChar('#'))) {
    delivery.channel = DecodeUserKey(row.channel);
  } else {
    delivery.channel = delivery.nick;
    row.channel = row.user;
  }
  // A key cut to its column names nobody by itself: with its nick not known in this run, the line
  // has no addressee and is not sent.
  const bool addressed = !delivery.nick.isEmpty() || row.type == InputFrom::Local || row.user.isEmpty();
  if (!addressed) {
    core.log.Add(QStringLiteral("A.I. > No nick is known for the user key of this answer: its line is not sent."));
    delivery.line.clear();
  }
  const int lineNumber = row.total - linesLeft + 1;

  // The line is taken off its row before it goes out: a line whose delivery fails is not tried
  // again, and the rest of the answer follows it.
  row.phrase = rest;
  row.finished = moreLines && !rest.isEmpty() ? kNo : kYes;
  RewriteMmasRow(core.db, row);
  if (row.finished == kYes) core.state.MmasStartOrder.removeAll(row.user);
  if (lineTaken) *lineTaken = true;

  core.log.Add(QStringLiteral("A.I. > Broadcasting MMAS message %1 of %2 to %3 %4.")
                   .arg(lineNumber)
                   .arg(row.total)
                   .arg(delivery.nick.startsWith(QChar('#')) ? QStringLiteral("channel")
                                                             : QStringLiteral("user"),
                        delivery.nick));
  if (addressed && !row.original.contains(QStringLiteral("[SYSMSG]"), Qt::CaseInsensitive))
    core.state.UserVariablesFor(delivery.nick).LastAnswer = row.original;

  // The callbacks can run after this function has returned, when a line waits for its typing
  // pause, so the text is captured by value.
  const QString answer = row.original;
  DeliverOutputLine(
      core, delivery,
      [&core, answer] {
        SaveMmasOutputContext(core, answer);
        SwitchOnMultiLineAnswering(core);
      },
      [&core] { SwitchOnMultiLineAnswering(core); });
}

void SwitchOnMultiLineAnswering(Core& core) {
  // A line waiting for its typing pause switches the timer on itself once it is out.
  if (LineBeingTyped(core)) return;
  SwitchOn(core.timers.MultiLineAnswering);
}

void InstallMultiLineAnsweringHandlers(Core& core) {
  QTimer& answering = core.timers.MultiLineAnswering;
  answering.setInterval(TimeSource::Ms(100));
  QObject::connect(&answering, &QTimer::timeout, &answering, [&core] {
    bool lineTaken = false;
    Platform::Guarded(
        "MultiLineAnsweringTimer", [&] { MultiLineAnsweringTimer(core, &lineTaken); },
        [&] {
          // A failure after the line was taken lets the queue go on with the next one. Before that
          // point the line is still on its row, and the timer stays off until StartMmas handles a
          // queued entry, so a broken row is not retried at full speed.
          if (lineTaken) SwitchOnMultiLineAnswering(core);
        });
  });
  QTimer& starter = core.timers.MMASStarter;
  QObject::connect(&starter, &QTimer::timeout, &starter,
                   [&core] { Platform::Guarded("MMASStarterTimer", [&] { MMASStarterTimer(core); }); });
}
