// The whole dialogue pass, as the console shows it from "NLP started." to "NLP finished.": the
// engine the program runs (its pass assembled as at start-up, its IRC link on a real ngircd, its
// answers delivered) on the bench's private server, over a brain of taught rows in both interface
// tables (100,000 and 1,000,000 unless --rows names other sizes).
//
// For each size the engine runs in a process of its own, started after the rows were taught, as the
// program is started over a brain, reading at start what the program reads before it goes online:
// its first pass (a known question, in private) is reported beside the rest. Then, in private and
// on the channel, known questions (taught rows, asked with and without "?", so both tables are
// searched), unknown inputs (words of letters no stored word holds) and near-misses (a taught
// question with one letter dropped or changed, one word replaced or two swapped): per case the
// median, 99th percentile and slowest pass, and the statements and round trips each pass costs,
// counted by the server itself, so that any build of the engine is measured alike. A round trip is
// one request the server answers: every statement executed, every prepare and every reset; a close
// has no answer. The syncs of the Aria log that the pass's writes cost are counted beside them.
// Users on the channel and the online users table are as the IRC layer keeps them; every input is
// said once, by one of many users, so the bot never takes one for a user repeating himself.
// --starts N starts the engine N times per size (the later starts ask only a few known questions)
// to show more than one first pass. --trace prints the console lines of each case's median and
// slowest pass, each with the time it was written.
//
//   build/bench/bench_whole_pass [--rows 100000,1000000] [--passes 200] [--users 24] [--starts 3]
//                                [--trace]

#include "bench/irc_bench_support.h"
#include "bench/phrases.h"
#include "brain/brain_copies.h"
#include "brain/interface_store.h"
#include "brain/question_index.h"
#include "console/pass_assembly.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/channel_guard.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "platform/db_server.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "tests/fixtures/event_wait.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/mariadb_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QByteArray kBot = "MeridaneBOT";
const QString kChannel = "#home";
constexpr const char* kPasswordVariable = "MERIDANE_BENCH_DB_PASSWORD";
// The passes of a later start: its first, then these known questions.
constexpr int kLaterStartPasses = 10;

const QStringList kDaytimes = {"Night", "Deep Night", "Early Morning", "Morning", "Midday", "Afternoon", "Evening"};
const QStringList kPersonalities = {"Wery Good", "Good", "Normal", "Bad", "Wery Bad"};

struct Options {
  QList<int> sizes{100000, 1000000};
  int passes = 200;
  int users = 24;
  int starts = 3;
  bool trace = false;
  // The engine's own process.
  bool engine = false;
  bool laterStart = false;
  int rows = 0;
  int dbPort = 0;
  QString dbFolder;
  QString inputs;
};

std::optional<Options> ReadOptions(const QStringList& args) {
  Options options;
  auto number = [&](int& i, int& into, int least) {
    bool ok = false;
    into = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
    return ok && into >= least;
  };
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    bool ok = true;
    if (arg == "--rows" && i + 1 < args.size()) {
      options.sizes.clear();
      for (const QString& size : args[++i].split(',', Qt::SkipEmptyParts)) {
        const int rows = size.toInt(&ok);
        if (!ok || rows < 1000) return std::nullopt;
        options.sizes << rows;
      }
      std::sort(options.sizes.begin(), options.sizes.end());
      ok = !options.sizes.isEmpty();
    } else if (arg == "--passes") {
      ok = number(i, options.passes, 10);
    } else if (arg == "--users") {
      ok = number(i, options.users, 2);
    } else if (arg == "--starts") {
      ok = number(i, options.starts, 1);
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--engine") {
      options.engine = true;
    } else if (arg == "--later-start") {
      options.laterStart = true;
    } else if (arg == "--size") {
      ok = number(i, options.rows, 1);
    } else if (arg == "--db-port") {
      ok = number(i, options.dbPort, 1);
    } else if (arg == "--db-folder" && i + 1 < args.size()) {
      options.dbFolder = args[++i];
    } else if (arg == "--inputs" && i + 1 < args.size()) {
      options.inputs = args[++i];
    } else {
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  return options;
}

// ---- the inputs ----

// What one engine process asks, in its order of classes; every text is said once in the whole run.
struct Inputs {
  QStringList known;      // taught questions, plain
  QStringList nearMiss;   // near-misses of other taught questions
  QStringList unknown;    // words of letters no stored word holds
  QStringList greetings;  // each user's first line, not measured
};

bool WriteInputs(const Inputs& inputs, const QString& file) {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  auto put = [&](const char* kind, const QStringList& texts) {
    for (const QString& text : texts) out.write(QByteArray(kind) + '\t' + text.toUtf8() + '\n');
  };
  put("known", inputs.known);
  put("near", inputs.nearMiss);
  put("unknown", inputs.unknown);
  put("greeting", inputs.greetings);
  return out.error() == QFile::NoError;
}

std::optional<Inputs> ReadInputs(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  Inputs inputs;
  for (const QByteArray& line : in.readAll().split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0) continue;
    const QByteArray kind = line.left(tab);
    const QString text = QString::fromUtf8(line.mid(tab + 1));
    if (kind == "known") inputs.known << text;
    if (kind == "near") inputs.nearMiss << text;
    if (kind == "unknown") inputs.unknown << text;
    if (kind == "greeting") inputs.greetings << text;
  }
  return inputs;
}

