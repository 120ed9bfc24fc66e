/*
 * Works the program's windows on a private Xvfb display by running xdotool as a child process for
 * each action. TakePlaces has to fill the table of control positions before Click can use it.
 * WaitForWindow turns a caption pattern into a window id, which Click and AnswerBox then act on.
 * All helper commands go through Run, which puts them on this fixture's display.
 */
#include "program_on_a_display.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

// xdotool reads this as a regular expression: "T.E.L.V™" matches, while a caption with a space
// further on does not.
const QString ProgramOnADisplay::kBoxName = QStringLiteral("^T\\.E\\.L\\.V[^ ]*$");

// With -displayfd 1 the server picks a free display and writes its number to standard output, so a
// line "99" becomes ":99". The wait ends at that line, after ten seconds or when the server exits;
// without a number the display stays empty, which SetUp checks.
XServer::XServer() {
  server_.setProgram(QStringLiteral("Xvfb"));
  server_.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  server_.start();
  if (!server_.waitForStarted(10000)) return;
  QDeadlineTimer deadline(10000);
  while (!server_.canReadLine() && !deadline.hasExpired() && server_.state() == QProcess::Running)
    server_.waitForReadyRead(100);
  const QByteArray number = server_.readLine().trimmed();
  if (!number.isEmpty()) display_ = ":" + QString::fromLatin1(number);
}

XServer::~XServer() {
  server_.terminate();
  // A server that ignores the polite request for five seconds is killed; the second wait then
  // collects it before the QProcess is destroyed.
  if (!server_.waitForFinished(5000)) server_.kill();
  server_.waitForFinished(5000);
}

QString XServer::Problem() {
  return server_.errorString() + " " + QString::fromUtf8(server_.readAllStandardError());
}

void ProgramOnADisplay::SetUp() {
  ASSERT_FALSE(xserver.Display().isEmpty()) << "Xvfb did not start: " << Text(xserver.Problem());
}

QMap<QString, QString> ProgramOnADisplay::OnTheDisplay() const {
  return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", xserver.Display()}};
}

QMap<QString, QString> ProgramOnADisplay::Attended() const {
  QMap<QString, QString> attended = OnTheDisplay();
  attended.insert("MERIDANE_UNATTENDED", {});
  return attended;
}

// A timeout, a non-zero exit and a command that prints nothing all come back as an empty string,
// so callers cannot tell them apart.
QString ProgramOnADisplay::Run(const QString& program, const QStringList& arguments, const QString& home) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", xserver.Display());
  env.insert("QT_QPA_PLATFORM", "xcb");
  if (!home.isEmpty()) env.insert("MERIDANE_HOME", home);
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList ProgramOnADisplay::Xdotool(const QStringList& arguments) {
  const QString out = Run(QStringLiteral("xdotool"), arguments);
  // Splitting an empty string would give a list with one empty entry, which would count as a
  // window id.
  return out.isEmpty() ? QStringList() : out.split('\n');
}

QStringList ProgramOnADisplay::Visible(const QString& name) {
  return Xdotool({"search", "--onlyvisible", "--name", name});
}

bool ProgramOnADisplay::TakePlaces(const QString& home, const QStringList& controls) {
  const QString layout = Run(QStringLiteral(MERIDANE_PROGRAM_DIR "/../tools/render_windows"),
                             QStringList{"--where"} + controls, home);
  for (const QString& line : layout.split('\n')) {
    const QStringList words = line.split(' ');
    // A line "Button1 40 12" is stored as the point (40, 12); lines without exactly three words
    // are skipped. Places from earlier calls are kept.
    if (words.size() == 3) places.insert(words[0], QPoint(words[1].toInt(), words[2].toInt()));
  }
  for (const QString& control : controls)
    if (!places.contains(control)) return false;
  return true;
}

QString ProgramOnADisplay::WaitForWindow(MeridaneProcess& program, const QString& name) {
  QString window;
  // The result of the wait is not needed: the window id stays empty if none came in time.
  program.WaitUntil(
      [&] {
        window = Visible(name).value(0);
        return !window.isEmpty();
      },
      kWindowWaitMs);
  return window;
}

// The position is relative to the window, not the screen. The pause gives the program time to
// react before the next step. A missing place fails the test but returns only from this method.
void ProgramOnADisplay::Click(const QString& window, const QString& control) {
  ASSERT_TRUE(places.contains(control)) << Text(control);
  const QPoint at = places.value(control);
  Xdotool({"mousemove", "--sync", "--window", window, QString::number(at.x()), QString::number(at.y())});
  Xdotool({"click", "1"});
  QThread::msleep(200);
}

bool ProgramOnADisplay::AnswerBox(MeridaneProcess& program, const QString& typed,
                                  const std::function<void()>& whileShown) {
  const QString box = WaitForWindow(program, kBoxName);
  if (box.isEmpty()) return false;
  // Counted as soon as the box is seen, before whileShown runs, even if the box then fails to
  // close.
  answered++;
  if (whileShown) whileShown();
  Xdotool({"windowfocus", "--sync", box});
  if (!typed.isEmpty()) Xdotool({"type", "--delay", "30", typed});
  Xdotool({"key", "Return"});
  // Waits for this very window id to go, so another box opening right after it does not hold up
  // the answer.
  return program.WaitUntil([&] { return !Boxes().contains(box); }, kWindowWaitMs);
}

std::string ProgramOnADisplay::OnScreen() {
  QStringList names;
  // The pattern "." matches a name of at least one character, so windows without a name are left
  // out.
  for (const QString& window : Visible(QStringLiteral(".")))
    names << Run(QStringLiteral("xdotool"), {"getwindowname", window});
  return Text(xserver.Display() + " shows: " + names.join(" | ") + ". ");
}

void ProgramOnADisplay::OpenManager(MeridaneProcess& program) {
  const QString console = WaitForWindow(program, QStringLiteral("Main Console$"));
  ASSERT_FALSE(console.isEmpty()) << OnScreen() << Text(program.Errors());
  // The condition is never true, so this serves purely as a pause of up to a second.
  program.WaitUntil([] { return false; }, 1000);  // the start-up chain's first steps
  Click(console, "Button1");
  Click(console, "panell:4");
  Click(console, "SXSkinButton24");
  // The three clicks must come in this order, as each reaches a control that the one before brings
  // up. If no window appears, manager stays empty, which a caller can check because ASSERT leaves
  // only this method.
  manager = WaitForWindow(program, QStringLiteral("Export / Import Manager$"));
  ASSERT_FALSE(manager.isEmpty()) << OnScreen() << Text(program.Errors());
}
