#pragma once
#include "gui/platform/ui.h"

namespace rokuza::gui {

// The program's Ui: real Qt boxes and dialogs.
class QtUi : public Ui {
 public:
  Answer message(MsgKind kind, const QString& text) override;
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
