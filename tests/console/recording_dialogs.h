#pragma once
// Records what the dialog layer would have shown, while it is installed, and answers with each
// dialog's default.

#include "platform/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

class RecordingDialogs : public Dialogs::Frontend {
 public:
  RecordingDialogs() {
    qunsetenv("MERIDANE_UNATTENDED");
    Dialogs::SetFrontend(this);
  }
  ~RecordingDialogs() override {
    Dialogs::SetFrontend(nullptr);
    qputenv("MERIDANE_UNATTENDED", "1");
  }

  QList<Dialogs::Request> shown;
  // Called with each text as it is shown, so a test can put it in order with other events.
  std::function<void(const QString&)> onShow;

  QStringList Texts() const {
    QStringList texts;
    for (const Dialogs::Request& request : shown) texts << request.text;
    return texts;
  }

  Dialogs::Answer Show(const Dialogs::Request& request) override {
    shown << request;
    if (onShow) onShow(request.text);
    return request.defaultAnswer;
  }
  bool Input(const QString&, const QString&, QString&) override { return false; }
};
