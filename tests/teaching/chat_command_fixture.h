#pragma once
// The chat commands on the private brain, with the bot's IRC client on a scripted server that
// reads back the exact lines the commands send. Each input is resolved as the pass does it (the
// privilege look-up on the stored rows, then the commands), and every reply has gone out, pauses
// and all, before the lines are read.

#include "core/user_key.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "teaching/chat_replies.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

inline std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class ChatCommandTest : public CoreTest {
 protected:
  static constexpr const char* kOwner = "Boss";
  static constexpr const char* kOwnerHost = "boss@home.test";

  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.001);
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    core.settings.SetText("ownersnick", kOwner);
    core.settings.SetText("inickname", "MeridaneBOT");
    core.settings.SetBox("CheckBox17", true);
    core.seams.playSound = [this](const QString& file) { sounds << file.section('/', -1); };
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.SetNick("MeridaneBOT");
    ASSERT_TRUE(client.Connect(5000));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.NextLine());  // NICK
    ASSERT_TRUE(server.NextLine());  // USER
    server.Send(":irc.test 001 MeridaneBOT :Welcome");
    core.irc = &client;
    // The owner talks from his stored host.
    Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, 'OWNER')", {kOwner, kOwnerHost});
  }

  void TearDown() override {
    core.irc = nullptr;
    client.Disconnect();
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  // The input as the pass holds it when the commands run; a channel input is said in "#chan".
  void Take(const QString& nick, const QString& address, const QString& text,
            InputFrom kind = InputFrom::Private) {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    s.Input.InputKind = kind;
    s.Input.UserNick = nick;
    s.CurrentUserKey = EncodeUserKey(nick);
    s.Input.UserAddress = address;
    s.Input.ReplyTarget = kind == InputFrom::Private ? nick : QStringLiteral("#chan");
    s.OriginalText = text;
    s.OriginalTextWide = text;
    s.InputPhrase = text.toUpper();
    ResolveUserPrivileges(core);
    ProcessChatCommands(core);
  }

  // Runs the input and returns every line it sent, once its replies are all out.
  QStringList Lines(const QString& nick, const QString& address, const QString& text,
                    InputFrom kind = InputFrom::Private) {
    Take(nick, address, text, kind);
    return SentLines();
  }
  QStringList Owner(const QString& text) { return Lines(kOwner, kOwnerHost, text); }

  // What the bot sent since the last read, once no reply waits any more.
  QStringList SentLines() {
    EXPECT_TRUE(ProcessEventsUntil([&] { return !RepliesPending(core); }));
    const QByteArray mark = "MARK" + QByteArray::number(++marks);
    client.Raw(QString::fromLatin1(mark));
    QStringList lines;
    while (const std::optional<QByteArray> line = server.NextLine()) {
      if (*line == mark) return lines;
      // The link's own checks of itself come when they are due, not in answer to anyone.
      if (line->startsWith("PING :meridane-link-check")) continue;
      lines << QString::fromUtf8(*line);
    }
    ADD_FAILURE() << "the mark never came; lines so far:\n" << Text(lines);
    return lines;
  }

  // A known user with one row.
  void AddUser(const QString& nick, const QString& host, const QString& type, const QString& incognito = "NO") {
    Sql("INSERT INTO users_privileges (user, host, type, incognito) VALUES (?, ?, ?, ?)",
        {EncodeUserKey(nick), host, type, incognito});
  }

  QStringList PrivilegeRows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, host, type, incognito) FROM users_privileges "
                  "ORDER BY `index`");
  }

  void SetProductLink(const QString& link) {
    QDir().mkpath(QFileInfo(Paths::AdditionalIni()).absolutePath());
    QFile file(Paths::AdditionalIni());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(("telv\nA.I.\n" + link + "\n").toUtf8());
    file.close();
    ASSERT_TRUE(core.settings.LoadAdditionalIni());
  }

  static QString Say(const QString& nick, const QString& text) { return "PRIVMSG " + nick + " :" + text; }
  static QString Act(const QString& nick, const QString& text) {
    return "PRIVMSG " + nick + " :\x01" "ACTION " + text + "\x01";
  }

  ScriptedIrcServer server;
  IrcClient client;
  QStringList sounds;
  int marks = 0;
};
