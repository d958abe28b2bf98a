#include "gui/editor/editor_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace et = editor_texts;

namespace {

QList<EditorWindow*>& registry() {
  static QList<EditorWindow*> list;
  return list;
}

QFont defaultEditorFont() {
  QFont f;
  // "ＭＳ ゴシック" where it is installed, else a monospaced Japanese font.
  f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                 QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP"),
                 QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"),
                 QStringLiteral("monospace")});
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(19);
  return f;
}

}  // namespace

EditorWindow::EditorWindow(QMdiArea* area) : QWidget(nullptr) {
  setProperty("helpContext", 1000);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setProperty("helpContext", 1000);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(defaultEditorFont());
  QPalette p = Memo1->palette();
  p.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(p);
  Memo1->setUndoRedoEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  setFocusProxy(Memo1);

  buildMenus();
  connect(Memo1->document(), &QTextDocument::modificationChanged, this, [this](bool on) {
    setWindowModified(on);
    if (sub_) sub_->setWindowModified(on);
  });

  sub_ = area->addSubWindow(this);
  sub_->setAttribute(Qt::WA_DeleteOnClose);
  sub_->setWindowIcon(QIcon());
  registry().append(this);
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w == sub_ && !closing_) FormActivate();
  });
  setCaption(QString::fromUtf8(et::kUntitled));
}

EditorWindow::~EditorWindow() {
  registry().removeAll(this);
  if (app().ActiveEditForm == this) app().ActiveEditForm = nullptr;
}

QList<EditorWindow*> EditorWindow::editors() {
  return registry();
}

void EditorWindow::buildMenus() {
  genfilemenu = new QMenu(QString::fromUtf8(et::kFileMenu), this);
  genfilemenu->setProperty("helpContext", 3002);
  rewritesyori = genfilemenu->addAction(QString::fromUtf8(et::kRewrite), this,
                                        &EditorWindow::rewritesyoriClick);
  writesyori =
      genfilemenu->addAction(QString::fromUtf8(et::kWriteAs), this, &EditorWindow::writesyoriClick);
  closesyori =
      genfilemenu->addAction(QString::fromUtf8(et::kClose), this, &EditorWindow::closesyoriClick);
  genfilemenu->addSeparator();
  printsyori = genfilemenu->addAction(QString::fromUtf8(et::kPrint));
  printerset = genfilemenu->addAction(QString::fromUtf8(et::kPrinterSet));

  hensyumenu = new QMenu(QString::fromUtf8(et::kEditMenu), this);
  hensyumenu->setProperty("helpContext", 3003);
  cutsyori = hensyumenu->addAction(QString::fromUtf8(et::kCut));
  copysyori = hensyumenu->addAction(QString::fromUtf8(et::kCopy));
  pastesyori = hensyumenu->addAction(QString::fromUtf8(et::kPaste));
  selallsyori = hensyumenu->addAction(QString::fromUtf8(et::kSelectAll));
  hensyumenu->addSeparator();
  kensaku = hensyumenu->addAction(QString::fromUtf8(et::kFind));
  okikae = hensyumenu->addAction(QString::fromUtf8(et::kReplace));
  KN1 = hensyumenu->addAction(QString::fromUtf8(et::kFindNext));
  hensyumenu->addSeparator();
  fontset = hensyumenu->addAction(QString::fromUtf8(et::kFont));
  // Printing, the clipboard items, find and replace and the font come later.
  for (QAction* a : {printsyori, printerset, cutsyori, copysyori, pastesyori, selallsyori, kensaku,
                     okikae, KN1, fontset})
    a->setEnabled(false);
}

void EditorWindow::setCaption(const QString& c) {
  caption_ = c;
  setWindowTitle(c + QStringLiteral("[*]"));
  if (sub_) sub_->setWindowTitle(windowTitle());
}

QString EditorWindow::plainText() const {
  return plainFromDocumentRaw(Memo1->document()->toRawText());
}

void EditorWindow::setPlainText(const QString& text) {
  Memo1->setPlainText(text);
  QTextCursor c = Memo1->textCursor();
  c.movePosition(QTextCursor::Start);
  Memo1->setTextCursor(c);
}

bool EditorWindow::modified() const {
  return Memo1->document()->isModified();
}
void EditorWindow::setModified(bool on) {
  Memo1->document()->setModified(on);
  // Replacing the whole text can leave the caption's mark set with no signal
  // to clear it; the flag just set is the truth.
  setWindowModified(on);
  if (sub_) sub_->setWindowModified(on);
}

void EditorWindow::FormActivate() {
  app().ActiveEditForm = this;
  app().CurFileName =
      (caption_ == QString::fromUtf8(et::kUntitled) || caption_.isEmpty()) ? QString() : caption_;
  if (MainWindow* f = app().form1) {
    f->showTypeChoice(tag_);
    f->setEditorButtonsEnabled(true);
  }
}

void EditorWindow::closesyoriClick() {
  sub_->close();
}

bool EditorWindow::FormClose() {
  if (!modified()) return true;
  // The user sees which text the question is about.
  if (sub_ && sub_->mdiArea()) sub_->mdiArea()->setActiveSubWindow(sub_);
  FormActivate();
  Answer a =
      ui().message(MsgKind::WarningYesNoCancel, caption_ + QString::fromUtf8(et::kChangedAsk));
  app().DlgAnswer = a;
  if (a == Answer::Yes) {
    if (app().CurFileName.isEmpty())
      writesyoriClick();
    else
      rewritesyoriClick();
    return !modified();
  }
  return a == Answer::No;
}

void EditorWindow::closeEvent(QCloseEvent* e) {
  if (closing_ || FormClose()) {
    closing_ = true;
    registry().removeAll(this);
    if (app().ActiveEditForm == this) {
      app().ActiveEditForm = nullptr;
      app().CurFileName.clear();
    }
    if (registry().isEmpty() && app().form1) app().form1->setEditorButtonsEnabled(false);
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace rokuza::gui
