/*
 * Runs Platform::Guarded with bodies that throw, succeed, or throw again while rearming, and
 * checks what reaches stderr, the log sink and the rearm callback. The fixture collects log lines
 * in a list and sets the title that prefixes the dialog text, then undoes both after each test.
 * The last test puts the guard inside a real timer handler to show that the event loop survives a
 * failure.
 */
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/log_sink.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct ErrorGuardTest : ::testing::Test {
  QStringList log;
  void SetUp() override {
    Dialogs::SetApplicationTitle("T.E.L.V\u2122");
    LogSink::SetSink([this](const QString& line) { log << line; });
  }
  void TearDown() override {
    // The sink captures the fixture, so it must be replaced before the fixture and its list are
    // destroyed.
    LogSink::SetSink({});
    Dialogs::SetApplicationTitle({});
  }
};

TEST_F(ErrorGuardTest, FailingBodyIsReportedAndRearmed) {
  const struct {
    const char* name;
    std::function<void()> body;
    // Expected in both the dialog and the log; a thrown 42 carries no message, so a fixed sentence
    // stands in.
    std::string shown;
  } cases[] = {
      {"std::exception", [] { throw std::runtime_error("Table 'telv.mmas' doesn't exist"); },
       "Table 'telv.mmas' doesn't exist"},
      {"anything else", [] { throw 42; }, "An unexpected error occurred."},
  };
  for (const auto& c : cases) {
    // Both cases share one fixture: without this the second would find two lines, not one.
    log.clear();
    int rearmed = 0;
    testing::internal::CaptureStderr();
    Platform::Guarded("NLPtimerTimer", c.body, [&] { ++rearmed; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rearmed, 1) << c.name;
    EXPECT_EQ(err, "DIALOG: T.E.L.V\u2122: " + c.shown + "\n") << c.name;
    ASSERT_EQ(log.size(), 1) << c.name;
    EXPECT_TRUE(log[0].contains("NLPtimerTimer")) << c.name;
    EXPECT_TRUE(log[0].contains(QString::fromStdString(c.shown))) << c.name;
  }
}

TEST_F(ErrorGuardTest, CleanBodyLeavesRearmingToItself) {
  int ran = 0, rearmed = 0;
  testing::internal::CaptureStderr();
  Platform::Guarded("Timer2Timer", [&] { ++ran; }, [&] { ++rearmed; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(rearmed, 0);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(ErrorGuardTest, FailingRearmIsLoggedNotThrown) {
  testing::internal::CaptureStderr();
  Platform::Guarded(
      "MMASStarterTimer", [] { throw std::runtime_error("first"); },
      [] { throw std::runtime_error("second"); });
  // The text is dropped, but the call is needed to end the capture.
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[1].contains("MMASStarterTimer") && log[1].contains("second"));
}

// A timer whose handler switches itself off, fails, and is switched on again by the guard: the
// event loop goes on and the next tick comes.
TEST_F(ErrorGuardTest, TimerHandlerThatFailsTicksAgain) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.setInterval(0);
  QEventLoop loop;
  int ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    Platform::Guarded(
        "NLPtimerTimer",
        [&] {
          timer.stop();
          // Tick 1 throws before reaching quit(), so only a rearmed timer's tick 2 can end the
          // loop normally.
          if (++ticks == 1) throw std::runtime_error("lost connection");
          loop.quit();
        },
        [&] { timer.start(); });
  });
  QTimer safety;  // ends the wait should the timer never come back
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
  safety.start(10000);
  timer.start();
  testing::internal::CaptureStderr();
  loop.exec();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ticks, 2);
}

}  // namespace
