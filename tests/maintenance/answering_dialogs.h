#pragma once
// Answers the dialog layer's questions one after another as a test lines them up (Yes when none
// is left), keeps every text shown in order, and gives input boxes the answer the test chose.

#include "platform/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class AnsweringDialogs : public Dialogs::Frontend {
 public:
  AnsweringDialogs() {
    qunsetenv("MERIDANE_UNATTENDED");
    Dialogs::SetFrontend(this);
  }
  ~AnsweringDialogs() override {
    Dialogs::SetFrontend(nullptr);
    qputenv("MERIDANE_UNATTENDED", "1");
  }

  QList<Dialogs::Answer> answers;    // for the questions to come, in order
  std::optional<QString> inputAnswer;  // what the next input box is given; none: cancelled
  QStringList shown;                 // every text, questions and input prompts included
  std::function<void(const QString&)> onShow;

  Dialogs::Answer Show(const Dialogs::Request& request) override {
    shown << request.text;
    if (onShow) onShow(request.text);
    if (request.buttons.size() < 2) return request.defaultAnswer;
    return answers.isEmpty() ? Dialogs::Answer::Yes : answers.takeFirst();
  }
  bool Input(const QString&, const QString& prompt, QString& value) override {
    shown << prompt;
    if (!inputAnswer) return false;
    value = *inputAnswer;
    return true;
  }
};
