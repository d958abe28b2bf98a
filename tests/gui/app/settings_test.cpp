// The settings dialog, its INI file and the window rectangle.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "core/settings/ini_file.h"
#include "gui/app/settings_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

// Follows the settings between the INI file, the dialog's widgets, the session and the main
// window. The file is read at the start, so writeIni has to come before startRunning. open queues
// its step and then shows the dialog, which means the step runs while the dialog is open and must
// end it. OK applies the values to the current run, registering also writes them to the file, and
// Cancel puts the widgets back. The window rectangle takes its own path: applied at the first
// activation and written at close.
class SettingsDialogTest : public ShellTest {
 protected:
  // The dialog belongs to the main window and its widgets can be read without showing it. After a
  // restart it has to be fetched again.
  SettingsDialog& dlg() { return *(&mainWindow()->settingsDialog()); }
  // Opens the dialog from the main window; step runs inside it.
  void open(std::function<void(SettingsDialog&)> step) {
    sui.dialog([step](QDialog& d) {
      // The cast is to a reference, so it throws if some other dialog turns up instead of reading
      // the wrong widgets.
      step(dynamic_cast<SettingsDialog&>(d));
      return d.result();
    });
    mainWindow()->showSettings();
  }
  void writeIni(const std::string& text) {
    // Binary mode keeps the line ends as given; the texts here use both CR LF and bare LF.
    std::ofstream out(iniPath(), std::ios::binary);
    out << text;
  }
};

TEST_F(SettingsDialogTest, DefaultsWithoutIniFile) {
  startRunning();
  SettingsDialog& d = dlg();
  EXPECT_EQ(d.windowTitle(), "Rokuza　環境設定");
  EXPECT_EQ(child<QTabWidget>(d, "notebook")->count(), 3);
  EXPECT_EQ(child<QTabWidget>(d, "notebook")->tabText(0), "パスワード");
  EXPECT_EQ(child<QTabWidget>(d, "notebook")->tabText(1), "ファイル");
  EXPECT_EQ(child<QTabWidget>(d, "notebook")->tabText(2), "画面");
  EXPECT_TRUE(child<QCheckBox>(d, "kidoupasschk")->isChecked());
  // Checked but disabled: the user sees that the start-up password is on and cannot turn it off.
  EXPECT_FALSE(child<QCheckBox>(d, "kidoupasschk")->isEnabled());
  for (QCheckBox* b : {child<QCheckBox>(d, "passoutchk"), child<QCheckBox>(d, "directinfilechk"),
                       child<QCheckBox>(d, "CompleteDelChk"), child<QCheckBox>(d, "toolbar"),
                       child<QCheckBox>(d, "StatusBar")})
    EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
  EXPECT_FALSE(child<QCheckBox>(d, "WinSizeKeep")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(d, "PauseMinimize")->isChecked());
  EXPECT_EQ(child<QLineEdit>(d, "TitleText")->text(), "Rokuza R2.1");
  EXPECT_EQ(mainWindow()->windowTitle(), "Rokuza R2.1");
  EXPECT_EQ(session().applicationTitle, "Rokuza R2.1");
  EXPECT_TRUE(session().settings.passoutchk);
  EXPECT_FALSE(session().settings.pauseminimize);
  // A start with defaults must not create the file.
  EXPECT_FALSE(fs::exists(iniPath()));
}

TEST_F(SettingsDialogTest, IniValuesAreReadAtStart) {
  writeIni(
      "[kagira]\r\ntoolbar=0\r\ncompletedelchk=2\r\nstatusbar=1\r\n"
      "pauseminimize=1\r\nsystitle=わたしの金庫\r\n");
  startRunning();
  EXPECT_FALSE(child<QCheckBox>(dlg(), "toolbar")->isChecked());
  // isHidden is asked and not isVisible, which would also be false for a bar whose window is not
  // on screen yet.
  EXPECT_TRUE(child<QToolBar>(mainWindow(), "toolpanel")->isHidden());
  EXPECT_FALSE(child<QStatusBar>(mainWindow(), "StatusPanel")->isHidden());
  EXPECT_FALSE(child<QCheckBox>(dlg(), "CompleteDelChk")->isChecked());  // 2 reads as off
  EXPECT_FALSE(session().settings.completedelchk);
  EXPECT_TRUE(session().settings.pauseminimize);
  EXPECT_EQ(mainWindow()->windowTitle(), "わたしの金庫");
}

