// Floods against the bot on a real ngircd at real speed (no time scale): many nicks sending one
// CTCP VERSION each, and one user pasting a page of lines by private message, while another user
// asks a question.
//
//   build/bench/bench_irc_flood [CTCP nicks, default 300] [pasted lines, default 200] [runs, default 2]
//
// Two kinds of server, a fresh one for each run: one that passes every user's lines on at once (the
// paste arrives as a burst), and one with ngircd's own flood limits (the paste arrives at the pace
// the server allows its users).
// For each run it prints how long the other user waited for his answer, how many VERSION replies
// the nicks got between them, how many lines of the paste were answered, and whether the bot stayed
// on the server.

#include "bench/irc_bench_support.h"
#include "console/pass_assembly.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

using namespace IrcBench;

struct FloodFigures {
  qint64 answerMs = -1;
  int versions = 0;
  int pasteAnswers = 0;
  bool connected = false;
};

FloodFigures RunFlood(Core& core, IrcClient& client, const TestIrcServer& irc, int nicks, int lines, int run) {
  FloodFigures figures;
  QElapsedTimer clock;
  std::vector<std::unique_ptr<User>> senders;
  const QByteArray tag = "r" + QByteArray::number(run);
  for (int i = 0; i < nicks; ++i) {
    senders.push_back(std::make_unique<User>());
    senders.back()->SetClock(&clock);
    if (!senders.back()->Connect(irc, tag + "v" + QByteArray::number(i))) {
      std::fprintf(stderr, "nick %d could not register\n", i);
      return figures;
    }
  }
  User paster;
  User asker;
  paster.SetClock(&clock);
  asker.SetClock(&clock);
  if (!paster.Connect(irc, tag + "paster") || !asker.Connect(irc, tag + "asker")) return figures;

  clock.start();
  for (auto& sender : senders) sender->Send("PRIVMSG " + kBot + " :\x01VERSION\x01");
  for (int line = 1; line <= lines; ++line)
    paster.Send("PRIVMSG " + kBot + " :" + Topics()[line % Topics().size()].toLower() + " number " +
                QByteArray::number(line));
  asker.Send("PRIVMSG " + kBot + " :hi");
  const qint64 asked = clock.elapsed();
  ProcessEventsUntil([&] { return !asker.Answers().empty(); }, 600000);
  if (!asker.Answers().empty()) figures.answerMs = asker.Answers().front() - asked;
  // The replies and answers still on their way count as well.
  ProcessEventsUntil([] { return false; }, 5000);
  for (const auto& sender : senders) figures.versions += sender->Versions();
  figures.pasteAnswers = int(paster.Answers().size());
  figures.connected = client.IsConnected() && !core.log.Lines().contains("A.I. > IRC server disconnected.");
  return figures;
}

// One run on a server of its own: a paste still held back by the server's flood limits would
// otherwise go on into the next run.
int RunOnServer(bool floodLimits, int nicks, int lines, int run) {
  TestIrcServer irc;
  irc.KeepFloodLimits(floodLimits);
  Core core;
  IrcClient client;
  int status = 0;
  if (!Prepare(core, client, irc)) {
    status = 1;
  } else {
    const FloodFigures f = RunFlood(core, client, irc, nicks, lines, run);
    std::printf("  run %d: answer to the other user after %lld ms; VERSION replies %d of %d; paste lines "
                "answered %d of %d; bot still on the server: %s\n",
                run, static_cast<long long>(f.answerMs), f.versions, nicks, f.pasteAnswers, lines,
                f.connected ? "yes" : "no");
  }
  Release(core, client);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  AssembleDialoguePass();
  const int nicks = argc > 1 ? std::max(0, std::atoi(argv[1])) : 300;
  const int lines = argc > 2 ? std::max(0, std::atoi(argv[2])) : 200;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  int status = 0;
  for (const bool floodLimits : {false, true}) {
    std::printf("%s: %d nicks send CTCP VERSION once each, one user pastes %d lines, another asks \"hi\"\n",
                floodLimits ? "ngircd with its flood limits" : "ngircd passing every line at once", nicks, lines);
    for (int run = 1; run <= runs && status == 0; ++run) status = RunOnServer(floodLimits, nicks, lines, run);
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
