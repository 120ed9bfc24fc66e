// The whole program, headless, on a real ngircd, as a user meets it. First the time from starting
// it in an empty program folder (its private server installed on the way) until it has joined its
// channel, the same for a second start, at the real time scale and at 0.01, where the start-up
// chain's fixed waits shrink a hundredfold, so that the difference is the waits (--no-starts leaves
// this out). Then, for each brain (a small vocabulary of everyday words, and a realistic one with a
// word of its own in each row: names, numbers, typos) and each size (100,000 and 1,000,000 rows
// unless --rows names others), the program is started over the brain at time scale 1 and asked, by
// many users, in private and on its channel (addressed by its nick): taught questions (known),
// near-misses of other taught questions, and unknown inputs of ordinary words that no row was
// taught; every input is said once in the whole run. For each program (--programs names several
// builds, started in turn, a round of questions each, so that they meet the machine alike) and
// case it prints the whole pass handler (from the NLP timer's tick until its handler returns, the
// unsolved-phrase save after "NLP finished." and the writes after the last console line included,
// as the program times it on standard error when MERIDANE_PASS_CLOCK is 1) and the processor time
// of its thread (which a busy machine disturbs far less), the console's pass ("NLP started." to
// "NLP finished.") and the reply (question sent to answer seen: the 300 ms tick and the 100 ms
// delivery timer plus the pass; timed on every third question, asked after a pause, since the bot
// paces its lines at one a second after a short burst), p50, p99 and the slowest, the first
// question after each start beside the others, and the program's resident memory.
//
// --trace-starts prints the console's lines of every start, each with the second it arrived at. Each
// figure comes with the machine's load averages at the time, since other work on it slows the waits.
//
//   build/bench/bench_real_program [--questions 60] [--rows 100000,1000000] [--rounds 2]
//                                  [--vocabulary small,realistic] [--programs a,b] [--no-starts]
//                                  [--trace-starts]

#include "bench/phrases.h"
#include "brain/interface_store.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/meridane_run.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* kBotNick = "MeridaneBench";
constexpr int kInstallWaitMs = 300000;
constexpr int kUsers = 12;
// Every so many questions one is asked after a pause in which the bot's paced lines are out.
constexpr int kReplyEvery = 3;
constexpr int kReplyPauseMs = 1500;

const QStringList kDaytimes = {"Night",  "Deep Night", "Early Morning", "Morning",
                               "Midday", "Afternoon",  "Evening"};
const QStringList kPersonalities = {"Wery Good", "Good", "Normal", "Bad", "Wery Bad"};
const QStringList kNames = QString(
    "JANIS KARLIS ANNA LIGA PETERIS MARTA EDGARS ILZE ROBERTS SANDRA TOMS INESE ARTURS DACE OSKARS "
    "LAURA KRISTAPS ZANE MARTINS AGNESE MIKUS SINTIJA RIHARDS EVIJA").split(' ');
// Everyday words that neither brain is taught: an unknown input is made of these.
const QStringList kUntaught = QString(
    "PIZZA WINDOW GARDEN KITCHEN PENCIL ORANGE BANANA TABLE CHAIR DOOR FLOWER RIVER MOUNTAIN FOREST "
    "OCEAN ISLAND BRIDGE STREET MARKET SHOP PRICE MONEY BANK LETTER PAPER CLOCK WATCH SHIRT SHOE "
    "JACKET HAT GLASS BOTTLE PLATE SPOON KNIFE FORK BREAD BUTTER CHEESE APPLE SUGAR SALT PEPPER "
    "SOUP CAKE EGG MILK JUICE WATER STONE SAND CLOUD WIND STORM THUNDER GUITAR PIANO DRUM SONG "
    "PAINT COLOR CIRCLE SQUARE NUMBER LESSON TEACHER STUDENT DOCTOR NURSE HOSPITAL TRAIN PLANE "
    "TICKET HOTEL ROOM KEY LAMP BED PILLOW BLANKET MIRROR GARAGE ROOF WALL FLOOR BASKET BUCKET").split(' ');

QRandomGenerator generator(20240601);

QString Quoted(const QString& text) {
  QString out = text;
  out.replace('\\', "\\\\").replace('\'', "\\'");
  return '\'' + out + '\'';
}

