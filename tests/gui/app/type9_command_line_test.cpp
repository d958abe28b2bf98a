// "D9" and "D0" on the command line: Type9 under the password typed at the
// start-up, and a file of another password asked for before it is refused.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/fileops/type9_convert.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/password_texts.h"
#include "gui/secfile/description_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

using Type9CommandLine = ShellTest;

TEST_F(Type9CommandLine, ConvertsUnderTheStartupPasswordAndRefusesAnotherOnes) {
  const fs::path plain = home_ / "A.BIN", sec = home_ / "B.SEC", back = home_ / "C.BIN";
  const std::string content("zero\0bytes\r\n", 12);
  std::ofstream(plain, std::ios::binary) << content;
  const QString a = QString::fromStdString(plain.string());
  const QString b = QString::fromStdString(sec.string());
  const QString c = QString::fromStdString(back.string());

  startRunning({"pass"}, {"D9", a, b});
  mainWindow()->show();
  sui.dialog([](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    EXPECT_TRUE(dlg.readableNoteShown());
    child<QLineEdit>(dlg, "Title")->setText("key");
    dlg.okClicked();
    return dlg.result();
  });
  mainWindow()->handleActivation();
  EXPECT_TRUE(child<QAction>(mainWindow(), "SecType9")->isChecked());
  ASSERT_TRUE(waitUntilClosed());
  // "pass" is weak: the first Type9 encryption of the run says it is the only lock.
  EXPECT_EQ(sui.texts(), QStringList({QString::fromUtf8(passwords::kWeakKeyNotice)}));
  ASSERT_EQ(readBytes(sec).substr(0, 5), "\x09QKFR");
  EXPECT_FALSE(fs::exists(home_ / "B.SCX"));  // the stream carries the zero bytes

  endProgram();
  startRunning({"pass"}, {"D0", b, c});
  mainWindow()->show();
  mainWindow()->handleActivation();
  ASSERT_TRUE(waitUntilClosed());
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_EQ(readBytes(back), content);

  // Another data directory's password: the file's own is asked three times.
  fs::remove(back);
  endProgram();
  fs::remove(storePath());
  startRunning({"other"}, {"D0", b, c});
  for (int i = 0; i < 3; ++i) typePassword("guess");
  mainWindow()->show();
  mainWindow()->handleActivation();
  ASSERT_TRUE(waitUntilClosed());
  EXPECT_EQ(labels, QStringList(3, QString::fromUtf8(fileops::kFormerPasswordQuestion)));
  const QString mismatch = QString::fromUtf8(passwords::texts::kMismatch);
  EXPECT_EQ(sui.texts(), QStringList({mismatch, mismatch,
                                      QString::fromUtf8(fileops::kKeyedWrongPasswordMessage)}));
  EXPECT_FALSE(fs::exists(back));
}

}  // namespace
}  // namespace rokuza::gui::testing
