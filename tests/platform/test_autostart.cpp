/*
 * Tests how the program is registered for start at login, using a temporary configuration folder.
 * The fixture points XDG_CONFIG_HOME there and collects log lines, and the tests then look at the
 * desktop entry and the log. ParseExec reads an Exec value independently of the code that wrote
 * it: a path goes through Autostart::ExecValue and must come back as one unchanged argument.
 */
#include "platform/autostart.h"
#include "platform/log_sink.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads an Exec= value back the way a desktop session does: the string escapes of the file, the
// quoting of the command line, then the field codes. Returns the arguments.
QStringList ParseExec(const QString& value) {
  // The file's escapes go first, because a backslash within quotes is escaped twice: four in the
  // value become two here and one in the quoted pass below. A lone backslash at the end is kept.
  QString unescaped;
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const QChar next = value[++i];
      unescaped += next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 'r' ? QChar('\r')
                   : next == 's' ? QChar(' ') : next;
    } else {
      unescaped += value[i];
    }
  }
  QStringList args;
  QString current;
  // inArg is separate from current being empty, so "" counts as an empty argument while repeated
  // blanks add none.
  bool quoted = false, inArg = false;
  for (int i = 0; i < unescaped.size(); ++i) {
    const QChar c = unescaped[i];
    if (quoted) {
      if (c == '\\' && i + 1 < unescaped.size()) current += unescaped[++i];
      else if (c == '"') quoted = false;
      else current += c;
    } else if (c == '"') {
      quoted = inArg = true;
    } else if (c == ' ') {
      if (inArg) args << current;
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) args << current;
  // Then the field codes: "%%" is a literal "%"; any other code would be expanded by the session.
  for (QString& arg : args) {
    // A single "%" leaves a marker, and the character after it is swallowed, so an undoubled
    // percent sign makes the comparison fail: "100%%/" gives "100%/", but "100%/" gives "100<field
    // code>".
    QString expanded;
    for (int i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%') expanded += arg[i];
      else if (i + 1 < arg.size() && arg[++i] == '%') expanded += '%';
      else expanded += "<field code>";
    }
    arg = expanded;
  }
  return args;
}

struct AutostartTest : ::testing::Test {
  QTemporaryDir root;
  // Read at construction, before SetUp overwrites the variable. A null array means it was not set,
  // which TearDown must tell from set but empty.
  QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
  QStringList log;
  QString Entry() const { return root.path() + "/autostart/meridane.desktop"; }

  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    LogSink::SetSink([this](const QString& line) { log << line; });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    LogSink::SetSink({});
    if (oldXdg.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldXdg);
  }
};

TEST_F(AutostartTest, RegisterQueryUnregister) {
  EXPECT_FALSE(Autostart::IsRegistered());
  EXPECT_TRUE(Autostart::Unregister()) << "nothing to remove is no failure";

  ASSERT_TRUE(Autostart::Register("T.E.L.V\u2122", "/opt/meridane/Meridane"));
  EXPECT_TRUE(Autostart::IsRegistered());
  QFile file(Entry());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  EXPECT_EQ(lines.value(0), "[Desktop Entry]");
  EXPECT_TRUE(lines.contains("Type=Application"));
  EXPECT_TRUE(lines.contains("Name=T.E.L.V\u2122"));
  EXPECT_TRUE(lines.contains("Exec=\"/opt/meridane/Meridane\""));

  ASSERT_TRUE(Autostart::Register("T.E.L.V\u2122", "/srv/other/Meridane"));  // replaced, not added
  EXPECT_TRUE(Autostart::IsRegistered());

  EXPECT_TRUE(Autostart::Unregister());
  EXPECT_FALSE(Autostart::IsRegistered());
  EXPECT_FALSE(QFile::exists(Entry()));
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(AutostartTest, ExecStartsExactlyTheProgramPath) {
  for (const QString& path : {QString("/opt/meridane/Meridane"), QString("/home/a b/My Bot/Meridane"),
                              QString("/tmp/$(rm -rf ~)/`id`/Meridane"), QString("/x/\"q\"/'s'/Meridane"),
                              QString("/x/back\\slash/Meridane"), QString("/x/100%/%f/Meridane"),
                              QString("/x/tab\there/line\nbreak/Meridane"),
                              QString::fromUtf8("/home/jānis/Meridane")}) {
    const QString exec = Autostart::ExecValue(path);
    // A raw line break would end the Exec line early in the desktop file.
    EXPECT_FALSE(exec.contains('\n')) << exec.toStdString();
    EXPECT_EQ(ParseExec(exec), QStringList{path}) << exec.toStdString();
  }
}

TEST_F(AutostartTest, UnwritableFolderFailsWithALogLine) {
  QFile blocker(root.path() + "/autostart");  // a file where the folder should be
  // Opening for writing creates the file. Its name blocks the folder even for root, whom
  // permission bits would not stop.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(Autostart::Register("T.E.L.V\u2122", "/opt/meridane/Meridane"));
  EXPECT_FALSE(Autostart::IsRegistered());
  EXPECT_EQ(log.size(), 1);
}

}  // namespace