// A word of the row's own, told apart from every other row's by its number: a name with digits, a
// number, or a taught word with a typo and letters added.
QString OwnWord(int row) {
  QString letters;
  for (int n = row; n > 0 || letters.isEmpty(); n /= 26) letters += QChar('A' + n % 26);
  switch (row % 3) {
    case 0: return kNames[row % kNames.size()] + QString::number(row);
    case 1: return QString::number(100000 + row * 7);
    default: {
      QString word = BenchPhrases::Vocabulary()[row % BenchPhrases::Vocabulary().size()];
      if (word.size() > 2) word.remove(1, 1);
      return word + letters;
    }
  }
}

// A question of the brain: everyday words, with a word of its own in the realistic brain.
QString Question(bool realistic, int row) {
  QString question = BenchPhrases::Phrase(generator, 6);
  if (!realistic) return question;
  QStringList words = question.split(' ');
  words.insert(generator.bounded(int(words.size()) + 1), OwnWord(row));
  return words.join(' ');
}

// Three to six untaught words, never the same input twice in a run.
QString UnknownInput() {
  static QSet<QString> said;
  for (;;) {
    QStringList words;
    const int count = 3 + generator.bounded(4);
    for (int i = 0; i < count; ++i) words << kUntaught[generator.bounded(int(kUntaught.size()))];
    const QString input = words.join(' ');
    if (!said.contains(input)) {
      said.insert(input);
      return input;
    }
  }
}

// Adds rows to both interface tables through the server's own client, keys built after the last
// row, numbering the rows' own words from `first`; returns `keep` of the taught questions in their
// plain form, each also taught into the other table, so that the table the bot looks in holds it
// whichever form it is asked in. No question is returned twice over the run.
std::optional<QStringList> Teach(bool realistic, int first, int rows, int keep) {
  static QSet<QString> taken;
  QStringList sql{"USE telv;", "ALTER TABLE interface_q DISABLE KEYS;", "ALTER TABLE interface_s DISABLE KEYS;"};
  QStringList kept;
  QStringList keptTuples;
  constexpr int kBatch = 500;
  const QString columns =
      " (personality, daylight_time, category, question, answer, owner, date_learned, time_learned) VALUES ";
  const int every = std::max(1, rows / std::max(1, keep * 2));
  for (int done = 0; done < rows; done += kBatch) {
    const QString table = (done / kBatch) % 2 == 0 ? "interface_q" : "interface_s";
    QStringList tuples;
    for (int i = 0; i < kBatch && done + i < rows; ++i) {
      const QString question = Question(realistic, first + done + i);
      tuples << QString("(%1, %2, 'DEFAULT', %3, %4, 'BENCH', '2024.06.01', '12:00:00')")
                    .arg(Quoted(kPersonalities[generator.bounded(kPersonalities.size())]),
                         Quoted(kDaytimes[generator.bounded(kDaytimes.size())]),
                         Quoted(QuestionPattern(question)),
                         Quoted(StoredAnswer(BenchPhrases::Phrase(generator, 10) + ".")));
      if (kept.size() < keep && generator.bounded(every) == 0 && !taken.contains(question)) {
        kept << question;
        taken.insert(question);
        keptTuples << tuples.last();
      }
    }
    sql << "INSERT INTO " + table + columns + tuples.join(", ") + ";";
  }
  if (!keptTuples.isEmpty())
    for (const QString table : {"interface_q", "interface_s"})
      sql << "INSERT INTO " + table + columns + keptTuples.join(", ") + ";";
  sql << "ALTER TABLE interface_q ENABLE KEYS;" << "ALTER TABLE interface_s ENABLE KEYS;";
  const DbServer::DbResult result = DbServer::RunAdminSql(sql.join('\n'), 3600000);
  if (!result.ok) {
    std::fprintf(stderr, "filling the brain: %s\n", qPrintable(result.errorText));
    return std::nullopt;
  }
  return kept;
}

bool FromBot(const QByteArray& line, const QByteArray& command, const QByteArray& target) {
  const QList<QByteArray> words = line.split(' ');
  return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(1) == command &&
         words.value(2).endsWith(target);
}

