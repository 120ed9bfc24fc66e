#pragma once
// The dialogue engine on the private brain with a pinned clock and empty log folders, and a way to
// hand it a message the way the IRC intake does.

#include "dialogue/nlp_driver.h"
#include "dialogue/stages.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/input_from_print.h"

#include <QDir>
#include <QFile>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class DialogueTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    QDir(Paths::LogsDir()).removeRecursively();
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
  }

  void TearDown() override {
    core.timers.NLPtimer.stop();
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  // A message as the intake hands it over; the reply target is the channel for a channel message
  // and the nick otherwise.
  void Receive(InputFrom kind, const QString& nick, const QString& text, const QString& channel = "#chan") {
    EngineState& s = core.state;
    s.IsLocalInput = kind == InputFrom::Local;
    s.Input.IsPrivateInput = kind == InputFrom::Local || kind == InputFrom::Private;
    s.Input.Highlighted = kind == InputFrom::ChannelNamingBot;
    ResolveInputKind(core);
    s.Input.UserAddress = kind == InputFrom::Local ? "127.0.0.1" : "user@host.example";
    const bool onChannel = kind == InputFrom::Channel || kind == InputFrom::ChannelNamingBot;
    s.Input.ReplyTarget = onChannel ? channel : nick;
    s.Input.UserNick = nick;
    s.OriginalText = text;
    s.OriginalTextWide = text;
    s.InputPhrase = text.toUpper();
    EnqueueInput(core);
  }

  static QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing " + path + ">";
    return QString::fromUtf8(file.readAll());
  }

  static QString Stamp() { return "05.03.2024 AT 09:07:03"; }
};
