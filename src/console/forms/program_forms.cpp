#include "console/forms/program_forms.h"

#include "console/forms/additional_console.h"
#include "console/forms/form_job_windows.h"
#include "console/forms/help_line_binding.h"
#include "console/forms/lang_sel.h"
#include "console/forms/main_console.h"
#include "console/forms/pleasewait.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"

#include <QGuiApplication>

ProgramForms::ProgramForms() = default;
ProgramForms::ProgramForms(ProgramForms&&) noexcept = default;
ProgramForms::~ProgramForms() = default;

ProgramForms CreateProgramForms(const FormFactory& mainConsole, const FormFactory& additionalConsole,
                                const BatchTexts& texts) {
  ProgramForms forms;
  forms.Form1 = mainConsole();
  // Each skinned window wears the skin the main console loaded while it was created; the
  // please-wait window has none.
  const auto skinned = [skin = forms.Form1->styleSheet()](QWidget* window) { window->setStyleSheet(skin); };
  forms.Form2 = additionalConsole();
  skinned(forms.Form2.get());
  forms.Form3 = std::make_unique<TForm3>(texts);
  forms.Form4 = std::make_unique<TForm4>();
  skinned(forms.Form4.get());
  forms.Form5 = std::make_unique<TForm5>();
  skinned(forms.Form5.get());
  BindExportImportHelpLine(*forms.Form5);
  forms.Form6 = std::make_unique<TForm6>();
  skinned(forms.Form6.get());
  // The program ends only when the main console closes (its close event quits: the "X", the tray's
  // EXIT, a quit signal, the update's hand-over). No other window or box closing ever ends it, also
  // while the main console is hidden behind a job or in the tray and a box is all there is on screen.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  forms.JobWindows = std::make_unique<FormJobWindows>(*forms.Form1, *forms.Form2, *forms.Form3);
  forms.Form3->SetConsoleHider([jobWindows = forms.JobWindows.get()] { jobWindows->HideConsole(); });
  return forms;
}

void JoinSkinnedWindows(ProgramForms& forms) {
  auto& console = static_cast<TForm1&>(*forms.Form1);
  auto& additional = static_cast<TForm2&>(*forms.Form2);
  console.SetSkinnedWindows({&additional, static_cast<QWidget*>(forms.Form4.get()),
                             static_cast<QWidget*>(forms.Form5.get()), static_cast<QWidget*>(forms.Form6.get())});
  QObject::connect(&console, &TForm1::SkinChanged, &additional, &TForm2::ShowNormalView);
}