QString Quoted(const QString& text) {
  QString out = text;
  out.replace('\\', "\\\\").replace('\'', "\\'");
  return '\'' + out + '\'';
}

// Adds rows to both interface tables through the server's own client (the fastest way in), the
// keys built after the last row; returns `keep` of the taught questions in their plain form, each
// also taught into the other table, so that the table the engine looks in holds it whichever form
// it is asked in. No question is returned twice over the whole run.
std::optional<QStringList> Teach(QRandomGenerator& generator, int rows, int keep) {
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
      const QString question = BenchPhrases::Phrase(generator, 6);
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
    std::fprintf(stderr, "teaching the rows: %s\n", qPrintable(result.errorText));
    return std::nullopt;
  }
  if (kept.size() < keep) {
    std::fprintf(stderr, "only %lld questions could be kept to ask\n", static_cast<long long>(kept.size()));
    return std::nullopt;
  }
  return kept;
}

// ---- the server's counters ----

const QStringList kCounterNames = {
    "Questions",     "Com_stmt_prepare", "Com_stmt_execute", "Com_stmt_reset",  "Com_stmt_close",
    "Com_stmt_fetch", "Com_admin_commands", "Com_select",     "Com_insert",      "Com_update",
    "Com_delete",    "Com_replace",      "Com_checksum",     "Com_lock_tables", "Com_unlock_tables",
    "Aria_transaction_log_syncs"};

using Counters = std::map<QString, qint64>;

Counters Minus(const Counters& after, const Counters& before) {
  Counters difference;
  for (const auto& [name, value] : after) difference[name] = value - before.at(name);
  return difference;
}

// The server's status counters read from a connection of their own. Statements are counted by
// "Questions" (each text statement and each execution of a prepared one); its prepares, resets and
// fetches are requests of their own. The reading itself is a statement; it is taken off.
class ServerCounters {
 public:
  explicit ServerCounters(QSqlDatabase db) : db_(std::move(db)) {
    const Counters first = ReadRaw();
    own_ = Minus(ReadRaw(), first);
  }
  Counters Read() { return ReadRaw(); }
  // The counters a pass moved: between two readings, less the second reading.
  Counters Between(const Counters& before, const Counters& after) const {
    Counters moved = Minus(after, before);
    for (auto& [name, value] : moved) value -= own_.at(name);
    return moved;
  }
  QSqlDatabase& Db() { return db_; }

 private:
  Counters ReadRaw() {
    Counters counters;
    for (const QString& name : kCounterNames) counters[name] = 0;
    QSqlQuery query(db_);
    query.exec("SHOW GLOBAL STATUS WHERE Variable_name IN ('" + kCounterNames.join("','") + "')");
    while (query.next()) counters[query.value(0).toString()] = query.value(1).toLongLong();
    return counters;
  }
  QSqlDatabase db_;
  Counters own_;
};

qint64 Statements(const Counters& c) { return c.at("Questions"); }
qint64 RoundTrips(const Counters& c) {
  return c.at("Questions") + c.at("Com_stmt_prepare") + c.at("Com_stmt_reset") + c.at("Com_stmt_fetch") +
         c.at("Com_admin_commands");
}

// ---- the engine's process ----

