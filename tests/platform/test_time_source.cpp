/*
 * Checks the scaled intervals, the fixable clock, the two kinds of waiting and the wrapping tick
 * counter of TimeSource. Scale, fixed time and tick offset are static settings that would leak
 * from one test into the next, so the fixture resets all three after each test.
 */
#include "platform/time_source.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TimeSourceTest : ::testing::Test {
  void TearDown() override {
    TimeSource::SetScale(0);
    TimeSource::SetNowForTests({});
    TimeSource::SetTickOffsetForTests(0);
  }
};

// Scaled results are kept between bounds: 30 at 0.01 would be 0.3 and is raised to 1, so a real
// interval never turns into none, while zero and negative inputs give 0. A product beyond int
// stops at INT_MAX.
TEST_F(TimeSourceTest, IntervalsFollowTheScale) {
  const struct {
    double scale;
    int nominal;
    int expected;
  } cases[] = {
      {1, 2000, 2000}, {0.01, 2000, 20}, {0.01, 30, 1} /* never 0 */, {0.01, 0, 0},
      {0.01, -5, 0},   {3, 1000, 3000},  {1000, INT_MAX / 2, INT_MAX} /* no overflow */,
  };
  for (const auto& c : cases) {
    TimeSource::SetScale(c.scale);
    EXPECT_EQ(TimeSource::Ms(c.nominal), c.expected) << c.scale << " x " << c.nominal;
  }
}

TEST_F(TimeSourceTest, NonPositiveScaleReturnsToTheEnvironment) {
  TimeSource::SetScale(0);
  const double fromEnvironment = TimeSource::Scale();
  EXPECT_GT(fromEnvironment, 0);
  TimeSource::SetScale(5);
  EXPECT_EQ(TimeSource::Scale(), 5);
  TimeSource::SetScale(-1);
  EXPECT_EQ(TimeSource::Scale(), fromEnvironment);
}

TEST_F(TimeSourceTest, NowCanBeFixedAndReleased) {
  const QDateTime fixed(QDate(2009, 12, 31), QTime(23, 59, 30));
  TimeSource::SetNowForTests(fixed);
  EXPECT_EQ(TimeSource::Now(), fixed);
  TimeSource::SetNowForTests({});
  EXPECT_GT(TimeSource::Now(), fixed);
}

TEST_F(TimeSourceTest, OnlyTheProcessingWaitRunsEvents) {
  TimeSource::SetScale(0.01);
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  // At scale 0.01 both waits last about 10 ms. The zero-delay timer needs the event loop, so it
  // stays pending through Hold and fires in the second wait.
  TimeSource::Hold(1000);
  EXPECT_FALSE(fired) << "a hold keeps the window still";
  TimeSource::WaitProcessingEvents(1000);
  EXPECT_TRUE(fired);
}

TEST_F(TimeSourceTest, TickDifferencesSurviveTheWrap) {
  TimeSource::SetScale(1);
  // Put the count 5 ms before the wrap, then let at least 20 ms pass.
  TimeSource::SetTickOffsetForTests(0u - TimeSource::TickCount() - 5u);
  const quint32 before = TimeSource::TickCount();
  TimeSource::Hold(20);
  const quint32 after = TimeSource::TickCount();
  EXPECT_LT(after, before) << "the count wrapped";
  // The count goes from 2^32 - 5 to about 15, and unsigned subtraction wraps back to about 20, the
  // true elapsed time.
  EXPECT_GE(quint32(after - before), 20u);
}

}  // namespace
