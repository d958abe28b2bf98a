/*
 * Carries out the menu commands of one text control. The constructor creates the key handler and
 * the find controller and connects the one's signals to the other, so the keys and the menu reach
 * the same search. Printing and printer setup both work on the printer from currentPrinter(),
 * which is how a setup reaches later prints.
 */
#include "gui/editor/editor_tools.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>

#include "gui/editor/editor_keys.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/find_replace_controller.h"
#include "gui/platform/cursors.h"
#include "gui/platform/text_printer.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
constexpr const char* kPrintFailed = QT_TRANSLATE_NOOP(
    "EditorWindow", "印刷できませんでした。プリンタ「%1」の設定と状態を確認してください");
// Quotes the menu label kPrinterSet, so the two must change together.
constexpr const char* kNoPrinter =
    QT_TRANSLATE_NOOP("EditorWindow",
                      "印刷できませんでした。プリンタが見つかりません。「プリンタ設定(&S)"
                      "」でプリンタを選んでください");
}  // namespace

// Being a child of the text control, this object is destroyed with it.
EditorTools::EditorTools(QPlainTextEdit* edit, QWidget* window, Ui& ui, TypingMode& typing,
                         FindState& find)
    : QObject(edit), edit_(edit), window_(window), ui_(ui) {
  keys_ = new EditorKeys(edit, typing);
  find_ = new FindReplaceController(edit, window, ui, find);
  connect(keys_, &EditorKeys::findNextKey, find_, &FindReplaceController::findNextKey);
  connect(keys_, &EditorKeys::replaceKey, find_, &FindReplaceController::replaceKey);
}

void EditorTools::cut() {
  // Goes through the key handler, which holds the setSecretCopies() callback, and not straight to
  // the control.
  keys_->cut();
}
void EditorTools::copy() {
  keys_->copy();
}
void EditorTools::paste() {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  // Checked again here, as the menu's enabling dates from when it was opened.
  if (m && m->hasText()) edit_->paste();
}

void EditorTools::selectAll() {
  QScrollBar* v = edit_->verticalScrollBar();
  // Undoes any scrolling that the selection causes.
  const int at = v->value();
  edit_->selectAll();
  v->setValue(at);
}

void EditorTools::updateEditMenu(QAction* cut, QAction* copy, QAction* paste) const {
  const bool selected = edit_->textCursor().hasSelection();
  cut->setEnabled(selected);
  copy->setEnabled(selected);
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  paste->setEnabled(m && m->hasText());
}

void EditorTools::print() {
  QPrinter& printer = currentPrinter();
  PrintResult r;
  {
    BusyCursor busy(printingCursor());
    // A pixel size is a length only with a resolution: 19 pixels at 96 dpi are about 14 points.
    // Hence the screen's dpi goes along with the font.
    const QFont font = printerFont(edit_->font(), edit_->logicalDpiY(), printer);
    r = printTextLines(printer, displayedLines(*edit_), font);
  }
  if (r.ok) return;
  // Output to a file may have no printer name, so the file's name stands in; if both are empty,
  // the notice says that no printer was found.
  const QString name =
      !printer.printerName().isEmpty() ? printer.printerName() : printer.outputFileName();
  ui().notice(name.isEmpty() ? editor_texts::text(kNoPrinter)
                             : editor_texts::text(kPrintFailed).arg(name));
}

void EditorTools::printerSetup() {
  QPrinter& printer = currentPrinter();
  if (!ui().printDialog(window_, printer)) return;
  // Only the printer and its setup are taken; every print is the whole text once.
  printer.setCopyCount(1);
  printer.setPrintRange(QPrinter::AllPages);
  // To Qt, 0 to 0 means no page limits.
  printer.setFromTo(0, 0);
}

void EditorTools::chooseFont() {
  if (auto f = ui().fontDialog(window_, edit_->font())) edit_->setFont(*f);
}

}  // namespace rokuza::gui
