#pragma once
// A Core with the answer queue's handlers installed and its timers scaled down, recording what the
// queue schedules and says: every tick of MultiLineAnswering with the interval it was armed with,
// and every chat window line, in one list of events.

#include "core/core.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/output_delivery.h"
#include "dialogue/stages.h"
#include "platform/log_sink.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A prepared line without what output preparation adds around it (capital, final "."), so the
// tests read the same whether preparation is in place or not.
inline QString Plain(const QString& text) {
  QString plain = text.trimmed().toLower();
  while (plain.endsWith('.')) plain.chop(1);
  return plain;
}

class MmasTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    TimeSource::SetScale(Scale());
    core.timers.Configure(false);
    core.settings.SetText("inickname", "MeridaneBOT");
    core.settings.SetText("ownersnick", "Owner");
    QTimer& answering = core.timers.MultiLineAnswering;
    // Connected before the handler, so it sees the interval the tick was armed with.
    QObject::connect(&answering, &QTimer::timeout,
                     [this] { events << "tick " + QString::number(core.timers.MultiLineAnswering.interval()); });
    InstallMultiLineAnsweringHandlers(core);
    core.chatWindow = [this](const QString& line) {
      chatLines << line;
      // "TIME > BOT > NICK : text": the nick and the text.
      const QString spoken = line.section(" > ", 2);
      events << "line " + spoken.section(" : ", 0, 0) + ": " + Plain(spoken.section(" : ", 1));
    };
    QDir(Paths::NlpLogDir()).removeRecursively();
    QDir(Paths::ChatLogDir()).removeRecursively();
  }

  void TearDown() override {
    core.timers.MultiLineAnswering.stop();
    core.timers.MMASStarter.stop();
    LogSink::SetSink({});
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  virtual double Scale() const { return 0.01; }

  // The nominal interval as the timers are armed with it in this test.
  static QString Tick(int nominalMs) { return "tick " + QString::number(TimeSource::Ms(nominalMs)); }

  void Answer(const QString& userKey, const QString& answer, const QString& target, InputFrom kind) {
    QueueMmasAnswer(core, userKey, answer, target, kind);
    StartMmas(core);
  }

  // Every queued answer sent whole and the queue's timers at rest.
  bool AllSent() {
    return core.state.MmasQueue.isEmpty() && !LineBeingTyped(core) &&
           !core.timers.MultiLineAnswering.isActive() && !core.timers.MMASStarter.isActive() &&
           Column("SELECT `user` FROM `mmas` WHERE `finished` = 'NO'").isEmpty();
  }

  static bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return ProcessEventsUntil(condition, timeoutMs);
  }

  static QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The chat window lines among the events, in the order they came.
  QStringList LinesOnly() const {
    QStringList lines;
    for (const QString& e : events)
      if (e.startsWith("line ")) lines << e.mid(5);
    return lines;
  }

  QStringList events;
  QStringList chatLines;
};
