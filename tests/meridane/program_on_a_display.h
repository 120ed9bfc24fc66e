#pragma once
// The real program on a real X server (Xvfb), driven with the mouse and the keyboard as its owner
// drives it. The places of the controls come from tools/render_windows, which lays the same windows
// out on the same display; xdotool moves the mouse and presses the keys.

#include "fixtures/meridane_run.h"

#include <QHash>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A private X server on a display number that nobody else uses (the server picks it).
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const QString& Display() const { return display_; }
  QString Problem();

 private:
  QProcess server_;
  QString display_;
};

class ProgramOnADisplay : public ::testing::Test {
 protected:
  static constexpr int kInstallWaitMs = 180000;
  static constexpr int kWindowWaitMs = 30000;
  // The program's boxes and input boxes are captioned with its title, "T.E.L.V™"; the please-wait
  // window's longer caption is not one of them.
  static const QString kBoxName;

  void SetUp() override;

  static std::string Text(const QString& text) { return text.toStdString(); }

  // The program's environment for this display: headless no more.
  QMap<QString, QString> OnTheDisplay() const;
  // The same, with someone at the screen: every box is shown and waits for an answer.
  QMap<QString, QString> Attended() const;

  // Runs a command against the display; its standard output, or nothing when it failed.
  QString Run(const QString& program, const QStringList& arguments, const QString& home = {});
  QStringList Xdotool(const QStringList& arguments);
  QStringList Visible(const QString& name);
  // The program's boxes and input boxes on screen.
  QStringList Boxes() { return Visible(kBoxName); }
  // Takes the places of the controls, as tools/render_windows gives them for the program folder;
  // true when every control was found.
  bool TakePlaces(const QString& home, const QStringList& controls);

  // The first visible window of that name, once there is one while the program runs.
  QString WaitForWindow(MeridaneProcess& program, const QString& name);
  // A click on a control whose place the layout tool gave.
  void Click(const QString& window, const QString& control);

  // The next box of the program: typed into (for an input box) and answered with Enter; true once
  // it has gone. `whileShown` runs while the box is on screen.
  bool AnswerBox(MeridaneProcess& program, const QString& typed = {}, const std::function<void()>& whileShown = {});

  // The names of the windows on screen, for a failure's message.
  std::string OnScreen();

  // The main console's options panel, its "Maintenance" page and the manager it opens (needs the
  // places of "Button1", "panell:4" and "SXSkinButton24").
  void OpenManager(MeridaneProcess& program);

  XServer xserver;
  QHash<QString, QPoint> places;
  QString manager;
  int answered = 0;
};