// The processor time of the calling thread: what the engine itself spends, without its waits for
// the server and the disk.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct PassFigures {
  double consoleMs = 0;  // "NLP started." to "NLP finished."
  double handlerMs = 0;  // the whole NLPtimer handler, the close after "NLP finished." included
  double cpuMs = 0;      // the processor time the engine's thread spent in the handler
  Counters moved;
  int copyReads = 0;
  bool found = false;
  bool completed = false;
  // The console's lines of the pass, each with the time it was written (ms from the pass's start).
  std::vector<std::pair<double, QString>> lines;
};

double Percentile(std::vector<double> values, double share);

class Engine {
 public:
  explicit Engine(const Options& options) : options_(options) {}

  bool Start() {
    Paths::SetProgramFolder(options_.dbFolder);
    const QString password = qEnvironmentVariable(kPasswordVariable);
    counters_ = std::make_unique<ServerCounters>(
        DbServer::OpenAppConnection("bench-counters", options_.dbPort, password));
    if (!counters_->Db().isOpen()) {
      std::fprintf(stderr, "the bench's connection: %s\n", qPrintable(counters_->Db().lastError().text()));
      return false;
    }
    if (!irc_.Start()) {
      std::fprintf(stderr, "ngircd: %s\n", qPrintable(irc_.Error()));
      return false;
    }
    // The program empties the online users before its bot goes online.
    QSqlQuery(counters_->Db()).exec("DELETE FROM users_online");

    QElapsedTimer clock;
    clock.start();
    const QSqlDatabase brain = DbServer::OpenAppConnection("telv", options_.dbPort, password);
    if (!brain.isOpen()) {
      std::fprintf(stderr, "the brain link: %s\n", qPrintable(brain.lastError().text()));
      return false;
    }
    core_.db.SetDatabase(brain);
    core_.DbReady = true;
    linkMs_ = clock.nsecsElapsed() / 1e6;
    // What start-up step 1 reads once the link is ready, before the bot goes online.
    clock.restart();
    ReadBrainCopies(core_.db);
    ReadBadContentCopy(core_);
    copiesMs_ = clock.nsecsElapsed() / 1e6;

    // The NLPtimer handler is called by the bench, under its watch, not by the timer.
    IrcBench::WireBot(core_, client_, irc_, QString::fromLatin1(kBot), kChannel);
    core_.log.SetEchoSink([this](const QString& line) {
      if (!passClock_.isValid()) return;
      const qint64 now = passClock_.nsecsElapsed();
      if (line == QLatin1String("A.I. > NLP started.")) startedNs_ = now;
      if (line == QLatin1String("A.I. > NLP finished.")) finishedNs_ = now;
      if (trace_) trace_->emplace_back(now / 1e6, line);
    });
    ConnectToServer(core_, true);
    if (!ProcessEventsUntil([&] { return core_.log.Lines().contains("A.I. > Channel: " + kChannel + " joined."); })) {
      std::fprintf(stderr, "the bot did not join %s\n", qPrintable(kChannel));
      return false;
    }
    for (int i = 0; i < options_.users; ++i) {
      users_.push_back(std::make_unique<IrcBench::User>());
      if (!users_.back()->Connect(irc_, "benchuser" + QByteArray::number(i))) {
        std::fprintf(stderr, "user %d could not register\n", i);
        return false;
      }
      users_.back()->Send("JOIN " + kChannel.toUtf8());
    }
    // Joined as the bot sees it: a row of users_online for each user.
    const bool joined = ProcessEventsUntil([&] {
      QSqlQuery count(counters_->Db());
      count.exec("SELECT COUNT(*) FROM users_online WHERE channel = '" + kChannel + "'");
      return count.next() && count.value(0).toInt() >= options_.users;
    });
    if (!joined) std::fprintf(stderr, "the bot did not see every user join\n");
    return joined;
  }

  void Stop() {
    client_.Disconnect();
    core_.irc = nullptr;
    core_.db.SetDatabase(QSqlDatabase());
  }

  double LinkMs() const { return linkMs_; }
  double CopiesMs() const { return copiesMs_; }

  // The bot's lines the users have had so far: each private line once, each channel line once.
  int BotLinesSeen() const {
    int lines = users_.front()->MessagesTo(kChannel);
    for (const auto& user : users_) lines += user->MessagesTo(user->Nick());
    return lines;
  }
  // Waits until the bot has sent nothing for a moment: the answers of the last passes are out.
  void WaitForQuiet() {
    int seen = BotLinesSeen();
    QElapsedTimer quiet;
    quiet.start();
    ProcessEventsUntil([&] {
      if (BotLinesSeen() != seen) {
        seen = BotLinesSeen();
        quiet.restart();
      }
      return quiet.elapsed() >= 300;
    }, 30000);
  }