// What the program says about each pass: the handler's time on standard error, the console's pass
// from "NLP started." to "NLP finished." on standard output, each line timed as it arrives.
class PassClock {
 public:
  PassClock() { clock_.start(); }
  void Poll(const MeridaneProcess& program) {
    const QString& printed = program.Printed();
    for (qsizetype end; (end = printed.indexOf('\n', scanned_)) >= 0; scanned_ = end + 1) {
      const QStringView line = QStringView(printed).mid(scanned_, end - scanned_).trimmed();
      if (line == u"A.I. > NLP started.") {
        started_ = clock_.nsecsElapsed();
      } else if (line == u"A.I. > NLP finished." && started_ >= 0) {
        console_ << (clock_.nsecsElapsed() - started_) / 1e6;
        started_ = -1;
      }
    }
    static const QRegularExpression handler(QStringLiteral("^NLP handler: (\\d+) us, processor (\\d+) us$"));
    const QString& errors = program.Errors();
    for (qsizetype end; (end = errors.indexOf('\n', errorsScanned_)) >= 0; errorsScanned_ = end + 1) {
      const QRegularExpressionMatch match = handler.match(errors.mid(errorsScanned_, end - errorsScanned_));
      if (match.hasMatch()) {
        handlers_ << match.captured(1).toDouble() / 1000;
        processor_ << match.captured(2).toDouble() / 1000;
      }
    }
  }
  qsizetype Handlers() const { return handlers_.size(); }
  qsizetype ConsolePasses() const { return console_.size(); }
  double LastHandler() const { return handlers_.isEmpty() ? -1 : handlers_.last(); }
  double LastProcessor() const { return processor_.isEmpty() ? -1 : processor_.last(); }
  double LastConsole() const { return console_.isEmpty() ? -1 : console_.last(); }

 private:
  QElapsedTimer clock_;
  qsizetype scanned_ = 0;
  qsizetype errorsScanned_ = 0;
  qint64 started_ = -1;
  QVector<double> console_;
  QVector<double> handlers_;
  QVector<double> processor_;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(share * values.size()))];
}

// Each measure of one case: p50, p99 and the slowest.
struct Figures {
  std::vector<double> handler, processor, console, reply;
  int unanswered = 0;
};

void PrintFigures(const char* what, const Figures& f) {
  auto row = [](const std::vector<double>& values) {
    if (values.empty()) return std::string(" -");
    char text[96];
    std::snprintf(text, sizeof text, "%6.1f %6.1f %6.1f", Percentile(values, 0.5), Percentile(values, 0.99),
                  *std::max_element(values.begin(), values.end()));
    return std::string(text);
  };
  std::printf("    %-17s %4zu | %s | %s | %s | %s |%4d\n", what, f.handler.size(), row(f.handler).c_str(),
              row(f.processor).c_str(), row(f.console).c_str(), row(f.reply).c_str(), f.unanswered);
}