// OK reaches the window and the session at once but leaves the file alone, so the next start would
// not know of it.
TEST_F(SettingsDialogTest, OkAppliesForThisRunOnly) {
  startRunning();
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "toolbar")->setChecked(false);
    child<QCheckBox>(d, "passoutchk")->setChecked(false);
    child<QLineEdit>(d, "TitleText")->setText("秘密の箱");
    d.okClicked();
  });
  EXPECT_TRUE(child<QToolBar>(mainWindow(), "toolpanel")->isHidden());
  EXPECT_FALSE(session().settings.passoutchk);
  EXPECT_EQ(mainWindow()->windowTitle(), "秘密の箱");
  EXPECT_FALSE(fs::exists(iniPath()));
  EXPECT_TRUE(sui.texts().isEmpty());
}

TEST_F(SettingsDialogTest, CancelReturnsToTheStatesOfThisOpening) {
  startRunning();
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "StatusBar")->setChecked(false);
    d.okClicked();
  });
  // The second opening starts from the accepted state, status bar off. Cancel must go back to
  // that, not to the default, which is on.
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "StatusBar")->setChecked(true);
    child<QCheckBox>(d, "WinSizeKeep")->setChecked(true);
    child<QLineEdit>(d, "TitleText")->setText("取消される題");
    d.cancelClicked();
  });
  // The state accepted with OK stays; what was cancelled is gone.
  EXPECT_FALSE(child<QCheckBox>(dlg(), "StatusBar")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(dlg(), "WinSizeKeep")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(dlg(), "kidoupasschk")->isChecked());
  EXPECT_EQ(mainWindow()->windowTitle(), "Rokuza R2.1");
  EXPECT_EQ(child<QLineEdit>(dlg(), "TitleText")->text(), "Rokuza R2.1");
  EXPECT_TRUE(child<QStatusBar>(mainWindow(), "StatusPanel")->isHidden());

  // Esc is Cancel too.
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "passoutchk")->setChecked(false);
    // QDialog turns Esc into reject(), so this takes the same path as the key.
    d.reject();
  });
  EXPECT_TRUE(child<QCheckBox>(dlg(), "passoutchk")->isChecked());
}

TEST_F(SettingsDialogTest, RegisterWritesTheSwitchesAndTitleKeepingOtherKeys) {
  // The comment, the foreign section and wintop are not among the values the register button sets;
  // they are there to show that the file is updated and not replaced.
  writeIni("; mine\n[other]\nx=1\n[kagira]\nwintop=40\n");
  startRunning();
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "toolbar")->setChecked(false);
    child<QCheckBox>(d, "WinSizeKeep")->setChecked(true);
    child<QLineEdit>(d, "TitleText")->setText("登録した題");
    d.registerClicked();
  });
  EXPECT_EQ(sui.texts(),
            QStringList({"既定値として登録しました。次回システム起動時からはこの設定が有効です"}));
  EXPECT_TRUE(child<QToolBar>(mainWindow(), "toolpanel")->isHidden());
  // Loaded again from disk, so the file is checked and not the state in memory.
  auto ini = settings::IniFile::load(iniPath());
  // The switches not touched in the dialog are written too, with their defaults; toolbar and
  // winsizekeep are the two changed above.
  const std::pair<const char*, const char*> expected[] = {
      {"passoutchk", "1"}, {"directinfilechk", "1"}, {"completedelchk", "1"}, {"toolbar", "0"},
      {"statusbar", "1"},  {"winsizekeep", "1"},     {"pauseminimize", "0"}};
  for (auto [key, value] : expected) EXPECT_EQ(ini.value("kagira", key), value) << key;
  EXPECT_EQ(ini.value("kagira", "systitle"), std::string("登録した題"));
  EXPECT_EQ(ini.value("kagira", "wintop"), std::string("40"));
  EXPECT_EQ(ini.value("other", "x"), std::string("1"));

  // The next start shows the registered state.
  endProgram();
  startRunning({"pass"});
  EXPECT_FALSE(child<QCheckBox>(dlg(), "toolbar")->isChecked());
  EXPECT_TRUE(child<QToolBar>(mainWindow(), "toolpanel")->isHidden());
  EXPECT_EQ(mainWindow()->windowTitle(), "登録した題");
}