  // One input from the user, in private or on the channel, through the engine's intake, then one
  // pass under the watch and the answer's delivery.
  std::optional<PassFigures> Pass(int userNumber, bool onChannel, const QString& text) {
    IrcBench::User& user = *users_[userNumber % users_.size()];
    user.Send("PRIVMSG " + (onChannel ? kChannel.toUtf8() : kBot) + " :" + text.toUtf8());
    if (!ProcessEventsUntil([&] { return !core_.state.InputQueue.isEmpty(); }, 10000)) {
      std::fprintf(stderr, "the input \"%s\" never reached the queue\n", qPrintable(text));
      return std::nullopt;
    }
    core_.timers.NLPtimer.stop();

    PassFigures figures;
    const int copyReads = QuestionIndex::TableReads();
    startedNs_ = finishedNs_ = -1;
    const Counters before = counters_->Read();
    if (options_.trace) trace_ = &figures.lines;
    const double cpuBefore = ThreadCpuMs();
    passClock_.start();
    NLPtimerTick(core_);
    const qint64 endNs = passClock_.nsecsElapsed();
    figures.cpuMs = ThreadCpuMs() - cpuBefore;
    passClock_.invalidate();
    trace_ = nullptr;
    const Counters after = counters_->Read();
    figures.moved = counters_->Between(before, after);
    figures.copyReads = QuestionIndex::TableReads() - copyReads;
    figures.handlerMs = endNs / 1e6;
    // A pass cut short by a failure never says "NLP finished.": its handler's time stands for it.
    figures.completed = startedNs_ >= 0 && finishedNs_ >= startedNs_;
    figures.consoleMs = figures.completed ? (finishedNs_ - startedNs_) / 1e6 : figures.handlerMs;
    figures.found = core_.state.Answered == 1 && core_.state.MatchedFromDatabase;
    core_.log.TakeLines();

    // The answer goes out before the next input, as it does between a user's lines.
    const bool delivered = ProcessEventsUntil([&] {
      return core_.state.InputQueue.isEmpty() && core_.state.MmasQueue.isEmpty() &&
             !core_.timers.MultiLineAnswering.isActive() && !core_.timers.MMASStarter.isActive() &&
             !LineBeingTyped(core_);
    }, 30000);
    if (!delivered) std::fprintf(stderr, "an answer was still on its way after 30 s\n");
    return figures;
  }

  // What one wait costs on this machine now: a statement that asks the server nothing (through the
  // component, as every statement of a pass goes) and a synced write to a file beside the server's
  // data (each change of a pass ends in a sync of the server's log). A pass is some twenty of the
  // one and a few of the other, so its time moves with them.
  struct Waits {
    double statement10 = 0, statement50 = 0, statement90 = 0;
    double sync50 = 0;
  };
  Waits MachineWaits() {
    Waits waits;
    std::vector<double> statements;
    for (int i = 0; i < 500; ++i) {
      QElapsedTimer timer;
      timer.start();
      core_.db.Open("SELECT 1 AS one");
      statements.push_back(timer.nsecsElapsed() / 1000.0);
    }
    waits.statement10 = Percentile(statements, 0.1);
    waits.statement50 = Percentile(statements, 0.5);
    waits.statement90 = Percentile(statements, 0.9);
    QFile file(QDir(Paths::MySqlDataDir()).filePath("bench_sync_probe"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::vector<double> syncs;
      for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        file.write(QByteArray(512, 'x'));
        file.flush();
        ::fdatasync(file.handle());
        syncs.push_back(timer.nsecsElapsed() / 1000.0);
      }
      file.remove();
      waits.sync50 = Percentile(syncs, 0.5);
    }
    return waits;
  }

  double ResidentMiB(const char* field) const {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
  }

 private:
  const Options& options_;
  TestIrcServer irc_;
  Core core_;
  IrcClient client_;
  std::unique_ptr<ServerCounters> counters_;
  std::vector<std::unique_ptr<IrcBench::User>> users_;
  QElapsedTimer passClock_;
  qint64 startedNs_ = -1;
  qint64 finishedNs_ = -1;
  std::vector<std::pair<double, QString>>* trace_ = nullptr;
  double linkMs_ = 0;
  double copiesMs_ = 0;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(values.size() * share))];
}

