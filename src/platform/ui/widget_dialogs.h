#pragma once
// The on-screen face of the dialog layer: message boxes and input boxes of Qt Widgets.

#include "platform/dialogs.h"

class WidgetDialogs : public Dialogs::Frontend {
 public:
  Dialogs::Answer Show(const Dialogs::Request& request) override;
  bool Input(const QString& caption, const QString& prompt, QString& value) override;
};