// The display language of the next start: each language under its own
// name; the register button keeps it, Cancel takes a change back, and a
// value the dialog does not know shows as the automatic choice.
TEST_F(SettingsDialogTest, DisplayLanguageIsRegisteredForTheNextStart) {
  // No entry stands for "fr", so both the box and the session must fall back to the automatic
  // choice.
  writeIni("[kagira]\r\nlanguage=fr\r\n");
  startRunning();
  auto* language = child<QComboBox>(dlg(), "hyoujigengo");
  QStringList captions;
  for (int i = 0; i < language->count(); ++i) captions << language->itemText(i);
  EXPECT_EQ(captions, QStringList({"自動", "日本語", "English"}));
  EXPECT_EQ(language->currentText(), "自動");
  EXPECT_EQ(session().settings.language, "auto");

  open([](SettingsDialog& d) {
    // Index 2 is "English" in the list checked above: 0 automatic, 1 Japanese, 2 English.
    child<QComboBox>(d, "hyoujigengo")->setCurrentIndex(2);
    d.cancelClicked();
  });
  EXPECT_EQ(language->currentText(), "自動");
  EXPECT_EQ(session().settings.language, "auto");

  open([](SettingsDialog& d) {
    child<QComboBox>(d, "hyoujigengo")->setCurrentIndex(2);
    d.registerClicked();
  });
  // The notice says it counts from the next start.
  EXPECT_EQ(sui.texts(),
            QStringList({"既定値として登録しました。次回システム起動時からはこの設定が有効です"}));
  // The file keeps the short code and not the caption shown in the box.
  EXPECT_EQ(settings::IniFile::load(iniPath()).value("kagira", "language"), std::string("en"));
  // Still in Japanese for this run.
  EXPECT_EQ(dlg().windowTitle(), "Rokuza　環境設定");

  endProgram();
  startRunning({"pass"});
  EXPECT_EQ(child<QComboBox>(dlg(), "hyoujigengo")->currentText(), "English");
  EXPECT_EQ(session().settings.language, "en");
}

TEST_F(SettingsDialogTest, TitleIsKeptAsTheFileKeepsIt) {
  startRunning();
  open([](SettingsDialog& d) {
    child<QLineEdit>(d, "TitleText")->setText(QString(60, QChar(0x3042)));  // 120 bytes in CP932
    d.okClicked();
  });
  // Each of these characters takes two bytes: 60 would need 120, while the 49 kept take 98, and
  // one more would make 100. The cut is made in bytes but falls between characters.
  EXPECT_EQ(child<QLineEdit>(dlg(), "TitleText")->text(), QString(49, QChar(0x3042)));
  // A character CP932 cannot hold is refused; the dialog stays open.
  open([](SettingsDialog& d) {
    child<QLineEdit>(d, "TitleText")->setText(QString::fromUtf8("題😀"));
    d.okClicked();
    // okClicked returned without accepting, so the dialog has to be ended by the Cancel below.
    EXPECT_EQ(d.result(), 0);
    // The refusal also turns to the third page, 画面.
    EXPECT_EQ(child<QTabWidget>(d, "notebook")->currentIndex(), 2);
    d.cancelClicked();
  });
  // One message for both openings: the title that was too long was cut without a word, and just
  // the unusable character is reported.
  ASSERT_EQ(sui.texts().size(), 1);
}

