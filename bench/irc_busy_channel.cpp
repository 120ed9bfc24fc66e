// The bot on a real ngircd at real speed (no time scale): the dialogue tick, the answer queue and the
// link's pacing as they run for a user.
//
//   build/bench/bench_irc_busy_channel [users, default 50] [CTCP queries, default 100]
//
// Two figures:
// - one user asking 20 questions 200 ms apart: when the first answer arrives after the first
//   question, and when each of the others follows;
// - many users asking at the same moment while one of them sends a flood of CTCP VERSION queries:
//   the time from the questions to the last user's first answer line ("time to the last first
//   line"), how many VERSION replies the flood got, and whether the server kept the bot.

#include "console/pass_assembly.h"
#include "bench/irc_bench_support.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

using namespace IrcBench;

void QuestionsFasterThanTheTick(const TestIrcServer& irc) {
  User al;
  QElapsedTimer clock;
  al.SetClock(&clock);
  if (!al.Connect(irc, "al")) return;
  clock.start();
  int asked = 0;
  for (const QByteArray& topic : Topics()) {
    al.Send("PRIVMSG " + kBot + " :" + topic.toLower());
    ++asked;
    ProcessEventsUntil([&] { return clock.elapsed() >= 200 * asked; });
  }
  ProcessEventsUntil([&] { return al.Answers().size() >= 20; }, 60000);
  std::printf("20 questions 200 ms apart: %zu answers; first after %lld ms; arrival of each (ms):",
              al.Answers().size(), al.Answers().empty() ? -1LL : static_cast<long long>(al.Answers()[0]));
  for (const qint64 at : al.Answers()) std::printf(" %lld", static_cast<long long>(at));
  std::printf("\n");
}

void ManyUsersAtOnce(Core& core, IrcClient& client, const TestIrcServer& irc, int userCount, int ctcpCount) {
  std::vector<std::unique_ptr<User>> users;
  QElapsedTimer clock;
  for (int i = 0; i < userCount; ++i) {
    users.push_back(std::make_unique<User>());
    users.back()->SetClock(&clock);
    if (!users.back()->Connect(irc, "user" + QByteArray::number(i))) {
      std::fprintf(stderr, "user %d could not register\n", i);
      return;
    }
  }
  User& flooder = *users.front();
  clock.start();
  for (int i = 0; i < ctcpCount; ++i) flooder.Send("PRIVMSG " + kBot + " :\x01VERSION\x01");
  for (auto& user : users) user->Send("PRIVMSG " + kBot + " :hi");
  const bool all = ProcessEventsUntil([&] {
    return std::all_of(users.begin(), users.end(), [](const auto& u) { return !u->Answers().empty(); });
  }, 600000);
  // Late VERSION replies still count.
  ProcessEventsUntil([] { return false; }, 3000);
  std::vector<qint64> firsts;
  for (const auto& user : users)
    if (!user->Answers().empty()) firsts.push_back(user->Answers().front());
  std::sort(firsts.begin(), firsts.end());
  std::printf("%d users asking at once, %d CTCP VERSION queries from one of them:\n", userCount, ctcpCount);
  std::printf("  users answered: %zu of %d%s\n", firsts.size(), userCount, all ? "" : " (gave up after 600 s)");
  if (!firsts.empty())
    std::printf("  first line: first user after %lld ms, median %lld ms, last user after %lld ms "
                "(time to the last first line)\n",
                static_cast<long long>(firsts.front()), static_cast<long long>(firsts[firsts.size() / 2]),
                static_cast<long long>(firsts.back()));
  std::printf("  VERSION replies to the flood: %d of %d\n", flooder.Versions(), ctcpCount);
  std::printf("  bot still on the server: %s; link lost on the way: %s\n", client.IsConnected() ? "yes" : "no",
              core.log.Lines().contains("A.I. > IRC server disconnected.") ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  AssembleDialoguePass();
  const int users = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int ctcp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
  int status = 0;
  {
    TestIrcServer irc;
    Core core;
    IrcClient client;
    if (!Prepare(core, client, irc)) {
      status = 1;
    } else {
      QuestionsFasterThanTheTick(irc);
      ManyUsersAtOnce(core, client, irc, users, ctcp);
    }
    Release(core, client);
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