struct Case {
  const char* input;
  bool onChannel;
  std::vector<PassFigures> passes;
  int linesOut = 0;  // the bot's lines the users got for the case's inputs
};

void PrintCase(const Case& c) {
  std::vector<double> console;
  std::vector<double> handler;
  std::vector<double> cpu;
  Counters sum;
  for (const QString& name : kCounterNames) sum[name] = 0;
  qint64 fewest = -1, most = 0, fewestTrips = -1, mostTrips = 0;
  int found = 0, copyReads = 0, cutShort = 0;
  for (const PassFigures& pass : c.passes) {
    console.push_back(pass.consoleMs);
    handler.push_back(pass.handlerMs);
    cpu.push_back(pass.cpuMs);
    for (const auto& [name, value] : pass.moved) sum[name] += value;
    const qint64 statements = Statements(pass.moved), trips = RoundTrips(pass.moved);
    fewest = fewest < 0 ? statements : std::min(fewest, statements);
    most = std::max(most, statements);
    fewestTrips = fewestTrips < 0 ? trips : std::min(fewestTrips, trips);
    mostTrips = std::max(mostTrips, trips);
    found += pass.found;
    copyReads += pass.copyReads;
    cutShort += !pass.completed;
  }
  if (cutShort > 0) std::printf("  (%d of the next passes were cut short by a failure; see above)\n", cutShort);
  const double n = std::max<size_t>(1, c.passes.size());
  std::printf("  %-9s %-7s %5zu %5d %5d  %7.2f %7.2f %7.2f  %7.2f %7.2f  %6.1f (%3lld-%3lld)  %6.1f (%3lld-%3lld)  %d\n",
              c.input, c.onChannel ? "channel" : "private", c.passes.size(), found, c.linesOut, Percentile(console, 0.5),
              Percentile(console, 0.99), Percentile(console, 1.0), Percentile(handler, 0.5), Percentile(cpu, 0.5),
              Statements(sum) / n,
              static_cast<long long>(fewest), static_cast<long long>(most), RoundTrips(sum) / n,
              static_cast<long long>(fewestTrips), static_cast<long long>(mostTrips), copyReads);
}

void PrintBreakdown(const Case& c) {
  Counters sum;
  for (const QString& name : kCounterNames) sum[name] = 0;
  for (const PassFigures& pass : c.passes)
    for (const auto& [name, value] : pass.moved) sum[name] += value;
  const double n = std::max<size_t>(1, c.passes.size());
  auto per = [&](const char* name) { return sum.at(name) / n; };
  std::printf("  %-9s %-7s prepare %5.1f  execute %5.1f  reset %5.1f  close %5.1f  text %5.1f  |  select %5.1f  "
              "insert %4.1f  update %4.1f  delete %4.1f  replace %4.1f  checksum %4.1f  lock %4.1f  |  log syncs %4.1f\n",
              c.input, c.onChannel ? "channel" : "private", per("Com_stmt_prepare"), per("Com_stmt_execute"),
              per("Com_stmt_reset"), per("Com_stmt_close"), per("Questions") - per("Com_stmt_execute"),
              per("Com_select"), per("Com_insert"), per("Com_update"), per("Com_delete"), per("Com_replace"),
              per("Com_checksum"), per("Com_lock_tables"), per("Aria_transaction_log_syncs"));
}

void PrintFirstPass(const PassFigures& first, const std::vector<PassFigures>& rest, double linkMs,
                    double copiesMs) {
  std::vector<double> restMs;
  int restCopyReads = 0;
  for (const PassFigures& pass : rest) {
    restMs.push_back(pass.consoleMs);
    restCopyReads += pass.copyReads;
  }
  std::printf("  first pass after the start (known, private): %.2f ms (whole handler %.2f ms), %lld statements, "
              "%lld round trips, %d copy reads; the next %zu known in private: p50 %.2f ms, slowest %.2f ms, "
              "%d copy reads; brain link opened in %.1f ms, the start-up's reads of the brain's copies %.1f ms\n",
              first.consoleMs, first.handlerMs, static_cast<long long>(Statements(first.moved)),
              static_cast<long long>(RoundTrips(first.moved)), first.copyReads, rest.size(),
              Percentile(restMs, 0.5), Percentile(restMs, 1.0), restCopyReads, linkMs, copiesMs);
}