TEST_F(SettingsDialogTest, WindowRectangleAtFirstActivationAndAtClose) {
  writeIni("[kagira]\nwintop=30\nwinleft=20\nwinheight=400\nwinwidth=600\n");
  startRunning();
  MainWindow* f = mainWindow();
  // The program starts maximised, so the state is cleared first; otherwise the position and size
  // would not be those of the file.
  f->setWindowState(Qt::WindowNoState);
  f->handleActivation();
  // A point is left then top, the reverse of the order in the file: winleft=20 and wintop=30 give
  // (20, 30).
  EXPECT_EQ(f->pos(), QPoint(20, 30));
  EXPECT_EQ(f->size(), QSize(600, 400));
  // Later activations keep what the user did.
  f->move(100, 110);
  f->resize(640, 480);
  // If the stored rectangle were applied again here, the window would jump back to (20, 30)
  // whenever it became active.
  f->handleActivation();
  EXPECT_EQ(f->pos(), QPoint(100, 110));
  EXPECT_EQ(f->size(), QSize(640, 480));

  // WinSizeKeep off: nothing written at close.
  const std::string before = readBytes(iniPath());
  f->show();
  EXPECT_TRUE(f->close());
  // The window was moved to (100, 110) in the meantime, so equal bytes show that the move was not
  // saved.
  EXPECT_EQ(readBytes(iniPath()), before);

  // On: the four keys are written.
  endProgram();
  startRunning({"pass"});
  f = mainWindow();
  f->setWindowState(Qt::WindowNoState);
  f->handleActivation();
  // Turned on in the dialog and kept with OK: the setting the close reads.
  open([](SettingsDialog& d) {
    child<QCheckBox>(d, "WinSizeKeep")->setChecked(true);
    d.okClicked();
  });
  // Differs from the stored rectangle in all four values, so an old value left in the file cannot
  // pass for a new one.
  f->move(50, 60);
  f->resize(700, 500);
  f->show();
  EXPECT_TRUE(f->close());
  auto ini = settings::IniFile::load(iniPath());
  EXPECT_EQ(ini.value("kagira", "winleft"), std::string("50"));
  EXPECT_EQ(ini.value("kagira", "wintop"), std::string("60"));
  EXPECT_EQ(ini.value("kagira", "winwidth"), std::string("700"));
  EXPECT_EQ(ini.value("kagira", "winheight"), std::string("500"));
}

TEST_F(SettingsDialogTest, WindowComesBackExactlyWhereItWasRunAfterRun) {
  writeIni("[kagira]\nwinsizekeep=1\nwintop=180\nwinleft=299\nwinheight=500\nwinwidth=750\n");
  // QRect takes left, top, width, height, while the file lists top, left, height, width.
  const QRect stored(299, 180, 750, 500);
  // Events run until the condition holds, for at most as long as a window
  // manager may take to frame the window.
  auto settle = [](auto done) {
    QElapsedTimer t;
    t.start();
    // Gives up after 1200 ms without failing; the expectation that follows each call reports what
    // is wrong.
    while (!done() && t.elapsed() < 1200)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  // The second run starts from what the first one wrote. A rectangle saved without regard to the
  // frame would move by the frame's width and show up here.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run > 0) endProgram();
    startRunning({"pass"});
    MainWindow* f = mainWindow();
    f->handleActivation();
    // Restored by the user: the frame, not the client area, is where it was.
    f->setWindowState(Qt::WindowNoState);
    settle([&] { return f->frameGeometry().topLeft() == stored.topLeft(); });
    EXPECT_EQ(f->frameGeometry().topLeft(), stored.topLeft());
    EXPECT_EQ(f->size(), stored.size());
    EXPECT_EQ(f->restoreRect(), stored);
    // Maximised again, it keeps the rectangle it returns to.
    f->setWindowState(Qt::WindowMaximized);
    // Waits until the maximised size has taken effect, so that restoreRect is read in that state
    // and not before it.
    settle([&] { return f->size() != stored.size(); });
    EXPECT_EQ(f->restoreRect(), stored);
    // Closed while maximised with winsizekeep on: the file must get the rectangle to return to,
    // not the size of the screen.
    EXPECT_TRUE(f->close());
    auto ini = settings::IniFile::load(iniPath());
    EXPECT_EQ(ini.value("kagira", "winleft"), std::string("299"));
    EXPECT_EQ(ini.value("kagira", "wintop"), std::string("180"));
    EXPECT_EQ(ini.value("kagira", "winwidth"), std::string("750"));
    EXPECT_EQ(ini.value("kagira", "winheight"), std::string("500"));
  }
}

TEST_F(SettingsDialogTest, MaximisedWindowKeepsTheRectangleForRestore) {
  startRunning();
  MainWindow* f = mainWindow();
  ASSERT_TRUE(f->windowState() & Qt::WindowMaximized);
  f->handleActivation();
  // Without an INI file the rectangle to return to is 750 by 500 at the origin, and it is there
  // although the window has not left the maximised state.
  EXPECT_EQ(f->restoreRect(), QRect(0, 0, 750, 500));
}

}  // namespace
}  // namespace rokuza::gui::testing
