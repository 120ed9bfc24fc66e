#pragma once
// TForm5, the export/import manager of the brain's data files, with its help line.

#include <QTimer>
#include <QWidget>

namespace Ui { class TForm5; }

class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
  ~TForm5() override;

 private:
  Ui::TForm5* ui;
  QTimer* scroolhelp_;  // 20 s: the help line's own text comes back
};
