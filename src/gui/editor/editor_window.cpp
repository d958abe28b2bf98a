/*
 * Builds one document window around a text control and looks after its caption, modified mark and
 * closing. The constructor goes in a fixed order: text control, tools, menus that call the tools,
 * then the MDI sub-window; sub_ is null until that last step, which is why it is tested before
 * use. The text document's own modified flag is the source of the state, and its signal carries
 * changes to both window titles and to listeners. A close runs from the sub-window to
 * closeEvent(), which asks confirmClose() and then sets closing_ for good.
 */
#include "gui/editor/editor_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/editor/editor_keys.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_tools.h"
#include "gui/editor/find_replace_controller.h"
#include "gui/platform/menu_keys.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace et = editor_texts;

namespace {

QFont defaultEditorFont() {
  QFont f;
  // "ＭＳ ゴシック" where it is installed, else a monospaced Japanese font.
  f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                 QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP"),
                 QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"),
                 QStringLiteral("monospace")});
  // Guides Qt's choice towards a fixed-pitch font when none of the families is installed.
  f.setStyleHint(QFont::TypeWriter);
  // Set in pixels, so the size does not follow the screen's dpi, and pointSize() of this font
  // returns -1.
  f.setPixelSize(19);
  return f;
}

}  // namespace

EditorWindow::EditorWindow(Session& session, Ui& ui, DescriptionDialog& descriptions,
                           QMdiArea* area)
    : QWidget(nullptr), session_(session), ui_(ui), descriptions_(descriptions) {
  setProperty("helpContext", 1000);
  textEdit = new QPlainTextEdit(this);
  textEdit->setObjectName(QStringLiteral("Memo1"));
  textEdit->setAccessibleName(et::text(et::kTextName));
  textEdit->setProperty("helpContext", 1000);
  textEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Breaks even a word longer than the line, so nothing runs past the right edge and the
  // horizontal scroll bar can stay off.
  textEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar that came and went would change the width and wrap the text anew.
  textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  textEdit->setFont(defaultEditorFont());
  QPalette p = textEdit->palette();
  p.setColor(QPalette::Text, Qt::black);
  textEdit->setPalette(p);
  textEdit->setUndoRedoEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(textEdit);
  // Focus given to the window lands in the text, so the user can type at once.
  setFocusProxy(textEdit);
  tools_ = new EditorTools(textEdit, this, ui, session.typingMode, session.find);
  // The setting is read each time the callback runs, so a change also reaches editors already
  // open.
  tools_->keys()->setSecretCopies([this] { return session_.settings.clipclear; });
  connect(tools_->keys(), &EditorKeys::pauseKey, this, &EditorWindow::pauseRequested);

  // Needs tools_, since the actions are connected to it and to its find controller.
  buildMenus();
  connect(textEdit->document(), &QTextDocument::modificationChanged, this, [this](bool on) {
    setWindowModified(on);
    if (sub_) sub_->setWindowModified(on);
    emit modifiedChanged(on);
  });

  // The sub-window becomes this widget's parent and owner.
  sub_ = area->addSubWindow(this);
  // An accepted close therefore deletes the sub-window and this editor with it; pointers to either
  // must not be kept past that.
  sub_->setAttribute(Qt::WA_DeleteOnClose);
  sub_->setWindowIcon(QIcon());
  // The area signals every editor, with null when no window is active, so each one picks out its
  // own sub-window. Once closing_ is set, an editor on its way out no longer announces itself.
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w == sub_ && !closing_) handleActivation();
  });
  // Comes after addSubWindow() so that the title reaches the sub-window too.
  setCaption(et::text(et::kUntitled));
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildMenus() {
  fileMenu = new QMenu(et::text(et::kFileMenu), this);
  fileMenu->setProperty("helpContext", 3002);
  actionSave = fileMenu->addAction(et::text(et::kRewrite), this, &EditorWindow::save);
  actionSaveAs = fileMenu->addAction(et::text(et::kWriteAs), this, &EditorWindow::saveAs);
  actionClose = fileMenu->addAction(et::text(et::kClose), this, &EditorWindow::closeDocument);
  fileMenu->addSeparator();
  actionPrint = fileMenu->addAction(et::text(et::kPrint), tools_, &EditorTools::print);
  actionPrinterSetup =
      fileMenu->addAction(et::text(et::kPrinterSet), tools_, &EditorTools::printerSetup);

  editMenu = new QMenu(et::text(et::kEditMenu), this);
  editMenu->setProperty("helpContext", 3003);
  actionCut = editMenu->addAction(et::text(et::kCut), tools_, &EditorTools::cut);
  actionCopy = editMenu->addAction(et::text(et::kCopy), tools_, &EditorTools::copy);
  actionPaste = editMenu->addAction(et::text(et::kPaste), tools_, &EditorTools::paste);
  actionSelectAll = editMenu->addAction(et::text(et::kSelectAll), tools_, &EditorTools::selectAll);
  editMenu->addSeparator();
  FindReplaceController* find = tools_->find();
  actionFind = editMenu->addAction(et::text(et::kFind), find, &FindReplaceController::openFind);
  actionReplace =
      editMenu->addAction(et::text(et::kReplace), find, &FindReplaceController::openReplace);
  actionFindNext =
      editMenu->addAction(et::text(et::kFindNext), find, &FindReplaceController::findNextAndReturn);
  editMenu->addSeparator();
  actionFont = editMenu->addAction(et::text(et::kFont), tools_, &EditorTools::chooseFont);
  // Selection and clipboard are looked at only when the menu opens; between openings the enabled
  // states may be out of date.
  connect(editMenu, &QMenu::aboutToShow, this,
          [this] { tools_->updateEditMenu(actionCut, actionCopy, actionPaste); });
  // The desktop's shortcuts; the program has no other key on them.
  actionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actionPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  actionFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  for (QMenu* m : {fileMenu, editMenu}) highlightFirstItemOnOpen(m);
  // Object names as docs/names.md lists them.
  fileMenu->setObjectName(QStringLiteral("genfilemenu"));
  editMenu->setObjectName(QStringLiteral("hensyumenu"));
  actionSave->setObjectName(QStringLiteral("rewritesyori"));
  actionSaveAs->setObjectName(QStringLiteral("writesyori"));
  actionClose->setObjectName(QStringLiteral("closesyori"));
  actionPrint->setObjectName(QStringLiteral("printsyori"));
  actionPrinterSetup->setObjectName(QStringLiteral("printerset"));
  actionCut->setObjectName(QStringLiteral("cutsyori"));
  actionCopy->setObjectName(QStringLiteral("copysyori"));
  actionPaste->setObjectName(QStringLiteral("pastesyori"));
  actionSelectAll->setObjectName(QStringLiteral("selallsyori"));
  actionFind->setObjectName(QStringLiteral("kensaku"));
  actionReplace->setObjectName(QStringLiteral("okikae"));
  actionFindNext->setObjectName(QStringLiteral("KN1"));
  actionFont->setObjectName(QStringLiteral("fontset"));
}

