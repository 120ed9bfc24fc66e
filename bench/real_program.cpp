// The whole program, headless, on a real ngircd: the time from starting it in an empty program
// folder (its private server installed on the way) until it has joined its channel, the same for a
// second start, then its resident memory after answering questions over a brain of taught rows
// (100,000 unless --rows names other sizes). The two starts run at the real time scale, and once
// more in another empty folder at time scale 0.01: the start-up chain's fixed waits (the timers
// between its steps, the please-wait window's, the join timer's six seconds) shrink a
// hundredfold there, so what is left is the program's own work, and the difference is the waits.
// For each size it also prints how long each pass and each reply took, the first question after the
// start (one with "?" and one without, one for each interface table) beside the others.
//
//   build/bench/bench_real_program [--questions 200] [--rows 100000,1000000]

#include "brain/interface_store.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/meridane_run.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr const char* kBotNick = "MeridaneBench";
constexpr int kInstallWaitMs = 300000;

const QStringList kVocabulary = QString(
    "I YOU HE SHE IT WE THEY WHAT WHO WHERE WHEN WHY HOW IS ARE WAS DO DOES HAVE CAN WILL "
    "A THE AND OR BUT IF SO THAT THIS HERE THERE NOW TODAY HELLO HI HEY BYE GOOD BAD NICE GREAT "
    "LIKE LOVE WANT NEED KNOW THINK SAY TELL GO COME SEE NAME AGE HOME WORK SCHOOL FRIEND MUSIC "
    "MOVIE BOOK GAME FOOD COFFEE TEA CAR CITY WEATHER RAIN SUN DAY NIGHT TIME YEAR COMPUTER PHONE "
    "CHAT BOT ROBOT DOG CAT RED BLUE GREEN BIG SMALL OLD NEW HAPPY SAD PLAY READ SING EAT RIGA")
    .split(' ');
const QStringList kDaytimes = {"Night",  "Deep Night", "Early Morning", "Morning",
                               "Midday", "Afternoon",  "Evening"};
const QStringList kPersonalities = {"Wery Good", "Good", "Normal", "Bad", "Wery Bad"};

QRandomGenerator generator(20240601);

QString Phrase(int most) {
  QStringList picked;
  const int count = 1 + generator.bounded(most);
  for (int i = 0; i < count; ++i) picked << kVocabulary[generator.bounded(kVocabulary.size())];
  return picked.join(' ');
}

QString Quoted(const QString& text) {
  QString out = text;
  out.replace('\\', "\\\\").replace('\'', "\\'");
  return '\'' + out + '\'';
}

// Adds rows to both interface tables through the server's own client, keys built after the last
// row; returns some of the taught questions in their plain form, to ask, each once: the bot ignores
// a user who says the same again.
std::optional<QStringList> Teach(int rows, int keep) {
  QStringList sql{"USE telv;", "ALTER TABLE interface_q DISABLE KEYS;", "ALTER TABLE interface_s DISABLE KEYS;"};
  QStringList asked;
  // Over every size: the bot keeps what a user said from one start to the next.
  static QSet<QString> taken;
  // The bot looks for a question in one table or the other by the form of the input; a question
  // that is asked is taught into both, so that the table the bot looks in holds it.
  QStringList askedTuples;
  constexpr int kBatch = 500;
  const QString columns =
      " (personality, daylight_time, category, question, answer, owner, date_learned, time_learned) VALUES ";
  for (int done = 0; done < rows; done += kBatch) {
    const QString table = (done / kBatch) % 2 == 0 ? "interface_q" : "interface_s";
    QStringList tuples;
    for (int i = 0; i < kBatch && done + i < rows; ++i) {
      const QString question = Phrase(6);
      tuples << QString("(%1, %2, 'DEFAULT', %3, %4, 'BENCH', '2024.06.01', '12:00:00')")
                    .arg(Quoted(kPersonalities[generator.bounded(kPersonalities.size())]),
                         Quoted(kDaytimes[generator.bounded(kDaytimes.size())]),
                         Quoted(QuestionPattern(question)), Quoted(StoredAnswer(Phrase(10) + ".")));
      if (asked.size() < keep && generator.bounded(rows / keep / 2 + 1) == 0 && !taken.contains(question)) {
        asked << question;
        taken.insert(question);
        askedTuples << tuples.last();
      }
    }
    sql << "INSERT INTO " + table + columns + tuples.join(", ") + ";";
  }
  if (!askedTuples.isEmpty()) {
    for (const QString table : {"interface_q", "interface_s"})
      sql << "INSERT INTO " + table + columns + askedTuples.join(", ") + ";";
  }
  sql << "ALTER TABLE interface_q ENABLE KEYS;" << "ALTER TABLE interface_s ENABLE KEYS;";
  const DbServer::DbResult result = DbServer::RunAdminSql(sql.join('\n'), 1800000);
  if (!result.ok) {
    std::fprintf(stderr, "filling the brain: %s\n", qPrintable(result.errorText));
    return std::nullopt;
  }
  return asked;
}

