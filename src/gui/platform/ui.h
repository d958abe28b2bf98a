#pragma once
// The modality seam.  Every question, notice, modal dialog and file, font or
// print dialog of the program goes through a Ui, passed to the windows and
// flows that ask: the program passes a QtUi, tests a ScriptedUi, so every
// flow runs headless and its texts can be checked in order.  No QMessageBox
// or exec() outside QtUi.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QFont;
class QPrinter;
class QWidget;

namespace rokuza::gui {

enum class Answer { None, Ok, Yes, No, Cancel };

// The three kinds of message box, and the Yes/Cancel forms two flows need.
enum class MsgKind {
  Notice,             // OK, no icon, caption = the executable's file name
  Question,           // Yes/No, no icon, same caption
  QuestionYesCancel,  // Yes/Cancel, no icon, same caption
  Warning,            // exclamation, caption "警告", Yes/No
  WarningYesNoCancel,
  WarningYesCancel,
};

class Ui {
 public:
  // Connects the function given to a signal and returns the connection.
  using Withdrawal = std::function<QMetaObject::Connection(std::function<void()> withdraw)>;

  virtual ~Ui() = default;
  virtual Answer message(MsgKind kind, const QString& text) = 0;
  // As message(), but the box goes by itself, answered whenWithdrawn, when
  // the signal withdrawOn connects comes first: what it asks about is over.
  virtual Answer messageUntil(MsgKind kind, const QString& text, const Withdrawal& withdrawOn,
                              Answer whenWithdrawn) = 0;
  // Shows a modal dialog; returns its QDialog result (QDialog::Accepted/Rejected).
  virtual int execDialog(QDialog& dialog) = 0;
  // File dialogs: nullopt when cancelled.
  virtual std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                              const QString& filter, const QString& initial) = 0;
  virtual std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                              const QString& initial) = 0;
  virtual std::optional<QString> directoryName(QWidget* parent, const QString& title,
                                               const QString& initial) = 0;
  virtual std::optional<QFont> fontDialog(QWidget* parent, const QFont& initial) = 0;
  virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;
  // Ends the program at once with this exit status: no close sequence.
  virtual void exitNow(int status) = 0;

  // Shorthands.
  void notice(const QString& text) { message(MsgKind::Notice, text); }
  Answer question(const QString& text) { return message(MsgKind::Question, text); }
  Answer warning(const QString& text) { return message(MsgKind::Warning, text); }
};

// The caption of notices and questions: the executable's file name.
QString messageCaption();

}  // namespace rokuza::gui
