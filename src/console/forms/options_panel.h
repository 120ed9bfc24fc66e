#pragma once
// The main console's options panel `panell`: five pages holding the option controls under their
// designer names. It shows and takes values only through the settings binding.

#include <QTabWidget>

namespace Ui { class OptionsPanel; }

class OptionsPanel : public QTabWidget {
  Q_OBJECT
 public:
  explicit OptionsPanel(QWidget* parent = nullptr);
  ~OptionsPanel() override;

 private:
  Ui::OptionsPanel* ui;
};
