#pragma once
// Answers the dialog layer's questions as a test scripts them, and records what was asked.

#include <QStringList>

#include "platform/dialogs.h"

class ScriptedDialogs : public Dialogs::Frontend {
 public:
  ScriptedDialogs() {
    qunsetenv("MERIDANE_UNATTENDED");
    Dialogs::SetFrontend(this);
  }
  ~ScriptedDialogs() override {
    Dialogs::SetFrontend(nullptr);
    qputenv("MERIDANE_UNATTENDED", "1");
  }

  Dialogs::Answer answer = Dialogs::Answer::Yes;
  QStringList asked;

  Dialogs::Answer Show(const Dialogs::Request& request) override {
    asked += request.text;
    return answer;
  }
  bool Input(const QString&, const QString& prompt, QString&) override {
    asked += prompt;
    return false;
  }
};
