#pragma once
// A Ui for tests: records every text shown and answers from a script.
// Modal dialogs stay real widgets: the script's step fills the fields and
// presses the buttons by calling the handlers a click would call.
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

#include "gui/platform/ui.h"

namespace rokuza::gui {

// Thrown by ScriptedUi::exitNow so a test sees where the program would end.
struct ProgramExit {
  int status;
};

class ScriptedUi : public Ui {
 public:
  struct Shown {
    MsgKind kind;
    QString text;
  };
  using DialogStep = std::function<int(QDialog&)>;

  // Script.
  void answer(Answer a) { answers_.push_back(a); }
  void dialog(DialogStep step) { dialogs_.push_back(std::move(step)); }
  void fileName(std::optional<QString> name) { files_.push_back(std::move(name)); }
  void font(std::optional<QFont> f) { fonts_.push_back(std::move(f)); }
  void print(bool ok) { prints_.push_back(ok); }
  // The next messageUntil runs meanwhile while its question is up; when the
  // question was withdrawn in the meantime, it takes no answer.
  void whileAsked(std::function<void()> meanwhile) { meanwhile_.push_back(std::move(meanwhile)); }

  // What was shown, in order.
  const std::vector<Shown>& shown() const { return shown_; }
  QStringList texts() const;
  QStringList dialogTitles() const { return dialogTitles_; }
  // The questions that went by themselves.
  QStringList withdrawnTexts() const { return withdrawn_; }
  QStringList fileDialogTitles() const { return fileDialogTitles_; }
  void clear();
  // True when every scripted step was used.
  bool scriptDone() const;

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
  void exitNow(int status) override { throw ProgramExit{status}; }

  QString lastInitialFileName() const { return lastInitial_; }

 private:
  std::vector<Shown> shown_;
  std::deque<Answer> answers_;
  std::deque<DialogStep> dialogs_;
  std::deque<std::optional<QString>> files_;
  std::deque<std::optional<QFont>> fonts_;
  std::deque<bool> prints_;
  std::deque<std::function<void()>> meanwhile_;
  QStringList dialogTitles_, fileDialogTitles_, withdrawn_;
  QString lastInitial_;
};

// Raised when the program asks for more than the script holds.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace rokuza::gui
