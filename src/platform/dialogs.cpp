#include "platform/dialogs.h"

#include <QCoreApplication>

#include <cstdio>

namespace Dialogs {
namespace {

Frontend* installedFrontend = nullptr;

QString& Title() {
  static QString title;
  return title;
}

// The record of a dialog nobody sees: one line on standard error, for logs and end-to-end tests.
void WriteUnattended(const QString& caption, const QString& text) {
  QString line = "DIALOG: " + caption + ": " + text;
  line.replace("\r\n", " ");
  line.replace('\r', ' ');
  line.replace('\n', ' ');
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

// Engine code and its tests run without a front end; they must never wait for a click.
bool ShowsNothing() { return IsUnattended() || installedFrontend == nullptr; }

QString CaptionOrTitle(const QString& caption) { return caption.isEmpty() ? ApplicationTitle() : caption; }

}  // namespace

void SetFrontend(Frontend* frontend) { installedFrontend = frontend; }

bool IsUnattended() { return qEnvironmentVariable("MERIDANE_UNATTENDED") == "1"; }

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() {
  if (!Title().isEmpty()) return Title();
  return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

Answer Show(const Request& request) {
  Request shown = request;
  shown.caption = CaptionOrTitle(request.caption);
  if (ShowsNothing()) {
    WriteUnattended(shown.caption, shown.text);
    return shown.defaultAnswer;
  }
  return installedFrontend->Show(shown);
}

void Message(const QString& text, Icon icon) {
  Show(Request{ApplicationTitle(), text, icon, {Answer::Ok}, Answer::Ok});
}

bool Confirm(const QString& text, bool defaultYes, const QString& caption) {
  const Request request{caption, text, Icon::Question, {Answer::Yes, Answer::No},
                        defaultYes ? Answer::Yes : Answer::No};
  return Show(request) == Answer::Yes;
}

bool Input(const QString& caption, const QString& prompt, QString& value) {
  const QString shownCaption = CaptionOrTitle(caption);
  if (ShowsNothing()) {
    // The value is left out of the record: input boxes may ask for passwords.
    WriteUnattended(shownCaption, prompt);
    return true;
  }
  return installedFrontend->Input(shownCaption, prompt, value);
}

}  // namespace Dialogs
