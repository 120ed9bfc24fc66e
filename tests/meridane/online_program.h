#pragma once
// The whole program online on a real ngircd, with its own database server, as the owner runs it.
// One program folder serves every test of the suite: the first start installs the server and
// checks the brain once; the server then stays up between tests, as a service would, and a test
// that stopped it finds it running again at its next start.

#include "fixtures/meridane_run.h"
#include "irc/irc_link_fixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class OnlineProgramTest : public ::testing::Test {
 public:
  static constexpr const char* kBotNick = "TelvOnline";

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The watcher on #home, and the database server answering.
  void SetUp() override;
  void TearDown() override;

  // Starts the program, which goes online by itself and joins #home; null when it does not.
  std::unique_ptr<MeridaneProcess> StartOnline(const QString& timeScale = QStringLiteral("0.01"));
  // Starts the program without waiting for anything (for a test that serves its IRC itself).
  static std::unique_ptr<MeridaneProcess> StartProgram(const QString& timeScale);
  // The next line of the bot that the watcher sees, while the program runs.
  std::optional<QByteArray> WaitForBot(MeridaneProcess& program, const QByteArray& command,
                                       const QByteArray& target);

  // The rows of users_online as "user channel", sorted.
  static QStringList OnlineRows();
  // The pid of the program's database server, from its pid file.
  static qint64 ServerPid();
  static QString Home();

  ObserverClient watcher;

 private:
  static void UseHome();
};