void EditorWindow::setCaption(const QString& c) {
  caption_ = c;
  // Qt shows "[*]" as the modified mark when windowModified is set and as nothing otherwise.
  // caption_ is kept without it, because confirmClose() puts it into a question.
  setWindowTitle(c + QStringLiteral("[*]"));
  if (sub_) sub_->setWindowTitle(windowTitle());
}

QString EditorWindow::plainText() const {
  // toRawText() keeps no-break spaces, which toPlainText() would turn into ordinary ones. It
  // separates paragraphs with U+2029, so the result has to be converted before use.
  return plainFromDocumentRaw(textEdit->document()->toRawText());
}

void EditorWindow::setPlainText(const QString& text) {
  // This also clears the undo history: the user cannot undo back to the earlier text.
  textEdit->setPlainText(text);
  QTextCursor c = textEdit->textCursor();
  c.movePosition(QTextCursor::Start);
  textEdit->setTextCursor(c);
}

bool EditorWindow::modified() const {
  return textEdit->document()->isModified();
}
void EditorWindow::setModified(bool on) {
  textEdit->document()->setModified(on);
  // Replacing the whole text can leave the caption's mark set with no signal
  // to clear it; the flag just set is the truth.
  setWindowModified(on);
  if (sub_) sub_->setWindowModified(on);
}

QWidget* EditorWindow::textView() const {
  return textEdit;
}

void EditorWindow::handleActivation() {
  emit activated(type_);
}

void EditorWindow::closeDocument() {
  // Closes the frame, not just this widget; the sub-window passes the close on, and a refusal in
  // closeEvent() keeps both open.
  sub_->close();
}

bool EditorWindow::confirmClose() {
  if (!modified()) return true;
  // The user sees which text the question is about.
  if (sub_ && sub_->mdiArea()) sub_->mdiArea()->setActiveSubWindow(sub_);
  // Called directly because the area sends no signal when this window was already the active one.
  // After a real switch activated() can thus come twice.
  handleActivation();
  // The text begins with a space, giving for example "無題 の内容が変更されています。保存しますか？".
  Answer a = ui().message(MsgKind::WarningYesNoCancel, caption_ + et::text(et::kChangedAsk));
  if (a == Answer::Yes) {
    if (fileName_.isEmpty())
      saveAs();
    else
      save();
    // The modified flag decides, not the save's return value: as long as the text still counts as
    // changed, the window stays open.
    return !modified();
  }
  // No gives up the changes and closes; any other answer keeps the window.
  return a == Answer::No;
}

void EditorWindow::closeEvent(QCloseEvent* e) {
  // A repeated close event after acceptance passes without asking again.
  if (closing_ || confirmClose()) {
    // Set before closed() is emitted, so listeners already see isClosing() as true.
    closing_ = true;
    e->accept();
    // The editor still exists here, as Qt deletes the sub-window only later.
    emit closed();
  } else {
    e->ignore();
  }
}

}  // namespace rokuza::gui