// A plain IRC client that keeps the lines it is sent and answers the server's pings.
class Watcher {
 public:
  bool Connect(quint16 port, const QByteArray& nick) {
    socket_.connectToHost("127.0.0.1", port);
    if (!socket_.waitForConnected(10000)) return false;
    Send("NICK " + nick);
    Send("USER " + nick + " 0 * :bench");
    return WaitFor([&](const QByteArray& line) { return line.contains(" 001 " + nick + " "); }, 10000)
        .has_value();
  }
  void Send(const QByteArray& line) {
    socket_.write(line + "\r\n");
    socket_.flush();
  }
  // Waits for a line after those already taken, running the program's events meanwhile.
  // `poll` runs whenever the program's output may have grown.
  std::optional<QByteArray> WaitFor(const std::function<bool(const QByteArray&)>& wanted, int timeoutMs,
                                    MeridaneProcess* program = nullptr,
                                    const std::function<void()>& poll = {}) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      while (socket_.canReadLine()) {
        QByteArray line = socket_.readLine().trimmed();
        if (line.startsWith("PING ")) Send("PONG " + line.mid(5));
        if (wanted(line)) return line;
      }
      if (program) {
        program->WaitUntil([] { return false; }, 1);
        if (poll) poll();
        if (!program->Running()) return std::nullopt;
      } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      }
      socket_.waitForReadyRead(1);
    }
    return std::nullopt;
  }

 private:
  QTcpSocket socket_;
};

// The program's own time for each pass, as its console log shows it: from "A.I. > NLP started." to
// "A.I. > NLP finished." on its standard output, each line timed as it arrives (to a millisecond or
// two).
class PassClock {
 public:
  PassClock() { clock_.start(); }
  void Poll(const QString& printed) {
    for (qsizetype end; (end = printed.indexOf('\n', scanned_)) >= 0; scanned_ = end + 1) {
      const QStringView line = QStringView(printed).mid(scanned_, end - scanned_).trimmed();
      if (line == u"A.I. > NLP started.") {
        started_ = clock_.nsecsElapsed();
      } else if (line == u"A.I. > NLP finished." && started_ >= 0) {
        passes_ << (clock_.nsecsElapsed() - started_) / 1e6;
        started_ = -1;
      }
    }
  }
  const QVector<double>& Passes() const { return passes_; }

 private:
  QElapsedTimer clock_;
  qsizetype scanned_ = 0;
  qint64 started_ = -1;
  QVector<double> passes_;
};

// The first two figures (the first question with "?" and the first without) beside the others'.
void PrintFirstAndOthers(const char* what, const QVector<double>& times) {
  if (times.size() <= 2) return;
  QVector<double> others = times.mid(2);
  std::sort(others.begin(), others.end());
  auto at = [&others](double share) { return others[qMin(others.size() - 1, qsizetype(share * others.size()))]; };
  std::printf("  %s: first question %.1f ms, first without \"?\" %.1f ms; the other %lld: p50 %.1f ms, "
              "p99 %.1f ms, max %.1f ms\n",
              what, times[0], times[1], qlonglong(others.size()), at(0.5), at(0.99), others.last());
}

struct Starts {
  double first = 0;
  double second = 0;
};

bool FromBot(const QByteArray& line, const QByteArray& command, const QByteArray& target) {
  const QList<QByteArray> words = line.split(' ');
  return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(1) == command &&
         words.value(2).endsWith(target);
}

