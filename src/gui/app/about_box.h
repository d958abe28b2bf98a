#pragma once
// The version box.
#include <QDialog>

class QLabel;
class QPushButton;

namespace rokuza::gui {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(int versionNumber, QWidget* parent = nullptr);

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* VersionLabel;
  QLabel* Version;  // the version text, 201 gives "2.1"
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* e) override;
};

// The program icon, drawn at start.
QIcon programIcon();

}  // namespace rokuza::gui
