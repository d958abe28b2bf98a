// The main window's behaviour: type choice, activation and command line,
// window rectangle, the close sequence and the menu handlers.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/base/error.h"
#include "core/passwords/password_state.h"
#include "gui/app/about_box.h"
#include "gui/app/command_line.h"
#include "gui/app/main_window.h"
#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_window.h"
#include "gui/fileops/file_operations.h"
#include "gui/fileops/search_dialog.h"
#include "gui/fileops/search_rekey.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/passwords/password_change.h"
#include "gui/passwords/password_texts.h"
#include "gui/platform/clipboard_guard.h"
#include "gui/platform/help.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

// --- type choice ---

void MainWindow::showTypeChoice(int type) {
  if (type < 0 || type > kTypeChoices - 1) return;
  actionType[type]->setChecked(true);
  const QSignalBlocker b(typeCombo);
  typeCombo->setCurrentIndex(type);
}

void MainWindow::chooseType(int n) {
  if (n < 0 || n > kTypeChoices - 1) return;
  showTypeChoice(n);
  if (editorCount() > 0) setActiveEditorType(n);
}

void MainWindow::typeComboChanged() {
  int n = typeCombo->currentIndex();
  if (n >= 0 && n < kTypeChoices) chooseType(n);
}

void MainWindow::updateHistoryEnabled() {
  bool on = session_.passwords.list.PasswordCount() != 1;
  actionPasswordHistory->setEnabled(on);
}

// --- activation and command line ---

bool MainWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    QMetaObject::invokeMethod(this, &MainWindow::handleActivation, Qt::QueuedConnection);
  return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
  // Where no window manager hands out activation, the first showing stands
  // for the first activation.
  if (!activatedOnce_)
    QMetaObject::invokeMethod(this, &MainWindow::handleActivation, Qt::QueuedConnection);
  QMainWindow::showEvent(e);
}

void MainWindow::handleActivation() {
  session_.commandLineMode = 0;
  QString param = startParameter_;
  startParameter_.clear();
  // The stored rectangle is applied once: later activations keep the moves
  // and resizes the user made.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  restoreWindowRect();
  if (!param.isEmpty()) runCommandLine(param);
}

void MainWindow::runCommandLine(const QString& param) {
  if (param.size() == 2 && param[0].toUpper() == QLatin1Char('D')) {
    QChar d = param[1];
    if (d < QLatin1Char('0') || d > QLatin1Char('9')) {
      ui_.notice(tr(kParameterError) + param);
      close();
      return;
    }
    // A conversion run: the window goes out of the way at once; the
    // conversion's questions and dialogs still show.
    showMinimized();
    QString in = session_.arguments.value(1);
    QString out = session_.arguments.value(2);
    session_.commandLineMode = (!in.isEmpty() && !out.isEmpty()) ? 2 : 1;
    int digit = d.digitValue();
    if (digit > 0) chooseType(digit);
    // The window closes when the conversion is over (commandLineFinished).
    fileOperations_->commandLineConversion(digit, in, out);
    return;
  }
  openStartFile(param);
}

bool MainWindow::ctrlZEndsProgram(int key, Qt::KeyboardModifiers mods) const {
  return key == Qt::Key_Z && (mods & Qt::ControlModifier) && pauseActive();
}

// --- window rectangle ---

void MainWindow::restoreWindowRect() {
  settings::WindowRect r = settingsDialog_->storedWindowRect();
  QRect rect(r.left, r.top, std::max(r.width, 100), std::max(r.height, 100));
  // A rectangle stored on a screen that is gone comes back onto this one.
  if (QScreen* s = screen(); s && !s->availableVirtualGeometry().intersects(rect))
    rect.moveTopLeft(s->availableGeometry().topLeft());
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
    // Maximised at start: the rectangle is where the window goes when the
    // user restores it.
    pendingRestore_ = rect;
    return;
  }
  placeFrame(rect);
}

void MainWindow::placeFrame(const QRect& r) {
  resize(r.size());
  move(r.topLeft());
  // Until the window manager has framed the window in its normal state, Qt
  // places it by the frame it had before (none, when maximised), and no
  // move follows when the frame arrives: look again as the window settles.
  pendingFramePos_ = r;
  for (int ms : {50, 200, 500, 1000}) {
    QTimer::singleShot(ms, this, [this, last = ms == 1000] {
      if (!pendingFramePos_) return;
      if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
          frameGeometry().topLeft() != pendingFramePos_->topLeft())
        move(pendingFramePos_->topLeft());
      if (last) pendingFramePos_.reset();
    });
  }
}

void MainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  if (isVisible()) normalFrameOffset_ = geometry().topLeft() - frameGeometry().topLeft();
}

QRect MainWindow::restoreRect() const {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
    if (pendingRestore_) return *pendingRestore_;
    QRect g = normalGeometry();
    QPoint frameOffset = normalFrameOffset_.value_or(geometry().topLeft() - pos());
    return QRect(g.topLeft() - frameOffset, g.size());
  }
  return QRect(pos(), size());
}

void MainWindow::storeWindowRect() {
  if (!session_.settings.winsizekeep) return;
  QRect r = restoreRect();
  try {
    settingsDialog_->saveWindowRect({r.top(), r.left(), r.height(), r.width()});
  } catch (const UserError& e) {
    ui_.notice(QString::fromUtf8(e.what()));
  }
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange && pendingRestore_ &&
      !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
    QRect r = *pendingRestore_;
    pendingRestore_.reset();
    QTimer::singleShot(0, this, [this, r] { placeFrame(r); });
  }
  QMainWindow::changeEvent(e);
}

