/*
 * Searches the editor's text from the caret and replaces hits, driven by two modeless dialogs,
 * keys and menu items. The find dialog holds the key and the case choice that both searches read,
 * so a replace action first copies the replace dialog's texts there. Most entry points note the
 * kind of action in the shared FindState; when the text regains the focus, the event filter uses
 * that mode to pick the dialog that goes topmost again.
 */
#include "gui/editor/find_replace_controller.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "core/text/find_bytes.h"
#include "gui/editor/editor_texts.h"
#include "gui/platform/find_dialog.h"
#include "gui/platform/replace_dialog.h"
#include "gui/platform/search_text.h"
#include "gui/platform/topmost.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {

constexpr const char* kNoFindText =
    QT_TRANSLATE_NOOP("EditorWindow", "検索文字列が指定されていません");
constexpr const char* kOneByteFindText = QT_TRANSLATE_NOOP(
    "EditorWindow", "半角１文字の検索は行いません。\n\n２文字以上を指定してください。");
constexpr const char* kNotFoundSuffix = QT_TRANSLATE_NOOP("EditorWindow", " がみつかりません");
constexpr const char* kNoReplaceText =
    QT_TRANSLATE_NOOP("EditorWindow", "置換文字列が指定されていません");
constexpr const char* kRunFindFirst =
    QT_TRANSLATE_NOOP("EditorWindow", "「次を検索(F3)」を行って下さい");
constexpr const char* kNothingReplaced =
    QT_TRANSLATE_NOOP("EditorWindow", "検索文字列が見つかりませんでした");
// %1: how many were replaced.
constexpr const char* kReplacedCount =
    QT_TRANSLATE_NOOP("EditorWindow", "%1個の文字列が置換えられました");

}  // namespace

// The edit is the controller's parent, so the event filter and these connections end with it.
FindReplaceController::FindReplaceController(QPlainTextEdit* edit, QWidget* dialogParent, Ui& ui,
                                             FindState& state)
    : QObject(edit), edit_(edit), ui_(ui), state_(state) {
  find_ = new FindDialog(dialogParent);
  replace_ = new ReplaceDialog(dialogParent);
  connect(find_, &FindDialog::findNextRequested, this, &FindReplaceController::findNextAndReturn);
  connect(replace_, &ReplaceDialog::findNextRequested, this,
          &FindReplaceController::replaceDialogFindNext);
  connect(replace_, &ReplaceDialog::replaceRequested, this, [this] { replaceFromDialog(false); });
  connect(replace_, &ReplaceDialog::replaceAllRequested, this, [this] { replaceFromDialog(true); });
  edit->installEventFilter(this);
}

