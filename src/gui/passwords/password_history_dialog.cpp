/*
 * Shows when the stored passwords were set and deletes the history entries the user selects. Each
 * show runs fillList, which reads the session's list afresh: its last entry is the current
 * password and gets its own group, and the entries before it become the rows. A row's position
 * equals its index in that list, and deleteSelected depends on this when it turns selected rows
 * into indexes. The dialog keeps only a reference to the session, which must outlive it.
 */
#include "gui/passwords/password_history_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/base/translation.h"
#include "core/passwords/verifier.h"
#include "gui/passwords/password_texts.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
QFont boldGothic() {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(14);
  return f;
}
}  // namespace

// Used for the history rows and the current password alike, so a missing date reads the same in
// both places.
QString PasswordHistoryDialog::setAtText(const std::optional<passwords::SetTime>& when) {
  if (!when) return passtexts::text(passtexts::kSetAtUnknown);
  return passtexts::text(passtexts::kSetAt).arg(QString::fromStdString(when->text()));
}

QString PasswordHistoryDialog::historyLine(int n, const std::optional<passwords::SetTime>& when) {
  // The number is filled in first and the date text last, so a percent marker inside the date text
  // could not be taken for a placeholder.
  return QStringLiteral("%1: %2").arg(n).arg(setAtText(when));
}

PasswordHistoryDialog::PasswordHistoryDialog(Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("パスワード履歴　保守画面"));
  setProperty("helpContext", 5000);

  historyGroup = new QGroupBox(tr("パスワード履歴"));

  historyGroup->setObjectName(QStringLiteral("GroupBox1"));
  historyList = new QListWidget;
  historyList->setObjectName(QStringLiteral("prekilst"));
  // Ctrl and Shift select several rows, and deleteSelected() takes them all in one go.
  historyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  historyList->setFont(boldGothic());
  historyList->setStyleSheet(QStringLiteral("QListWidget { color: grey; }"));
  // Room for the longest line and about ten of them.
  const QFontMetrics fm(historyList->font());
  // The sample row has a two-digit number and a full date. With a font height and line spacing of
  // 20 pixels, the margin adds 60 to its width and the list is at least 200 high.
  historyList->setMinimumSize(
      fm.horizontalAdvance(historyLine(20, passwords::SetTime{2026, 12, 20, 10, 15})) +
          fm.height() * 3,
      fm.lineSpacing() * 10);
  auto* g1 = new QVBoxLayout(historyGroup);
  g1->addWidget(historyList);

  currentGroup = new QGroupBox(tr("現在パスワード"));

  currentGroup->setObjectName(QStringLiteral("GroupBox2"));
  currentLabel = new QLabel;
  currentLabel->setObjectName(QStringLiteral("genpass"));
  currentLabel->setFont(boldGothic());
  currentLabel->setStyleSheet(QStringLiteral("color: teal;"));
  auto* g2 = new QVBoxLayout(currentGroup);
  g2->addWidget(currentLabel);

  deleteButton = new QPushButton(tr("履歴削除(&D)"));

  deleteButton->setObjectName(QStringLiteral("prekidel"));
  closeButton = new QPushButton(tr("表示終了(&R)"));
  closeButton->setObjectName(QStringLiteral("prekiret"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(deleteButton);
  buttons->addWidget(closeButton);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(historyGroup, 1);
  top->addLayout(buttons);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(currentGroup);

  connect(deleteButton, &QPushButton::clicked, this, &PasswordHistoryDialog::deleteSelected);
  connect(closeButton, &QPushButton::clicked, this, &PasswordHistoryDialog::closeClicked);
  // Enter ends the display; deleting takes a click or its access key.
  setUpDialog(this, closeButton);
}

void PasswordHistoryDialog::showEvent(QShowEvent* e) {
  centerOnScreen(this);
  // Filled here and not in the constructor, so a dialog shown again lists the store as it is then.
  fillList();
  QDialog::showEvent(e);
}

void PasswordHistoryDialog::fillList() {
  historyList->clear();
  const auto& list = session_.passwords.list;
  // Passwords are kept as verifiers and cannot be shown; the date each was
  // set tells the entries apart.
  int historyCount = std::max(0, list.PasswordCount() - 1);
  // The current password is left out: four entries give rows 1 to 3 from indexes 0 to 2, while one
  // entry or none gives no rows. The number shown is always one more than the index.
  for (int i = 1; i <= historyCount; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    QString line = historyLine(i, list.setAt(at));
    if (passwords::isFirstFormVerifier(list.entries()[at]))
      line += passtexts::text(passtexts::kFirstFormSuffix);
    historyList->addItem(line);
  }
  // The empty case must be tested first, since a count of 0 would turn into the index -1, a huge
  // value as size_t.
  currentLabel->setText(
      list.empty() ? QString()
                   : setAtText(list.setAt(static_cast<std::size_t>(list.PasswordCount() - 1))));
  // After a deletion the focus is still on the delete button; this brings it back to the list.
  historyList->setFocus();
}

// Deletions took effect when they were confirmed, so closing has nothing to apply or undo.
void PasswordHistoryDialog::closeClicked() {
  accept();
}

void PasswordHistoryDialog::deleteSelected() {
  // Indexes are gathered from the top down, so they are zero-based and ascending: selecting the
  // rows numbered 2 and 4 gives 1 and 3.
  std::vector<std::size_t> picked;
  for (int i = 0; i < historyList->count(); ++i)
    if (historyList->item(i)->isSelected()) picked.push_back(static_cast<std::size_t>(i));
  if (picked.empty()) {
    ui_.notice(QString::fromUtf8(base::translate(passtexts::kNothingSelected)));
    return;
  }
  // Any answer but Yes leaves the store and the selection as they were.
  if (ui_.message(MsgKind::WarningYesCancel,
                  QString::fromUtf8(base::translate(passtexts::kDeleteWarning))) != Answer::Yes)
    return;
  // All indexes go in one call because they refer to the list before the deletion; removing
  // entries one by one would shift the later ones.
  session_.passwords.deleteHistory(picked);
  // The remaining entries, numbered again in their order.
  fillList();
}

}  // namespace rokuza::gui
