// Stand-in for the dialog layer until the real one is merged: unattended answers and a front end
// when one is installed.
#include "platform/dialogs.h"

#include <QCoreApplication>

#include <cstdio>

namespace Dialogs {
namespace {
Frontend* g_frontend = nullptr;
// The function-local static is built on first use, so a call made during another file's static
// initialisation still finds a constructed string.
QString& Title() {
  static QString title;
  return title;
}
void Record(const Request& request) {
  QString text = request.text;
  text.replace('\n', ' ');
  std::fprintf(stderr, "DIALOG: %s: %s\n", qPrintable(request.caption), qPrintable(text));
}
}  // namespace

void SetFrontend(Frontend* frontend) { g_frontend = frontend; }
// Only the exact value "1" counts; unset, "0" or "true" leaves the program attended.
bool IsUnattended() { return qEnvironmentVariable("MERIDANE_UNATTENDED") == "1"; }

void SetApplicationTitle(const QString& title) { Title() = title; }
QString ApplicationTitle() {
  if (!Title().isEmpty()) return Title();
  return QCoreApplication::applicationName();
}

Answer Show(const Request& request) {
  // The caption is filled in on a copy before the branch, so the record and the front end get the
  // same one.
  Request shown = request;
  if (shown.caption.isEmpty()) shown.caption = ApplicationTitle();
  if (IsUnattended() || !g_frontend) {
    Record(shown);
    return shown.defaultAnswer;
  }
  return g_frontend->Show(shown);
}

void Message(const QString& text, Icon icon) { Show({ApplicationTitle(), text, icon}); }

bool Confirm(const QString& text, bool defaultYes, const QString& caption) {
  Request request{caption, text, Icon::None, {Answer::Yes, Answer::No},
                  defaultYes ? Answer::Yes : Answer::No};
  // Every answer but Yes counts as a refusal, a Cancel from the front end included.
  return Show(request) == Answer::Yes;
}

bool Input(const QString& caption, const QString& prompt, QString& value) {
  // This does not pass through Show, so an empty caption is recorded or handed on as it is,
  // without the title.
  if (IsUnattended() || !g_frontend) {
    Record({caption, prompt});
    return true;
  }
  return g_frontend->Input(caption, prompt, value);
}

}  // namespace Dialogs
