#pragma once
// TForm4, the backup file box: the quick backups to restore from.

#include <QWidget>

namespace Ui { class TForm4; }

class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
  ~TForm4() override;

 private:
  Ui::TForm4* ui;
};