// --- close sequence ---

bool MainWindow::closeAllowed() {
  if (pauseActive()) return false;
  storeWindowRect();
  return true;
}

bool MainWindow::closeSequence() {
  if (!closeEditorsForQuit()) return false;
  auto& pw = session_.passwords;
  if (pw.PassStoreDirty) {
    try {
      pw.saveIfDirty();
    } catch (const UserError& e) {
      // Ending now would lose the change; the user decides.
      QString text = passtexts::text(passtexts::kStoreSaveFailed).arg(QString::fromUtf8(e.what()));
      if (ui_.message(MsgKind::Warning, text) != Answer::Yes) return false;
    }
  }
  session_.buffers.plain = {};
  session_.buffers.cipher = {};
  session_.currentPassword.wipe();
  return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // A running file job is stopped (after asking) and has ended before the
  // editors are asked and the store is written.
  if (!closeAllowed() || !fileOperations_->mayClose() || !closeSequence()) {
    e->ignore();
    return;
  }
  e->accept();
  // What an editor copied does not outlive the program, when so chosen.
  if (session_.settings.clipclear) clearCopiedText();
  QMainWindow::closeEvent(e);
  // The run ends with the main window, whatever else is still open (help).
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// --- handlers ---

void MainWindow::quit() {
  close();
}

void MainWindow::search() {
  runSearchCommand(session_, ui_, *searchDialog_);
}

void MainWindow::connectSearch() {
  SearchResultsDialog& results = searchDialog_->resultsDialog();
  connect(&results, &SearchResultsDialog::openRequested, this,
          [this](const QString& path, bool encrypted) { openInNewEditor(path, encrypted); });
  // A row of a content search: the cursor goes to the first hit.
  connect(&results, &SearchResultsDialog::openAtHitRequested, this,
          [this](const QString& path, bool encrypted, qint64 line, qint64 column, int length) {
            EditorWindow* ed = openInNewEditor(path, encrypted);
            auto* text = ed ? qobject_cast<QPlainTextEdit*>(ed->textView()) : nullptr;
            if (!text) return;
            const QTextBlock block = text->document()->findBlockByNumber(static_cast<int>(line));
            if (!block.isValid()) return;
            const int at = block.position() + static_cast<int>(std::min<qint64>(
                                                  column, std::max(0, block.length() - 1)));
            QTextCursor c(text->document());
            c.setPosition(at);
            c.setPosition(std::min(at + length, text->document()->characterCount() - 1),
                          QTextCursor::KeepAnchor);
            text->setTextCursor(c);
            text->centerCursor();
          });
  results.setRekeyHandler([this](const QStringList& paths) {
    startRekeyFromSearch(session_, ui_, fileOperations_->job(), this, paths);
  });
  // The file-pair dialog proposes the output itself and picks the mode by
  // the exact extension, as the results do.
  results.setConvertHandler([this](const QString& input, const QString&, int) {
    fileOperations_->convertFromSearch(input);
  });
  results.setDeleteHandler([this](const QString& path, std::function<void(bool)> done) {
    fileOperations_->deleteFile(path, std::move(done));
  });
}

void MainWindow::showSettings() {
  ui_.execDialog(*settingsDialog_);
}
void MainWindow::showAbout() {
  ui_.execDialog(*aboutBox_);
}
void MainWindow::tile() {
  mdiArea_->tileSubWindows();
}
void MainWindow::cascade() {
  // Qt's own cascade shrinks every window to its smallest size.  Here each
  // one takes most of the area, one title bar lower and to the right than
  // the one behind it; the offsets start again at the corner once they
  // would take more than a quarter of the area.
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::StackingOrder))
    if (w->isVisible() && !w->isMinimized()) subs << w;
  if (subs.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int step = std::max(
      1, subs.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs.first()));
  const int steps = std::min<int>(static_cast<int>(subs.size()) - 1,
                                  std::min(area.width(), area.height()) / 4 / step);
  const QSize size(area.width() - steps * step, area.height() - steps * step);
  for (int i = 0; i < subs.size(); ++i) {
    QMdiSubWindow* w = subs[i];
    if (w->isMaximized()) w->showNormal();
    const int k = i % (steps + 1);
    w->setGeometry(QRect(area.topLeft() + QPoint(k * step, k * step), size));
  }
}

void MainWindow::arrangeIcons() {
  // Minimised editors in a row along the bottom of the client area.
  int x = 0;
  const int h = mdiArea_->viewport()->height();
  for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
    if (!w->isMinimized()) continue;
    QSize s = w->size();
    w->move(x, h - s.height());
    x += s.width();
  }
}

void MainWindow::helpContents() {
  showHelpContents();
}
void MainWindow::helpSearch() {
  showHelpSearch();
}
void MainWindow::helpOnHelp() {
  showHelpOnHelp();
}
void MainWindow::changePassword() {
  passwordChange(session_, ui_, this);
  updateHistoryEnabled();
}
void MainWindow::showPasswordHistory() {
  passwordHistory(session_, ui_, this);
  updateHistoryEnabled();
}

}  // namespace rokuza::gui
