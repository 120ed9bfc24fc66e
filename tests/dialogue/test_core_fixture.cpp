#include "tests/fixtures/core_fixture.h"

namespace {

// Each test starts from the shipped brain, whatever the test before it left.
TEST_F(CoreTest, EveryTestStartsFromTheShippedBrain) {
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"A", "#b"});
  EXPECT_FALSE(Column("SELECT event_name FROM system_messages WHERE event_name = ?",
                      {"On Unknown User Input_en"}).isEmpty());
  EXPECT_TRUE(core.db.Open("SELECT * FROM users_online WHERE user = ? LIMIT 1", {"A"}));
  EXPECT_EQ(core.db.Text("channel"), "#b");
}

TEST_F(CoreTest, AndNotFromWhatTheTestBeforeLeft) {
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
}

}  // namespace
