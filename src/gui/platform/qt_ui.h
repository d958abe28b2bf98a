#pragma once
#include "gui/platform/ui.h"

class QMessageBox;

namespace rokuza::gui {

// A message box of this kind with this text, ready to be shown: caption,
// icon, buttons, title bar, the text as plain text in lines that keep a
// sentence whole.
void prepareMessageBox(QMessageBox& box, MsgKind kind, const QString& text);

// The program's Ui: real Qt boxes and dialogs.
class QtUi : public Ui {
 public:
  Answer message(MsgKind kind, const QString& text) override;
  Answer messageUntil(MsgKind kind, const QString& text, const Withdrawal& withdrawOn,
                      Answer whenWithdrawn) override;
  int execDialog(QDialog& dialog) override;
  std::optional<QString> openFileName(QWidget* parent, const QString& title, const QString& filter,
                                      const QString& initial) override;
  std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                      const QString& initial) override;
  std::optional<QString> directoryName(QWidget* parent, const QString& title,
                                       const QString& initial) override;
  std::optional<QFont> fontDialog(QWidget* parent, const QFont& initial) override;
  bool printDialog(QWidget* parent, QPrinter& printer) override;
  void exitNow(int status) override;
};

}  // namespace rokuza::gui