QString WithForm(const QString& text, int number) { return number % 2 == 0 ? text.toLower() + "?" : text.toLower(); }

int RunEngine(const Options& options) {
  const std::optional<Inputs> inputs = ReadInputs(options.inputs);
  if (!inputs || inputs->known.isEmpty()) {
    std::fprintf(stderr, "no inputs in %s\n", qPrintable(options.inputs));
    return 1;
  }
  Engine engine(options);
  if (!engine.Start()) {
    engine.Stop();
    return 1;
  }
  int user = 0;
  int known = 0;
  int said = 0;
  auto pass = [&](bool onChannel, const QString& text) {
    return engine.Pass(user++, onChannel, WithForm(text, said++));
  };

  // The first input after the start, then a few more known questions in private.
  const std::optional<PassFigures> first = pass(false, inputs->known.value(known++));
  if (!first) return 1;
  std::vector<PassFigures> next;
  for (int i = 0; i < kLaterStartPasses; ++i) {
    const std::optional<PassFigures> figures = pass(false, inputs->known.value(known++));
    if (!figures) return 1;
    next.push_back(*figures);
  }
  PrintFirstPass(*first, next, engine.LinkMs(), engine.CopiesMs());
  if (options.laterStart) {
    engine.Stop();
    return 0;
  }

  // Each user's first line, so that no measured input is a stranger's first.
  for (const QString& greeting : inputs->greetings)
    if (!pass(false, greeting)) return 1;

  struct InputClass {
    const char* name;
    const QStringList& texts;
    int next;
  };
  InputClass classes[] = {{"known", inputs->known, known}, {"unknown", inputs->unknown, 0},
                          {"near-miss", inputs->nearMiss, 0}};
  std::vector<Case> cases;
  for (const bool onChannel : {false, true}) {
    for (InputClass& input : classes) {
      Case c{input.name, onChannel, {}};
      engine.WaitForQuiet();
      const int linesBefore = engine.BotLinesSeen();
      for (int i = 0; i < options.passes; ++i) {
        const QString text = input.texts.value(input.next++);
        if (text.isEmpty()) {
          std::fprintf(stderr, "the bench ran out of %s inputs\n", input.name);
          return 1;
        }
        const std::optional<PassFigures> figures = pass(onChannel, text);
        if (!figures) return 1;
        c.passes.push_back(*figures);
      }
      engine.WaitForQuiet();
      c.linesOut = engine.BotLinesSeen() - linesBefore;
      cases.push_back(std::move(c));
    }
  }
  std::printf("  input     where   passes found lines   p50 ms  p99 ms  max ms  handler  engine  statements/pass  "
              "round trips/pass  copy reads\n");
  std::printf("  (p50, p99, max: \"NLP started.\" to \"NLP finished.\"; handler: the whole NLPtimer handler, p50; "
              "engine: the processor time of the engine's thread in it, p50)\n");
  for (const Case& c : cases) PrintCase(c);
  std::printf("  per pass, on average (requests; the statements by kind):\n");
  for (const Case& c : cases) PrintBreakdown(c);
  if (options.trace) {
    for (const Case& c : cases) {
      if (c.passes.empty()) continue;
      std::vector<const PassFigures*> byTime;
      for (const PassFigures& pass : c.passes) byTime.push_back(&pass);
      std::sort(byTime.begin(), byTime.end(), [](auto a, auto b) { return a->handlerMs < b->handlerMs; });
      for (const auto& [which, pass] : {std::pair{"median", byTime[byTime.size() / 2]}, {"slowest", byTime.back()}}) {
        std::printf("  the %s %s pass %s, its console lines (ms from the handler's start):\n", which, c.input,
                    c.onChannel ? "on the channel" : "in private");
        for (const auto& [at, line] : pass->lines) std::printf("    %8.2f  %s\n", at, qPrintable(line));
      }
    }
  }
  std::printf("  resident memory of the engine's process: VmRSS %.1f MiB, VmHWM %.1f MiB\n",
              engine.ResidentMiB("VmRSS:"), engine.ResidentMiB("VmHWM:"));
  const Engine::Waits waits = engine.MachineWaits();
  std::printf("  the machine's waits after the passes: a bare statement p50 %.0f us (p10 %.0f, p90 %.0f), "
              "a synced file write p50 %.0f us\n",
              waits.statement50, waits.statement10, waits.statement90, waits.sync50);
  std::fflush(stdout);
  engine.Stop();
  return 0;
}