QString Status(qint64 pid, const char* field) {
  QFile file(QString("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return "?";
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(field)) return QString::fromLatin1(line.mid(qstrlen(field) + 1)).simplified();
  return "?";
}

struct Starts {
  double first = 0;
  double second = 0;
};

// The machine's load averages over 1, 5 and 15 minutes.
QString Load() {
  QFile file("/proc/loadavg");
  if (!file.open(QIODevice::ReadOnly)) return "?";
  return "load " + QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

// Prints the console's lines of a start, each with the seconds from the start at which it arrived.
bool traceStarts = false;
// The program's own times of its start-up steps, on standard error, come in among them.
struct StartTrace {
  QElapsedTimer clock;
  qsizetype scanned = 0;
  qsizetype errorsScanned = 0;
  QStringList lines;
  void Poll(const MeridaneProcess& program) {
    const auto take = [this](const QString& text, qsizetype& from, bool all) {
      for (qsizetype end; (end = text.indexOf('\n', from)) >= 0; from = end + 1) {
        const QString line = text.mid(from, end - from);
        if (all || line.startsWith("Start-up "))
          lines << QString("%1 s  %2").arg(clock.elapsed() / 1000.0, 7, 'f', 2).arg(line);
      }
    };
    take(program.Printed(), scanned, true);
    take(program.Errors(), errorsScanned, false);
  }
  void Print(FILE* to) const {
    for (const QString& line : lines) std::fprintf(to, "    %s\n", qPrintable(line));
  }
};

// Starts the program and times it until the watcher sees it join #home.
std::optional<double> StartUntilJoined(const ProgramHome& home, int dbPort, TestIrcUser& watcher,
                                       std::unique_ptr<MeridaneProcess>& program, const QString& scale,
                                       const QString& binary = {}) {
  StartTrace trace;
  trace.clock.start();
  QMap<QString, QString> environment{{"MERIDANE_PASS_CLOCK", "1"}};
  program = std::make_unique<MeridaneProcess>(home, dbPort, scale, environment, binary);
  bool joined = false;
  program->WaitUntil([&] {
    trace.Poll(*program);
    joined = joined || watcher.TakeNext([](const QByteArray& l) { return FromBot(l, "JOIN", "#home"); });
    return joined;
  }, kInstallWaitMs);
  trace.Poll(*program);
  if (!joined) {
    std::fprintf(stderr, "the bot never joined; its console:\n");
    trace.Print(stderr);
    std::fprintf(stderr, "its standard error:\n%s\n", qPrintable(program->Errors()));
    return std::nullopt;
  }
  const double seconds = trace.clock.elapsed() / 1000.0;
  if (traceStarts) {
    std::printf("  start at time scale %s, joined after %.2f s; its console:\n", qPrintable(scale), seconds);
    trace.Print(stdout);
    std::fflush(stdout);
  }
  return seconds;
}

// Runs the work on a thread of its own while the users answer the server's pings: filling a brain
// of a million rows takes minutes on a loaded machine, longer than ngircd waits for a PONG before
// it drops a user, and a user gone would never see the bot join.
template <class Work>
auto WhileUsersStay(Work work) {
  std::future<decltype(work())> done = std::async(std::launch::async, work);
  // The users read their lines and answer pings as the events run.
  while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done.get();
}

// One case's inputs: the texts, and whether they are said on the channel.
struct Case {
  const char* name;
  bool onChannel;
  QStringList inputs;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int questions = 60;
  int rounds = 2;
  bool starts = true;
  QList<int> sizes{100000, 1000000};
  QStringList vocabularies{"small", "realistic"};
  QStringList programs{QString()};
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (args[i] == "--questions") questions = next.toInt(), ++i;
    else if (args[i] == "--rounds") rounds = std::max(1, next.toInt()), ++i;
    else if (args[i] == "--no-starts") starts = false;
    else if (args[i] == "--trace-starts") traceStarts = true;
    else if (args[i] == "--vocabulary") vocabularies = next.split(',', Qt::SkipEmptyParts), ++i;
    else if (args[i] == "--programs") programs = next.split(',', Qt::SkipEmptyParts), ++i;
    else if (args[i] == "--rows") {
      sizes.clear();
      for (const QString& size : next.split(',', Qt::SkipEmptyParts)) sizes << size.toInt();
      std::sort(sizes.begin(), sizes.end());
      ++i;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", qPrintable(args[i]));
      return 2;
    }
  }
  if (questions < rounds * 2 || programs.isEmpty() || vocabularies.isEmpty()) return 2;

  TestIrcServer irc;
  if (!irc.Start()) {
    std::fprintf(stderr, "ngircd: %s\n", qPrintable(irc.Error()));
    return 1;
  }
  std::vector<std::unique_ptr<TestIrcUser>> users;
  for (int i = 0; i < kUsers; ++i) {
    users.push_back(std::make_unique<TestIrcUser>());
    if (!users.back()->Connect(irc, "watcher" + QByteArray::number(i))) return 1;
    users.back()->Send("JOIN #home");
  }
  TestIrcUser& watcher = *users.front();
  // Online by itself at start, on the local server, no greeting dialog for new users, no typing
  // pause before an answer (it grows with the answer's length).
  const QMap<int, QString> options{{1, "127.0.0.1"}, {2, kBotNick}, {3, "#home"},
                                   {4, QString::number(irc.Port())}, {23, "0"}, {26, "1"},
                                   {48, "1"}, {40, "0"}, {5, "boss"}, {28, "0"}};
  std::unique_ptr<MeridaneProcess> program;
  // Two starts in a fresh program folder, the first of which installs its private server.
  auto twoStarts = [&](const ProgramHome& home, int dbPort, const QString& scale) -> std::optional<Starts> {
    if (!ProgramRun::SetOptions(home.Path(), options)) return std::nullopt;
    const std::optional<double> first = StartUntilJoined(home, dbPort, watcher, program, scale, programs.first());
    if (!first) return std::nullopt;
    program->Terminate();
    const std::optional<double> second = StartUntilJoined(home, dbPort, watcher, program, scale, programs.first());
    if (!second) return std::nullopt;
    program->Terminate();
    return Starts{*first, *second};
  };

  for (const QString& vocabulary : vocabularies) {
    const bool realistic = vocabulary == "realistic";
    ProgramHome home;
    const int dbPort = FixtureSupport::FreeLoopbackPort();
    if (starts && vocabulary == vocabularies.first()) {
      std::optional<Starts> shrunk;
      {
        ProgramHome shrunkHome;
        shrunk = twoStarts(shrunkHome, FixtureSupport::FreeLoopbackPort(), "0.01");
        program.reset();
        if (!shrunk) return 1;
      }
      const std::optional<Starts> real = twoStarts(home, dbPort, "1");
      if (!real) return 1;
      std::printf("%s\nfirst start (empty program folder, private server installed): %.2f s\n"
                  "  at time scale 0.01: %.2f s, so the start-up chain's fixed waits come to %.2f s\n",
                  qPrintable(Load()), real->first, shrunk->first, (real->first - shrunk->first) / 0.99);
      std::printf("second start: %.2f s\n"
                  "  at time scale 0.01: %.2f s, so the start-up chain's fixed waits come to %.2f s\n",
                  real->second, shrunk->second, (real->second - shrunk->second) / 0.99);
    } else {
      // The private server is installed by a first start at the shrunk time scale.
      if (!ProgramRun::SetOptions(home.Path(), options)) return 1;
      if (!StartUntilJoined(home, dbPort, watcher, program, "0.01", programs.first())) return 1;
      program->Terminate();
    }
    std::fflush(stdout);

    Paths::SetProgramFolder(home.Path());
    int taught = 0;
    for (const int rows : sizes) {
      if (!DbServer::IsAnswering()) DbServer::EnsureRunning(60000);
      // Known questions and those the near-misses are made of, for every program and round.
      const int perProgram = questions * 2 * 2;
      const std::optional<QStringList> kept = WhileUsersStay([&] {
        return Teach(realistic, taught, rows - taught, perProgram * int(programs.size()));
      });
      if (!kept) return 1;
      taught = rows;
      std::printf("\n%s vocabulary, %d rows (%s); per case: passes | whole handler p50 p99 max | its processor "
                  "time | console pass (\"NLP started.\" to \"NLP finished.\") | reply, every %dth question, "
                  "after a pause (ms) | unanswered\n", qPrintable(vocabulary), rows, qPrintable(Load()), kReplyEvery);
      std::vector<std::map<QString, Figures>> figures(programs.size());
      std::vector<QString> memory(programs.size());
      std::vector<QStringList> joins(programs.size());
      // The first question after each start: its whole handler and its processor time.
      std::vector<std::vector<std::pair<double, double>>> firstHandlers(programs.size());
      qsizetype next = 0;
      for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < programs.size(); ++p) {
          const int share = questions / rounds;
          // Known questions, private and channel; near-misses of other taught ones; unknown inputs.
          std::vector<Case> cases{{"known private", false, {}}, {"known channel", true, {}},
                                  {"near-miss private", false, {}}, {"near-miss channel", true, {}},
                                  {"unknown private", false, {}}, {"unknown channel", true, {}}};
          for (int i = 0; i < share && next + 4 <= kept->size(); ++i) {
            cases[0].inputs << kept->at(next++);
            cases[1].inputs << kept->at(next++);
            cases[2].inputs << BenchPhrases::NearMiss(kept->at(next++), BenchPhrases::NearMissKind(i % 4), generator);
            cases[3].inputs << BenchPhrases::NearMiss(kept->at(next++), BenchPhrases::NearMissKind((i + 1) % 4), generator);
            cases[4].inputs << UnknownInput();
            cases[5].inputs << UnknownInput();
          }
          const std::optional<double> joined = StartUntilJoined(home, dbPort, watcher, program, "1", programs[p]);
          if (!joined) return 1;
          joins[p] << QString("%1 s (%2)").arg(*joined, 0, 'f', 2).arg(Load());
          // The join's own work (the channel's names and modes, the online users) is over before the
          // first question, as it is when a user speaks a moment after the bot has come in.
          program->WaitUntil([] { return false; }, 1500);
          PassClock clock;
          clock.Poll(*program);
          int asked = 0;
          for (int i = 0; i < share; ++i) {
            for (Case& c : cases) {
              if (i >= c.inputs.size()) continue;
              TestIrcUser& user = *users[asked % kUsers];
              // Questions with "?" are looked for in interface_q, the others in interface_s.
              const QString text = c.inputs[i].toLower() + (asked % 2 == 0 ? "?" : "");
              const QByteArray target = c.onChannel ? QByteArray("#home") : user.Nick().toUtf8();
              const QByteArray said = c.onChannel ? QByteArray(kBotNick) + ": " + text.toUtf8() : text.toUtf8();
              const qsizetype handlersBefore = clock.Handlers();
              // The bot sends a few lines at once and then one a second: a reply is timed after a
              // pause, as a user meets it who is not one of many asking at once.
              const bool probe = (asked + asked / int(cases.size())) % kReplyEvery == 0;
              if (probe) program->WaitUntil([] { return false; }, kReplyPauseMs);
              for (auto& other : users) other->SkipArrived();
              QElapsedTimer reply;
              reply.start();
              user.Send("PRIVMSG " + (c.onChannel ? QByteArray("#home") : QByteArray(kBotNick)) + " :" + said);
              std::optional<double> replyMs;
              QElapsedTimer afterPass;
              const bool done = program->WaitUntil([&] {
                if (!replyMs && user.TakeNext([&](const QByteArray& l) { return FromBot(l, "PRIVMSG", target); }))
                  replyMs = reply.nsecsElapsed() / 1e6;
                clock.Poll(*program);
                if (clock.Handlers() > handlersBefore && !afterPass.isValid()) afterPass.start();
                // A pass that sends nothing is given a second for its answer.
                return clock.Handlers() > handlersBefore && (replyMs || afterPass.elapsed() > 1000);
              }, 15000);
              ++asked;
              if (!done) {
                std::fprintf(stderr, "no pass for \"%s\"\n", qPrintable(text));
                continue;
              }
              Figures& f = figures[p][c.name];
              if (asked == 1) {
                firstHandlers[p].push_back({clock.LastHandler(), clock.LastProcessor()});
              } else {
                f.handler.push_back(clock.LastHandler());
                f.processor.push_back(clock.LastProcessor());
                f.console.push_back(clock.LastConsole());
              }
              if (!replyMs)
                ++f.unanswered;
              else if (probe)
                f.reply.push_back(*replyMs);
            }
          }
          memory[p] = "VmRSS " + Status(program->Pid(), "VmRSS:") + ", VmHWM " + Status(program->Pid(), "VmHWM:") +
                      " (" + Load() + ")";
          program->Terminate();
        }
      }
      for (int p = 0; p < programs.size(); ++p) {
        std::printf("  program %s: %s\n", programs[p].isEmpty() ? "build/bin/Meridane" : qPrintable(programs[p]),
                    qPrintable(memory[p]));
        std::printf("    start to joined: %s\n", qPrintable(joins[p].join(", ")));
        Figures all;
        for (const auto& [name, f] : figures[p]) {
          PrintFigures(qPrintable(name), f);
          all.handler.insert(all.handler.end(), f.handler.begin(), f.handler.end());
          all.console.insert(all.console.end(), f.console.begin(), f.console.end());
          all.processor.insert(all.processor.end(), f.processor.begin(), f.processor.end());
          all.reply.insert(all.reply.end(), f.reply.begin(), f.reply.end());
          all.unanswered += f.unanswered;
        }
        PrintFigures("all", all);
        std::printf("    first question after each start (handler, processor): ");
        for (const auto& [ms, processorMs] : firstHandlers[p]) std::printf("%.1f ms, %.1f ms; ", ms, processorMs);
        std::printf("(%s)\n", qPrintable(Load()));
      }
      std::fflush(stdout);
    }
    Paths::SetProgramFolder({});
  }
  return 0;
}