QString Status(qint64 pid, const char* field) {
  QFile file(QString("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return "?";
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(field)) return QString::fromLatin1(line.mid(qstrlen(field) + 1)).simplified();
  return "?";
}

// Starts the program and times it until the watcher sees it join #home.
std::optional<double> StartUntilJoined(const ProgramHome& home, int dbPort, Watcher& watcher,
                                       std::unique_ptr<MeridaneProcess>& program, const QString& scale) {
  QElapsedTimer clock;
  clock.start();
  program = std::make_unique<MeridaneProcess>(home, dbPort, scale);
  const auto joined = watcher.WaitFor([](const QByteArray& l) { return FromBot(l, "JOIN", "#home"); },
                                      kInstallWaitMs, program.get());
  if (!joined) {
    std::fprintf(stderr, "the bot never joined:\n%s\n", qPrintable(program->Errors()));
    return std::nullopt;
  }
  return clock.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int questions = 200;
  QList<int> sizes{100000};
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--questions") questions = args[i + 1].toInt();
    if (args[i] == "--rows") {
      sizes.clear();
      for (const QString& size : args[i + 1].split(',')) sizes << size.toInt();
    }
  }

  TestIrcServer irc;
  if (!irc.Start()) {
    std::fprintf(stderr, "ngircd: %s\n", qPrintable(irc.Error()));
    return 1;
  }
  Watcher watcher;
  if (!watcher.Connect(irc.Port(), "watcher")) return 1;
  watcher.Send("JOIN #home");
  // Online by itself at start, on the local server, no greeting dialog for new users.
  const QMap<int, QString> options{{1, "127.0.0.1"}, {2, kBotNick}, {3, "#home"},
                                   {4, QString::number(irc.Port())}, {23, "0"}, {26, "1"},
                                   {48, "1"}, {40, "0"}, {5, "boss"}};
  std::unique_ptr<MeridaneProcess> program;
  // Two starts in a fresh program folder, the first of which installs its private server.
  auto twoStarts = [&](const ProgramHome& home, int dbPort, const QString& scale) -> std::optional<Starts> {
    if (!ProgramRun::SetOptions(home.Path(), options)) return std::nullopt;
    const std::optional<double> first = StartUntilJoined(home, dbPort, watcher, program, scale);
    if (!first) return std::nullopt;
    program->Terminate();
    const std::optional<double> second = StartUntilJoined(home, dbPort, watcher, program, scale);
    if (!second) return std::nullopt;
    program->Terminate();
    return Starts{*first, *second};
  };

  std::optional<Starts> shrunk;
  {
    ProgramHome home;
    shrunk = twoStarts(home, FixtureSupport::FreeLoopbackPort(), "0.01");
    program.reset();
    if (!shrunk) return 1;
  }
  ProgramHome home;
  const int dbPort = FixtureSupport::FreeLoopbackPort();
  const std::optional<Starts> real = twoStarts(home, dbPort, "1");
  if (!real) return 1;
  std::printf("first start (empty program folder, private server installed): %.2f s\n"
              "  at time scale 0.01: %.2f s, so the start-up chain's fixed waits come to %.2f s\n",
              real->first, shrunk->first, (real->first - shrunk->first) / 0.99);
  std::printf("second start: %.2f s\n"
              "  at time scale 0.01: %.2f s, so the start-up chain's fixed waits come to %.2f s\n",
              real->second, shrunk->second, (real->second - shrunk->second) / 0.99);
  std::fflush(stdout);

  Paths::SetProgramFolder(home.Path());
  int taught = 0;
  for (const int rows : sizes) {
    if (!DbServer::IsAnswering()) DbServer::EnsureRunning(60000);
    const std::optional<QStringList> asked = Teach(rows - taught, questions);
    if (!asked) return 1;
    taught = rows;
    if (!StartUntilJoined(home, dbPort, watcher, program, "0.01")) return 1;
    // The join's own work (the channel's names and modes, the online users) is over before the
    // first question, as it is when a user speaks a moment after the bot has come in.
    watcher.WaitFor([](const QByteArray&) { return false; }, 1000, program.get());
    // Questions with "?" are looked for in interface_q, the others in interface_s: the two forms
    // alternate, a question first, so that both tables' copies are in use and the first of each form
    // after the start shows what a cold table would cost.
    QVector<double> replyMs;
    PassClock passes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < asked->size(); ++i) {
      const QString text = asked->at(i).toLower() + (i % 2 == 0 ? "?" : "");
      QElapsedTimer reply;
      reply.start();
      watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text.toUtf8());
      if (watcher.WaitFor([](const QByteArray& l) { return FromBot(l, "PRIVMSG", "watcher"); }, 10000,
                          program.get(), [&] { passes.Poll(program->Printed()); }))
        replyMs << reply.nsecsElapsed() / 1e6;
    }
    // The last pass's end may still be on its way.
    program->WaitUntil([&] { passes.Poll(program->Printed()); return passes.Passes().size() >= replyMs.size(); }, 2000);
    std::printf("%d rows: %lld of %lld questions answered in %.1f s; VmRSS %s, VmHWM %s\n", rows,
                qlonglong(replyMs.size()), qlonglong(asked->size()), clock.elapsed() / 1000.0,
                qPrintable(Status(program->Pid(), "VmRSS:")), qPrintable(Status(program->Pid(), "VmHWM:")));
    PrintFirstAndOthers("pass (\"NLP started.\" to \"NLP finished.\")", passes.Passes());
    PrintFirstAndOthers("reply (question sent to answer seen, time scale 0.01)", replyMs);
    std::fflush(stdout);
    program->Terminate();
  }
  Paths::SetProgramFolder({});
  return 0;
}