void FindReplaceController::openFind() {
  findState().mode = FindMode::FindOpened;
  setTopmost(find_, true);  // before showing: a shown window would be made anew
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void FindReplaceController::openReplace() {
  setTopmost(replace_, true);  // before showing: a shown window would be made anew
  replace_->show();
  replace_->raise();
  replace_->activateWindow();
}

void FindReplaceController::findNextAndReturn() {
  findNext();
  returnFocus();
}

void FindReplaceController::findNextKey() {
  findState().mode = FindMode::FindNext;
  findNextAndReturn();
}

// Repeats what the replace dialog did last, one hit or all, with the texts it holds now, open or
// not.
void FindReplaceController::replaceKey() {
  findState().mode = FindMode::ReplaceKey;
  replaceFromDialog(replace_->lastAction() == ReplaceDialog::Action::ReplaceAll);
}

void FindReplaceController::replaceDialogFindNext() {
  findState().mode = FindMode::FindNext;
  takeReplaceDialogTexts();
  findNextAndReturn();
}

// findNext and replaceAll read the find dialog alone. The copy also means that a later F3 searches
// for the replace dialog's text.
void FindReplaceController::takeReplaceDialogTexts() {
  find_->setFindText(replace_->findText());
  find_->setMatchCase(replace_->matchCase());
}

bool FindReplaceController::findNext() {
  FindState& st = findState();
  const QString key = find_->findText();
  if (key.isEmpty()) {
    st.hit = false;
    noticeAboveDialogs(editor_texts::text(kNoFindText));
    return false;
  }
  const std::string k = searchBytes(key);
  // The length counts bytes, not characters: a is refused, while one full-width character has two
  // bytes and passes.
  if (k.size() == 1) {
    st.hit = false;
    noticeAboveDialogs(editor_texts::text(kOneByteFindText));
    return false;
  }
  // Repeated searches step from hit to hit.
  QTextCursor c = edit_->textCursor();
  // Collapsing the selection to its end puts the caret behind the last hit. With ab in abab, the
  // first search selects 0 to 2, and the next starts at 2 and selects 2 to 4. After a miss the
  // caret stays here.
  c.setPosition(c.selectionEnd());
  edit_->setTextCursor(c);
  const SearchText text(edit_->document()->toRawText());
  if (auto hit =
          text::findForward(text.bytes(), k, text.byteOffset(c.position()), find_->matchCase())) {
    // The hit is a byte offset, so both ends are turned back into cursor positions. The caret goes
    // to the end, where the next search begins.
    c.setPosition(text.position(*hit));
    c.setPosition(text.position(*hit + k.size()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
    st.hit = true;
    return true;
  }
  if (st.mode != FindMode::ReplaceAll)
    noticeAboveDialogs(key + editor_texts::text(kNotFoundSuffix));
  closeDialogs();
  st.hit = false;
  return false;
}

void FindReplaceController::replaceFromDialog(bool all) {
  FindState& st = findState();
  st.replaceCount = 0;
  // An empty replacement is refused, so replacing cannot be used to delete hits.
  if (replace_->replaceText().isEmpty()) {
    st.hit = false;
    noticeAboveDialogs(editor_texts::text(kNoReplaceText));
    return;
  }
  takeReplaceDialogTexts();
  if (all) {
    replaceAll();
    return;
  }
  // Only a text that find next selected is replaced.
  const QString selected = edit_->textCursor().selectedText();
  if (!text::equalFoldingCase(searchBytes(selected), searchBytes(find_->findText()))) {
    noticeAboveDialogs(editor_texts::text(kRunFindFirst));
    return;
  }
  st.mode = FindMode::Replaced;
  QTextCursor c = edit_->textCursor();
  // insertText takes the place of the selection and leaves the caret behind the new text, so the
  // next search skips it: replacing ab by abab does not find its own insertion.
  c.insertText(replace_->replaceText());
  edit_->setTextCursor(c);
  replaceDialogFindNext();
}

void FindReplaceController::replaceAll() {
  FindState& st = findState();
  st.mode = FindMode::ReplaceAll;
  // What the first pass of find next checks and reports.
  const QString key = find_->findText();
  const std::string k = searchBytes(key);
  if (key.isEmpty() || k.size() == 1) {
    // Both keys end at the first checks of findNext, so its notice comes before this one.
    findNextAndReturn();
    ui().notice(editor_texts::text(kNothingReplaced));
    return;
  }
  // Every hit a find-and-replace loop meets from the caret on, replaced in
  // one edit: the loop never sees its own insertions, so one pass over the
  // text finds the same hits, and nothing can change the text in between.
  QTextCursor c = edit_->textCursor();
  c.setPosition(c.selectionEnd());
  // One character stands here for each document position, so the same numbers index raw and place
  // the cursor.
  const QString raw = edit_->document()->toRawText();
  const SearchText text(raw);
  const std::vector<std::size_t> hits =
      text::findAllForward(text.bytes(), k, text.byteOffset(c.position()), find_->matchCase());
  if (!hits.empty()) {
    const QString replacement = replace_->replaceText();
    const int start = text.position(hits.front());
    const int end = text.position(hits.back() + k.size());
    QString segment;
    segment.reserve(end - start + static_cast<qsizetype>(hits.size()) * replacement.size());
    int done = start;
    // Each round copies the text since the last hit, then the replacement, so hits must ascend
    // without overlap. In xabyabz with Q for ab, hits 1 and 4 give start 1 and end 6; the segment
    // grows to Q, then QyQ, and the result is xQyQz.
    for (std::size_t h : hits) {
      const int p = text.position(h);
      segment += QStringView(raw).mid(done, p - done);
      segment += replacement;
      done = text.position(h + k.size());
    }
    c.beginEditBlock();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(segment);
    c.endEditBlock();
    st.replaceCount = static_cast<int>(hits.size());
  }
  edit_->setTextCursor(c);
  edit_->ensureCursorVisible();
  // The loop's last find reports nothing and closes the dialogs.
  closeDialogs();
  st.hit = false;
  returnFocus();
  ui().notice(st.replaceCount == 0 ? editor_texts::text(kNothingReplaced)
                                   : editor_texts::text(kReplacedCount).arg(st.replaceCount));
}

void FindReplaceController::noticeAboveDialogs(const QString& text) {
  const bool findOpen = find_->isVisible(), replaceOpen = replace_->isVisible();
  if (findOpen) setTopmost(find_, false);
  if (replaceOpen) setTopmost(replace_, false);
  ui().notice(text);
  // A dialog may have been closed while the notice was up, so its visibility is tested again.
  if (findOpen && find_->isVisible()) setTopmost(find_, true);
  if (replaceOpen && replace_->isVisible()) setTopmost(replace_, true);
}

void FindReplaceController::closeDialogs() {
  find_->hide();
  replace_->hide();
}

void FindReplaceController::returnFocus() {
  if (!edit_->isVisible()) return;
  edit_->activateWindow();
  edit_->setFocus(Qt::OtherFocusReason);
}

void FindReplaceController::hideForPause() {
  // These are read before closeDialogs hides both. A second pause before showAfterPause would
  // overwrite them with the hidden state.
  findWasOpen_ = find_->isVisible();
  replaceWasOpen_ = replace_->isVisible();
  closeDialogs();
}

void FindReplaceController::showAfterPause() {
  for (auto [dlg, was] : {std::pair<QWidget*, bool>{find_, findWasOpen_},
                          std::pair<QWidget*, bool>{replace_, replaceWasOpen_}}) {
    if (!was) continue;
    // The dialog returns without taking the focus. Its own setting is put back, so a later
    // openFind or openReplace shows it as before.
    const bool quiet = dlg->testAttribute(Qt::WA_ShowWithoutActivating);
    dlg->setAttribute(Qt::WA_ShowWithoutActivating, true);
    dlg->show();
    dlg->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
  }
  findWasOpen_ = replaceWasOpen_ = false;
}

bool FindReplaceController::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edit_ && e->type() == QEvent::FocusIn) {
    switch (findState().mode) {
      case FindMode::FindOpened:
        if (find_->isVisible()) setTopmost(find_, true);
        break;
      case FindMode::FindNext:
      case FindMode::Replaced:
        if (replace_->isVisible()) setTopmost(replace_, true);
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace rokuza::gui
