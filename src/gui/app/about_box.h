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

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* iconLabel;
  QLabel* productLabel;
  QLabel* versionCaption;
  QLabel* versionLabel;  // the version text, 201 gives "2.1"
  QPushButton* okButton;
};

// The version text of the version box: 201 gives "2.1".
QString versionText(int versionNumber);

// The program icon, drawn at start.
QIcon programIcon();

}  // namespace rokuza::gui
