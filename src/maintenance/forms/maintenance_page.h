#pragma once
// The main console's maintenance page (the cleanup buttons with their key, the whole-database
// jobs) and its event message editor page, bound to the console's controls by their designer
// names. Each handler reads the controls, lets the engine do the work and shows what it left.

#include <QObject>
#include <QString>

struct Core;
struct EventEditorView;
struct MaintenanceContext;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

class MaintenancePage : public QObject {
  Q_OBJECT
 public:
  // console is the main console holding the options panel; context lives as long as the page.
  MaintenancePage(QWidget& console, Core& core, MaintenanceContext& context);
  ~MaintenancePage() override;

  // The cleanup button's click (SXSkinButton2 ... SXSkinButton28).
  void CleanupClick(const QString& button);
  // The job button's click (SXSkinButton17, 20, 21, 25).
  void JobClick(const QString& button);

 public slots:
  void CheckBox15Click();
  void ComboBox6Select();
  void ComboBox7Select();
  void SXSkinButton10Click();
  void SXSkinButton11Click();
  void SXSkinButton26Click();
  void CheckBox48Click();
  void InsertEditorTag(const QString& tag);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EventEditorView ReadEditor() const;
  void ShowEditor(const EventEditorView& view);
  void EmptyEditor();
  void BuildEditorPopup();

  Core& core_;
  MaintenanceContext& context_;
  QLineEdit* Edit1;
  QComboBox* ComboBox6;
  QComboBox* ComboBox7;
  QLineEdit* Edit3;
  QPlainTextEdit* Memo1;
  QMenu* EventEditorPopup = nullptr;
};
