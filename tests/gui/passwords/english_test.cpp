// The password dialog and the history dialog in English.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "../english_walk.h"
#include "../find_child.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_texts.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/platform/scripted_ui.h"
#include "gui/platform/session.h"

namespace rokuza::gui::test {
namespace {

// Clicking OK on an empty field reports through the scripted Ui rather than in the dialog itself,
// so the check joins the dialog's own widget texts with ui.texts(). The button text is then
// compared exactly, because an absence of Japanese alone would also hold for a blank label.
TEST(PasswordsEnglish, PasswordDialog) {
  English english;
  ASSERT_TRUE(english.installed());
  ScriptedUi ui;
  PasswordDialog dialog(ui, nullptr);
  dialog.okClicked();  // nothing typed
  const QStringList texts = visibleTexts(dialog);
  EXPECT_TRUE(noJapanese(texts + ui.texts(),
                         {passwords::texts::kAskPassword, passwords::kEmptyPasswordMessage}));
  EXPECT_TRUE(texts.contains("CancelBtn.text: Cancel")) << texts.join('\n').toStdString();
}

TEST(PasswordsEnglish, HistoryDialogWithDatesAndAnOldFormEntry) {
  English english;
  ASSERT_TRUE(english.installed());
  ScriptedUi ui;
  Session session;
  const std::string head = "RZ2$1$8$YWFhYWFhYWFhYWFhYWFhYQ$";
  // Entries and set times run in parallel, and the last entry is the current password. Three
  // entries therefore give two history rows, and the 09:00 time belongs to the genpass label.
  session.passwords.list = passwords::PasswordList(
      {"RZ1$" + std::string(43, 'o'), head + std::string(43, 'p'), head + std::string(43, 'c')},
      {std::nullopt, passwords::SetTime{2026, 12, 20, 10, 15},
       passwords::SetTime{2026, 12, 21, 9, 0}});
  PasswordHistoryDialog dialog(session, ui, nullptr);
  dialog.show();
  QStringList texts = visibleTexts(dialog);
  auto* list = child<QListWidget>(dialog, "prekilst");
  ASSERT_EQ(list->count(), 2);
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  // With no row selected the click only produces a notice, which is why ui.texts() is read after
  // it.
  child<QPushButton>(dialog, "prekidel")->click();  // nothing chosen
  EXPECT_TRUE(noJapanese(texts + ui.texts(), {passwords::texts::kNothingSelected}));
  EXPECT_TRUE(texts.contains("genpass.text: Set on 2026-12-21 09:00"))
      << texts.join('\n').toStdString();
  // The first entry has both an RZ1$ verifier and no time, so one row covers both wordings.
  EXPECT_EQ(list->item(0)->text(), "1: No record of when it was set (old form)");
}

}  // namespace
}  // namespace rokuza::gui::test
