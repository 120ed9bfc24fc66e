#pragma once
// Every message box, confirmation and input box of the program goes through here.
// With MERIDANE_UNATTENDED=1 nothing is shown: each dialog takes its default answer and writes
// "DIALOG: " + caption + ": " + text to standard error (line breaks in the text become spaces).
// Otherwise the widget front end installed by the program's main (platform/ui) shows it; without
// one, dialogs behave as unattended, so engine code and its tests never wait for a click.
// The engine calls these functions and never includes a widget.

#include <QString>
#include <QStringList>

namespace Dialogs {

enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No };

// One dialog as the program asks for it.
struct Request {
  QString caption;
  QString text;
  Icon icon = Icon::None;
  QList<Answer> buttons = {Answer::Ok};
  Answer defaultAnswer = Answer::Ok;
};

// What shows dialogs on screen; the program's main installs one at start-up.
class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual Answer Show(const Request& request) = 0;
  // Returns false when the user cancelled.
  virtual bool Input(const QString& caption, const QString& prompt, QString& value) = 0;
};

// Not owned; nullptr removes it. Install it on the GUI thread, where every dialog is asked for.
void SetFrontend(Frontend* frontend);
// MERIDANE_UNATTENDED=1, read at each dialog.
bool IsUnattended();

// The caption used when a caller gives none: the application title (until it is set, the
// application name).
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// An empty caption is shown as the application title.
Answer Show(const Request& request);
// A plain box with one OK button, captioned with the application title.
void Message(const QString& text, Icon icon = Icon::None);
// Yes/No; unattended it takes the given default.
bool Confirm(const QString& text, bool defaultYes = true, const QString& caption = {});
// An input box; unattended it keeps the value and returns true, and its record holds the prompt,
// never the value.
bool Input(const QString& caption, const QString& prompt, QString& value);

}  // namespace Dialogs
