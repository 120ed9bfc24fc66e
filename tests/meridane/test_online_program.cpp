// The program online on a bad day: killed while on its channels, and fed a line that the server
// cut at its limit.
#include "online_program.h"

#include <csignal>

namespace {

constexpr int kEndsWithinMs = 30000;

std::string Text(const QString& text) { return text.toStdString(); }

TEST_F(OnlineProgramTest, AfterTheProgramWasKilledEachUserIsOnlineOnce) {
  const QStringList online{QString(kBotNick) + " #home", "watcher #home"};
  {
    std::unique_ptr<MeridaneProcess> program = StartOnline();
    ASSERT_TRUE(program);
    watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
    ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());
    EXPECT_EQ(OnlineRows(), online);
    ASSERT_TRUE(program->SignalAndWait(SIGKILL, kEndsWithinMs));
  }
  // The killed program could not empty the table.
  EXPECT_EQ(OnlineRows(), online);

  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi again");
  ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());
  EXPECT_EQ(OnlineRows(), online);
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

TEST_F(OnlineProgramTest, ALongLineCutByTheServerKeepsItsLettersInTheChatLog) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  const QChar letter(0x0101);  // "ā", two bytes in UTF-8
  // 509 bytes with the command; ngircd puts the sender in front, cuts the line at its limit and
  // marks the cut with "[cut]".
  watcher.Send("PRIVMSG #home :" + QString(247, letter).toUtf8());

  const QString log = Home() + "/Logs/Chat/#home.log";
  QString text;
  ASSERT_TRUE(program->WaitUntil(
      [&] {
        const QStringList lines = ProgramRun::ReadLines(log).filter(" | watcher > ");
        if (!lines.isEmpty()) text = lines.last().section(" | watcher > ", 1);
        return !lines.isEmpty();
      },
      kEndsWithinMs))
      << Text(program->Errors());
  if (text.endsWith("[cut]")) text.chop(5);
  // Every character is "ā" but the last, which a cut inside a character may have broken.
  ASSERT_GT(text.size(), 200) << Text(text);
  EXPECT_EQ(text.left(text.size() - 1), QString(text.size() - 1, letter)) << Text(text);
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

}  // namespace