// ---- the bench's own process: the server, the rows, the engine's starts ----

int RunEngineProcess(const Options& options, TestDb& server, int rows, const Inputs& inputs, bool laterStart) {
  QTemporaryFile file(QDir::tempPath() + "/meridane-bench-inputs-XXXXXX");
  if (!file.open() || !WriteInputs(inputs, file.fileName())) {
    std::fprintf(stderr, "cannot write the inputs\n");
    return 1;
  }
  file.close();
  QProcess engine;
  engine.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kPasswordVariable, server.Password());
  // The answers' pacing and typing pauses shrink a hundredfold; the pass itself waits on nothing.
  environment.insert("MERIDANE_TIME_SCALE", "0.01");
  engine.setProcessEnvironment(environment);
  QStringList args{"--engine", "--size", QString::number(rows), "--passes", QString::number(options.passes),
                   "--users", QString::number(options.users), "--db-port", QString::number(server.Port()),
                   "--db-folder", server.ProgramFolder(), "--inputs", file.fileName()};
  if (laterStart) args << "--later-start";
  if (options.trace) args << "--trace";
  engine.start(QCoreApplication::applicationFilePath(), args);
  if (!engine.waitForStarted(30000)) return 1;
  engine.waitForFinished(-1);
  return engine.exitStatus() == QProcess::NormalExit ? engine.exitCode() : 1;
}

int RunBench(const Options& options) {
  TestDb& server = TestDb::Get();
  const DbServer::DbResult loaded =
      server.IsReady() ? server.LoadSqlFiles({"schema.sql", "system_messages.sql", "system_commands.sql",
                                              "system_parameters.sql"})
                       : DbServer::DbResult{false, -1, server.StartError()};
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(loaded.errorText));
    return 1;
  }
  QRandomGenerator generator(20240601);
  std::printf("whole dialogue pass (\"NLP started.\" to \"NLP finished.\"); %d passes per case, %d users on %s; "
              "times in ms; statements and round trips as the server counted them\n",
              options.passes, options.users, qPrintable(kChannel));
  std::fflush(stdout);
  int taught = 0;
  int said = 0;
  for (const int rows : options.sizes) {
    // Known questions: the later starts', the first start's and the cases'; then the questions
    // the near-misses are made of.
    const int knownCount = options.starts * (1 + kLaterStartPasses) + 2 * options.passes;
    const int nearCount = 2 * options.passes;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QStringList> asked = Teach(generator, rows - taught, knownCount + nearCount);
    if (!asked) return 1;
    taught = rows;
    std::printf("# %d rows taught (half in each interface table, and %d questions to ask in both) in %.1f s\n",
                rows, knownCount + nearCount, clock.elapsed() / 1000.0);
    std::fflush(stdout);

    int next = 0;
    auto take = [&](int count) {
      const QStringList taken = asked->mid(next, count);
      next += count;
      return taken;
    };
    for (int start = 0; start < options.starts; ++start) {
      const bool laterStart = start > 0;
      Inputs inputs;
      if (laterStart) {
        inputs.known = take(1 + kLaterStartPasses);
      } else {
        inputs.known = take(1 + kLaterStartPasses + 2 * options.passes);
        inputs.nearMiss = BenchPhrases::NearMisses(take(nearCount), generator);
        for (int i = 0; i < 2 * options.passes; ++i) inputs.unknown << BenchPhrases::UnknownPhrase(generator);
        for (int i = 0; i < options.users; ++i)
          inputs.greetings << QString("hello there number %1").arg(++said);
      }
      std::printf("rows %d, %s start of the engine:\n", rows, laterStart ? "a later" : "the first");
      std::fflush(stdout);
      if (RunEngineProcess(options, server, rows, inputs, laterStart) != 0) {
        std::fprintf(stderr, "the engine's run at %d rows failed\n", rows);
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  const std::optional<Options> options = ReadOptions(app.arguments());
  if (!options) {
    std::fprintf(stderr, "usage: %s [--rows 100000,1000000] [--passes 200] [--users 24] [--starts 3] [--trace]\n",
                 argv[0]);
    return 2;
  }
  if (options->engine) {
    AssembleDialoguePass();  // as the program does at start-up
    return RunEngine(*options);
  }
  const int status = RunBench(*options);
  FixtureSupport::RunProgramEndHooks();
  return status;
}
