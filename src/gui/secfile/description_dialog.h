#pragma once
// The description dialog every encrypted save shows.  The main window keeps
// one for the whole run: its fields keep what the last user put there.
#include <QDialog>
#include <cstddef>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

class Ui;

class DescriptionDialog : public QDialog {
  Q_OBJECT
 public:
  DescriptionDialog(Ui& ui, QWidget* parent);
  // The Ui the dialog is shown through, for the flows that ask with it.
  Ui& ui() const { return ui_; }

  QString description() const;
  void setDescription(const QString& text);
  // The source file name, shown as a label.
  QString sourceName() const;
  void setSourceName(const QString& name);

  // The longest description (CP932 bytes) the header can hold for this use.
  void setDescriptionLimit(std::size_t maxBytes) { limit_ = maxBytes; }
  // The line saying the header stays readable (a Type9 file's).
  void setReadableNoteShown(bool shown);
  bool readableNoteShown() const;
  std::size_t descriptionLimit() const { return limit_; }

 public slots:
  // OK: accepts only a description the header can hold; otherwise says why
  // and keeps the dialog open with the text as typed.
  void okClicked();
  void cancelClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void handleActivation();

  QLabel* promptLabel;
  QLineEdit* descriptionEdit;
  QLabel* sourceCaption;
  QLabel* sourceLabel;
  QLabel* readableNote;
  QPushButton* okButton;
  QPushButton* cancelButton;
  Ui& ui_;
  std::size_t limit_ = 255;
};

}  // namespace rokuza::gui
