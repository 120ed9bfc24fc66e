#pragma once
// The six windows of the program, created in their order on every start: main console,
// additional console, please-wait window, backup file box, export/import manager, language
// selection. They live until the program ends; closing the main console ends it, and nothing else
// that closes does.

#include <QWidget>

#include <functional>
#include <memory>

struct BatchTexts;
class FormJobWindows;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

using FormFactory = std::function<std::unique_ptr<QWidget>()>;

struct ProgramForms {
  ProgramForms();
  ProgramForms(ProgramForms&&) noexcept;
  ~ProgramForms();

  std::unique_ptr<QWidget> Form1;  // TForm1, the main console
  std::unique_ptr<QWidget> Form2;  // TForm2, the additional console
  std::unique_ptr<TForm3> Form3;
  std::unique_ptr<TForm4> Form4;
  std::unique_ptr<TForm5> Form5;
  std::unique_ptr<TForm6> Form6;
  // The windows the database jobs hide, show and close.
  std::unique_ptr<FormJobWindows> JobWindows;
};

// The two consoles come from their own units through the factories; the please-wait window reads
// its status line from texts.
ProgramForms CreateProgramForms(const FormFactory& mainConsole, const FormFactory& additionalConsole,
                                const BatchTexts& texts);

// Hands the main console the windows that wear its skin with it (the additional console, the
// backup box, the export/import manager and the language selection), and has a skin change bring
// the additional console back to its normal view.
void JoinSkinnedWindows(ProgramForms& forms);
