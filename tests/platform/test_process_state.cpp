// Whether a process is still there: an ended one that nobody reaped yet counts as ended.

#include "platform/process_state.h"

#include <QCoreApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(ProcessRunning, ThisProcessRunsAndNoIdIsNoProcess) {
  EXPECT_TRUE(Platform::ProcessRunning(QCoreApplication::applicationPid()));
  EXPECT_FALSE(Platform::ProcessRunning(0));
  EXPECT_FALSE(Platform::ProcessRunning(-1));
}

TEST(ProcessRunning, AnEndedChildCountsAsEndedBeforeAndAfterItIsReaped) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  // Wait for the end without reaping: the child stays behind as a zombie.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(Platform::ProcessRunning(child));
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(Platform::ProcessRunning(child));
}

}  // namespace
