/*
 * Shows real Qt boxes and dialogs and turns their results into plain answers or optionals, where
 * nullopt means the user backed out. Message calls go through prepareMessageBox, run the box and
 * map the pressed button with answerOf; the three file choosers set their own options and then
 * share runFileDialog, which sizes the dialog, runs it and remembers the size. That remembered
 * size is the one state kept here between calls. A call that shows something blocks in a nested
 * event loop until the user is done, so other events can be handled meanwhile.
 */
#include "gui/platform/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/platform/dialog_frame.h"
#include "gui/platform/file_dialog_columns.h"
#include "gui/platform/message_lines.h"

namespace rokuza::gui {

namespace {

// The size the user last gave a file dialog in this run.
QSize& fileDialogSize() {
  // A default QSize is invalid, which tells prepareFileDialog that no file dialog has run yet.
  static QSize size;
  return size;
}

// A file dialog at a comfortable size, with its columns readable.
void prepareFileDialog(QFileDialog& dlg) {
  // The proxy model and the tree view looked up below work only with Qt's own dialog, not with the
  // platform's.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setViewMode(QFileDialog::Detail);
  dlg.setProxyModel(new LocalisedFileColumns(&dlg));
  // A dialog's title bar; resizable, so it may be maximised, not minimised.
  dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                     Qt::WindowCloseButtonHint);
  QSize size = fileDialogSize();
  if (!size.isValid()) {
    // The first size follows the font: a height of 16 pixels gives 832 by 512.
    const int em = dlg.fontMetrics().height();
    size = QSize(em * 52, em * 32);
  }
  // The cap also applies to a remembered size, which may come from a larger screen.
  if (const QScreen* s = dlg.screen())
    size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
  dlg.resize(size);
  // Size, type and date as wide as their contents; the name takes the rest.
  if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* h = tree->header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 is the name and already stretches, so fitting to contents starts at 1.
    for (int c = 1; c < h->count(); ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
}

std::optional<QString> runFileDialog(QFileDialog& dlg) {
  prepareFileDialog(dlg);
  const int result = dlg.exec();
  // Kept on cancel too, so the next file dialog opens at the size this one was left at.
  fileDialogSize() = dlg.size();
  if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().first();
}

}  // namespace

void prepareMessageBox(QMessageBox& box, MsgKind kind, const QString& text) {
  // A dialog's title bar; the text is never taken as markup (it may hold
  // file names), and it is broken into lines here, not by the box, which
  // would make it narrow and break anywhere.
  setDialogFrame(&box);
  box.setTextFormat(Qt::PlainText);
  const QFontMetrics fm(box.font());
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  // Without a screen the width passed is 0, which leaves only the limit of forty full-width
  // characters.
  const QString lines = breakMessageLines(
      text, fm, messageLineWidth(fm, screen ? screen->availableGeometry().width() : 0));
  box.setText(lines);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    int widest = 0;
    for (const QString& l : lines.split('\n')) widest = std::max(widest, fm.horizontalAdvance(l));
    // The label must be at least as wide as the widest line, or the box could wrap lines already
    // broken above; one average character is spare room.
    label->setMinimumWidth(widest + fm.averageCharWidth());
  }
  // The icon and caption set here hold for the notice and question kinds; the warning kinds
  // override both below.
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(messageCaption());
  using B = QMessageBox::StandardButton;
  switch (kind) {
    case MsgKind::Notice:
      box.setStandardButtons(B::Ok);
      break;
    case MsgKind::Question:
      box.setStandardButtons(B::Yes | B::No);
      break;
    case MsgKind::QuestionYesCancel:
      box.setStandardButtons(B::Yes | B::Cancel);
      break;
    case MsgKind::Warning:
    case MsgKind::WarningYesNoCancel:
    case MsgKind::WarningYesCancel:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QCoreApplication::translate("MessageBox", "警告"));
      box.setStandardButtons(kind == MsgKind::Warning            ? B::Yes | B::No
                             : kind == MsgKind::WarningYesCancel ? B::Yes | B::Cancel
                                                                 : B::Yes | B::No | B::Cancel);
      break;
  }
  // button() gives null for a button the box lacks, so one table serves every kind.
  for (auto [b, caption] : {std::pair{B::Yes, QT_TRANSLATE_NOOP("MessageBox", "はい(&Y)")},
                            std::pair{B::No, QT_TRANSLATE_NOOP("MessageBox", "いいえ(&N)")},
                            std::pair{B::Cancel, QT_TRANSLATE_NOOP("MessageBox", "キャンセル")},
                            std::pair{B::Ok, "OK"}})
    if (QAbstractButton* button = box.button(b))
      button->setText(QCoreApplication::translate("MessageBox", caption));
}

namespace {

Answer answerOf(int button, MsgKind kind) {
  using B = QMessageBox::StandardButton;
  switch (button) {
    case B::Ok:
      return Answer::Ok;
    case B::Yes:
      return Answer::Yes;
    case B::No:
      return Answer::No;
    case B::Cancel:
      return Answer::Cancel;
    default:
      // Another result, such as NoButton, counts as Ok for a notice and as Cancel otherwise, even
      // where the box has no Cancel button.
      return kind == MsgKind::Notice ? Answer::Ok : Answer::Cancel;
  }
}

}  // namespace

Answer QtUi::message(MsgKind kind, const QString& text) {
  QMessageBox box(QApplication::activeWindow());
  prepareMessageBox(box, kind, text);
  return answerOf(box.exec(), kind);
}

Answer QtUi::messageUntil(MsgKind kind, const QString& text, const Withdrawal& withdrawOn,
                          Answer whenWithdrawn) {
  QMessageBox box(QApplication::activeWindow());
  prepareMessageBox(box, kind, text);
  bool withdrawn = false;
  // The box may be under a notice the same event shows; it goes at once
  // and its loop ends when that notice is answered.
  const QMetaObject::Connection c = withdrawOn([&box, &withdrawn] {
    withdrawn = true;
    box.done(QMessageBox::NoButton);
  });
  const int button = box.exec();
  // The callback holds references to box and withdrawn, so it must be cut off before they go out
  // of scope.
  QObject::disconnect(c);
  // The flag decides first, as NoButton would otherwise come back from answerOf as Ok or Cancel.
  return withdrawn ? whenWithdrawn : answerOf(button, kind);
}

int QtUi::execDialog(QDialog& dialog) {
  return dialog.exec();
}

std::optional<QString> QtUi::openFileName(QWidget* parent, const QString& title,
                                          const QString& filter, const QString& initial) {
  // The filter comes as "caption|pattern|caption|pattern".
  QStringList parts = filter.split('|');
  QStringList filters;
  // "Text|*.txt;*.log" becomes "Text (*.txt *.log)"; a last caption with no pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  QFileDialog dlg(parent, title, initial);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  // The captions already show their patterns; do not show them twice.
  dlg.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  return runFileDialog(dlg);
}

std::optional<QString> QtUi::saveFileName(QWidget* parent, const QString& title,
                                          const QString& initial) {
  QFileDialog dlg(parent, title);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // the flows ask themselves
  if (!initial.isEmpty()) dlg.selectFile(initial);
  return runFileDialog(dlg);
}

std::optional<QString> QtUi::directoryName(QWidget* parent, const QString& title,
                                           const QString& initial) {
  QFileDialog dlg(parent, title, initial);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  return runFileDialog(dlg);
}

std::optional<QFont> QtUi::fontDialog(QWidget* parent, const QFont& initial) {
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return f;
}

bool QtUi::printDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dlg(&printer, parent);
  return dlg.exec() == QDialog::Accepted;
}

void QtUi::exitNow(int status) {
  // _Exit ends the process at once: no destructors and no atexit handlers run, so whatever must be
  // saved has to be written before this call.
  std::_Exit(status);
}

}  // namespace rokuza::gui
