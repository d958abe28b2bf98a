// The main window: menus, toolbar, status bar, type choice, version box,
// command line, message filter and the close sequence.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "gui/app/about_box.h"
#include "gui/app/app_message.h"
#include "gui/app/command_line.h"
#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_window.h"
#include "gui/secfile/description_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

// Drives the main window through its named child widgets and checks the widgets, the session, the
// files on disk and the messages recorded by sui. A run is begun with startRunning, and a test
// that needs a second run calls endProgram first. Answers and dialog steps are queued on sui
// before the call that needs them, since a dialog runs inside that call. Start parameters are
// carried out by handleActivation, not by the start itself. The close tests compare the password
// store on disk with the dirty flag in the session.
QStringList captions(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

using MainWindowTest = ShellTest;

// Whole caption lists are compared, so an added, lost or moved item fails just like a changed
// text. Separators count as "-", which pins the grouping too.
TEST_F(MainWindowTest, MenusHaveTheirCaptionsOrderAndState) {
  startRunning();
  MainWindow* f = mainWindow();
  EXPECT_EQ(captions(f->menuBar()->actions()),
            QStringList({"ﾌｧｲﾙ", "ｵﾌﾟｼｮﾝ", "Window", "ﾍﾙﾌﾟ", "★"}));
  EXPECT_EQ(captions(child<QMenu>(f, "filemenu")->actions()),
            QStringList({"新規作成(&N)", "ﾌｧｲﾙを開く(&R)", "ﾌｧｲﾙの検索(&S)", "-", "ﾌｧｲﾙ複写(&C)",
                         "ﾌｧｲﾙ移動(&M)", "ﾌｧｲﾙ削除(&D)", "-", "ダイレクト変換(&V)", "-",
                         "システム終了(&X)"}));
  EXPECT_EQ(captions(child<QMenu>(f, "TexttoSec")->actions()),
            QStringList({"暗号化(&S)", "解凍(&M)"}));
  EXPECT_EQ(
      captions(child<QMenu>(f, "optmenu")->actions()),
      QStringList({"暗号化ﾀｲﾌﾟ(&T)", "ﾊﾟｽﾜｰﾄﾞ変更(&P)", "ﾊﾟｽﾜｰﾄﾞ履歴(&H)", "-", "環境設定(&E)"}));
  EXPECT_EQ(captions(child<QMenu>(f, "sectypemenu")->actions()),
            QStringList({"NoType", "Type1", "Type2", "Type3", "Type4", "Type5", "Type6", "Type7",
                         "Type8", "Type9"}));
  EXPECT_EQ(captions(child<QMenu>(f, "Windowmenu")->actions()),
            QStringList({"並べて表示(&T)", "重ねて表示(&C)", "-", "アイコンの整列(&A)"}));
  EXPECT_EQ(captions(child<QMenu>(f, "helupmenu")->actions()),
            QStringList({"目次(&C)", "ｷｰﾜｰﾄﾞで検索(&T)", "ﾍﾙﾌﾟの使い方(&H)", "ﾊﾞｰｼﾞｮﾝ情報(&A)"}));
  // The exclusive type mark starts at 0, the same value the type box shows as its current index.
  EXPECT_TRUE(child<QAction>(f, "SecType0")->isChecked());

  // These commands need no open editor, so they must be enabled right after the start. The
  // streamed name tells which one failed.
  for (const char* name :
       {"Secdsp", "endsyori", "passup", "kankyouset", "hlpmokuji", "hlpversion", "itijisyoukyo",
        "CopySyori", "MoveSyori", "delsyori", "directsec", "directmelt", "sinkisyori", "readsyori"})
    EXPECT_TRUE(child<QAction>(f, name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, ToolbarStatusBarAndTypeBox) {
  startRunning();
  MainWindow* f = mainWindow();
  QStringList hints;
  // A separator has a widget of its own in a QToolBar, so the isSeparator check is needed to keep
  // its empty hint out of the list.
  for (QAction* a : child<QToolBar>(f, "toolpanel")->actions())
    if (QWidget* w = child<QToolBar>(f, "toolpanel")->widgetForAction(a); w && !a->isSeparator())
      hints << w->toolTip();
  EXPECT_EQ(hints, QStringList({"ﾌﾟﾛｸﾞﾗﾑ終了",
                                "ﾀﾞｲﾚｸﾄ変換(暗号化)",
                                "ﾀﾞｲﾚｸﾄ変換(解凍)",
                                "新規ﾌｧｲﾙ",
                                "ﾌｧｲﾙを開く",
                                "ﾌｧｲﾙの上書保存",
                                "ﾌｧｲﾙの検索",
                                "ﾌｧｲﾙ複写",
                                "ﾌｧｲﾙ移動",
                                "ﾌｧｲﾙ削除",
                                "印刷",
                                "切取り",
                                "複写",
                                "張付け",
                                "暗号ﾀｲﾌﾟ",
                                "ﾊﾟｽﾜｰﾄﾞ変更",
                                "ﾊﾟｽﾜｰﾄﾞ履歴",
                                "環境設定",
                                "ﾍﾙﾌﾟ表示",
                                "画面一時消去"}));
  EXPECT_EQ(child<QToolButton>(f, "endbtn")->size(), QSize(25, 25));
  EXPECT_EQ(child<QToolButton>(f, "dsppause")->text(), "★");
  // The checked state of this button is the screen pause itself: closing and Ctrl+Z both behave
  // differently while it is set.
  EXPECT_TRUE(child<QToolButton>(f, "dsppause")->isCheckable());
  // No editor: the six editor buttons are off.
  for (QToolButton* b : {child<QToolButton>(f, "writebtn"), child<QToolButton>(f, "cutbtn"),
                         child<QToolButton>(f, "copybtn"), child<QToolButton>(f, "pastebtn"),
                         child<QToolButton>(f, "printbtn"), child<QToolButton>(f, "dsppause")})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // Ten entries make the index equal to the type number, which the type handling relies on: index
  // 8 is Type8, index 9 is Type9.
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->count(), 10);
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->itemText(8), "Type8");
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->itemText(9), "Type9");
  EXPECT_FALSE(child<QComboBox>(f, "SecTypeCmb")->isEditable());
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->currentIndex(), 0);

  EXPECT_EQ(child<QLabel>(f, "progressp")->width(), 227);
  EXPECT_EQ(child<QLabel>(f, "insertp")->text(), "挿入");
  EXPECT_EQ(child<QLabel>(f, "Panel3")->text(), "F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換");
  // The delay is asked from the application's style, so it holds for the tool tips of the whole
  // program and not just for the tool bar.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
  // Label and pattern alternate, separated by '|': three pairs, six parts. This is not Qt's own
  // ";;" filter form, so it cannot go to a QFileDialog unchanged.
  EXPECT_EQ(MainWindow::openFileFilter(),
            "暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*");
}

// Three ways lead to a type: the menu item, the box with its handler, and showTypeChoice. After
// each of them the menu mark and the box index must agree.
TEST_F(MainWindowTest, TypeChoiceWithoutEditorChangesMenuAndBoxOnly) {
  startRunning();
  MainWindow* f = mainWindow();
  child<QAction>(f, "SecType5")->trigger();
  EXPECT_TRUE(child<QAction>(f, "SecType5")->isChecked());
  EXPECT_FALSE(child<QAction>(f, "SecType0")->isChecked());
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->currentIndex(), 5);

  // The box now says 7 while the menu still says 5. The two stay apart until typeComboChanged
  // carries the index of the box over to the menu.
  child<QComboBox>(f, "SecTypeCmb")->setCurrentIndex(7);  // by program: no handler yet
  EXPECT_TRUE(child<QAction>(f, "SecType5")->isChecked());
  f->typeComboChanged();
  EXPECT_TRUE(child<QAction>(f, "SecType7")->isChecked());

  // showTypeChoice sets both sides in one call, with no handler to run afterwards.
  f->showTypeChoice(2);
  EXPECT_TRUE(child<QAction>(f, "SecType2")->isChecked());
  EXPECT_EQ(child<QComboBox>(f, "SecTypeCmb")->currentIndex(), 2);
}

TEST_F(MainWindowTest, VersionBoxShows21) {
  startRunning();
  // The last two digits are the minor number, written without a leading zero: 201 splits into 2
  // and 01 and gives "2.1", 1005 into 10 and 05 and gives "10.5".
  EXPECT_EQ(versionText(201), "2.1");
  EXPECT_EQ(versionText(1005), "10.5");
  EXPECT_EQ(child<QLabel>((&mainWindow()->aboutBox()), "Version")->text(), "2.1");
  EXPECT_EQ((&mainWindow()->aboutBox())->windowTitle(), "バージョン情報");
  // Must be queued before showAbout, which returns only after this step has ended the dialog.
  sui.dialog([](QDialog& d) {
    child<QPushButton>(d, "OKButton")->click();
    return d.result();
  });
  mainWindow()->showAbout();
  EXPECT_EQ(sui.dialogTitles(), QStringList({"バージョン情報"}));
}

TEST_F(MainWindowTest, SaveButtonWithoutEditorSaysNoFileIsOpen) {
  startRunning();
  // Called directly, because the save button is disabled without an editor and a click on it would
  // do nothing.
  mainWindow()->save();
  EXPECT_EQ(sui.texts(), QStringList({"ファイルが開かれていません"}));
}

using CommandLine = ShellTest;

// The first list holds the passwords of the store, the second the command line. "DA" has the
// letter of a conversion but no digit for the type, so the names after it are not used.
TEST_F(CommandLine, BadDigitIsAParameterErrorAndClosesTheProgram) {
  startRunning({"pass"}, {"DA", "A", "B"});
  mainWindow()->show();
  mainWindow()->handleActivation();
  EXPECT_EQ(sui.texts(), QStringList({"パラメータエラー: DA"}));
  // The window is already gone when handleActivation returns, so there is no waiting here as there
  // is after a conversion.
  EXPECT_FALSE(mainWindow()->isVisible());
  EXPECT_EQ(session().commandLineMode, 0);
}

TEST_F(CommandLine, ConversionWithBothNamesRunsWithoutDialogAndEnds) {
  const fs::path plain = home_ / "A.TXT", sec = home_ / "B.SEC", back = home_ / "C.TXT";
  {
    std::ofstream out(plain, std::ios::binary);
    // The length must be given, or the string would end at the embedded zero. The text has 8 + 1 +
    // 4 + 2 = 15 bytes; the 16th is the literal's own terminator, so the file also ends in a zero
    // byte.
    out << std::string("line 1\r\n\0zero\r\n", 16);
  }
  const QString a = QString::fromStdString(plain.string());
  const QString b = QString::fromStdString(sec.string());
  const QString c = QString::fromStdString(back.string());

  // D3: type 3 chosen, the description asked, B.SEC written, the program ends.
  startRunning({"pass"}, {"D3", a, b});
  mainWindow()->show();
  // Minimised at the first activation, before the conversion asks anything.
  bool minimisedWhileAsked = false;
  // Runs inside handleActivation below. The window state has to be taken here, while the
  // description is being asked, as the program closes afterwards.
  sui.dialog([&, a](QDialog& d) {
    minimisedWhileAsked = mainWindow()->windowState() & Qt::WindowMinimized;
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    EXPECT_EQ(child<QLabel>(dlg, "Orfile")->text(), a);
    child<QLineEdit>(dlg, "Title")->setText("memo");
    dlg.okClicked();
    return dlg.result();
  });
  mainWindow()->handleActivation();
  EXPECT_TRUE(child<QAction>(mainWindow(), "SecType3")->isChecked());
  // The flag starts as false, so this also proves that the dialog step ran at all.
  EXPECT_TRUE(minimisedWhileAsked);
  // The program ends some time after handleActivation has returned. Without the wait the output
  // could be read before it is complete, and an assertion stops the test if the end never comes.
  ASSERT_TRUE(waitUntilClosed());
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  ASSERT_TRUE(fs::exists(sec));
  // The first byte of an encrypted file is its type number, here the 3 from "D3".
  EXPECT_EQ(readBytes(sec)[0], '\x03');
  EXPECT_TRUE(fs::exists(plain));  // directinfilechk is on

  // d0 with both names: decrypted without a dialog.
  endProgram();
  // A small d decrypts. Its digit 0 need not match the file, which was written with type 3 and
  // still comes back whole.
  startRunning({"pass"}, {"d0", b, c});
  mainWindow()->show();
  mainWindow()->handleActivation();
  ASSERT_TRUE(waitUntilClosed());
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  // Compared byte for byte, so the line ends and both zero bytes must survive the round trip.
  EXPECT_EQ(readBytes(back), readBytes(plain));
}

// With the output name missing the program cannot convert silently: the file-pair dialog opens
// with the input filled in and the cursor in the empty output field.
TEST_F(CommandLine, ConversionWithOneNameAsksForTheOutputThenEnds) {
  const fs::path plain = home_ / "memo.txt";
  std::ofstream(plain) << "memo";
  const QString a = QString::fromStdString(plain.string());
  startRunning({"pass"}, {"D3", a});
  mainWindow()->show();
  bool focusOnOutput = false;
  bool minimisedWhileAsked = false;
  sui.dialog([&](QDialog& d) {
    minimisedWhileAsked = mainWindow()->windowState() & Qt::WindowMinimized;
    EXPECT_EQ(child<QLabel>(d, "modename")->text(), "一般ファイル　→　暗号化ファイル");
    EXPECT_EQ(child<QLineEdit>(d, "InFileName")->text(), a);
    EXPECT_EQ(child<QLineEdit>(d, "OutFileName")->text(), "");
    focusOnOutput = d.focusWidget() == child<QLineEdit>(d, "OutFileName");
    // Cancel gives up the conversion but not the end of the program: the window must still close,
    // and no memo.SEC may appear.
    child<QPushButton>(d, "CancelBtn")->click();
    return d.result();
  });
  mainWindow()->handleActivation();
  ASSERT_TRUE(waitUntilClosed());
  EXPECT_TRUE(focusOnOutput);
  EXPECT_TRUE(minimisedWhileAsked);
  EXPECT_EQ(sui.dialogTitles(), QStringList({"ダイレクト変換"}));
  EXPECT_FALSE(fs::exists(home_ / "memo.SEC"));
}

TEST_F(CommandLine, ConversionRefusals) {
  struct Case {
    QStringList args;
    int type;
    QString notice;
  };
  // Both inputs are missing, but the second output does not end in .SEC either. The missing input
  // is still the single notice.
  const Case cases[] = {
      // The dialog was never shown: its field names are still the first ones.
      {{"D2", "/nonexistent/A.TXT", "/nonexistent/B.SEC"}, 2, "変換前ファイルが存在しません"},
      {{"D5", "/nonexistent/A.TXT", "/nonexistent/B.txt"}, 5, "変換前ファイルが存在しません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // Also runs in the first pass, before this test has started a program, so endProgram has to
    // accept that there is nothing to end.
    endProgram();
    startRunning({"pass"}, c.args);
    mainWindow()->show();
    mainWindow()->handleActivation();
    // The type is chosen before the files are checked, so the digit shows in the menu even when
    // the conversion is refused.
    EXPECT_TRUE(
        child<QAction>(mainWindow(), ("SecType" + std::to_string(c.type)).c_str())->isChecked());
    ASSERT_TRUE(waitUntilClosed());
    // Exactly one notice is expected in the second pass too, so the recorded messages must start
    // afresh with a new run.
    EXPECT_EQ(sui.texts(), QStringList({c.notice}));
  }
}

TEST_F(CommandLine, StartParameterIsHandledAtTheFirstActivationOnly) {
  startRunning({"pass"}, {"D9", "A", "B"});
  EXPECT_EQ(mainWindow()->startParameter(), "D9");
  mainWindow()->handleActivation();
  // The first activation empties the parameter. This is what keeps a later one, such as a return
  // from another program, from converting again.
  EXPECT_TRUE(mainWindow()->startParameter().isEmpty());
  // Drops what the first activation reported, so the check below speaks of the second one alone.
  sui.clear();
  mainWindow()->handleActivation();
  EXPECT_TRUE(sui.texts().isEmpty());
}

class CloseSequence : public ShellTest {};

TEST_F(CloseSequence, RefusedDuringScreenPauseAndStoreWrittenOnlyWhenDirty) {
  startRunning({"A", "B"});
  mainWindow()->show();
  const std::string before = readBytes(storePath());
  // During the pause close() is refused without a message, and before the store or the editors are
  // looked at.
  child<QToolButton>(mainWindow(), "dsppause")->setChecked(true);
  EXPECT_FALSE(mainWindow()->close());
  EXPECT_TRUE(sui.texts().isEmpty());
  child<QToolButton>(mainWindow(), "dsppause")->setChecked(false);

  // Removes the entry at index 0, "A", in memory and marks the store as changed. The file follows
  // at close.
  session().passwords.deleteHistory({0});
  EXPECT_TRUE(mainWindow()->close());
  EXPECT_NE(readBytes(storePath()), before);
  // The store holds verifiers and not the passwords, so the entry left is compared with the
  // verifier of "B".
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("B")}));
  // A successful write clears the mark; after a failed one it stays set, as the next test shows.
  EXPECT_FALSE(session().passwords.PassStoreDirty);
  // The buffers are released.
  EXPECT_TRUE(session().buffers.plain.empty());
}

TEST_F(CloseSequence, FailedStoreWriteAsksBeforeLosingTheChange) {
  startRunning({"A", "B"});
  mainWindow()->show();
  session().passwords.deleteHistory({0});
  // A directory where the store should go makes the write fail.
  fs::remove(storePath());
  // The file had to be removed first, since a directory cannot be created under a name that a file
  // already has.
  fs::create_directory(storePath());
  // No means the program stays open, with the change still in memory.
  sui.answer(Answer::No);
  EXPECT_FALSE(mainWindow()->close());
  ASSERT_EQ(sui.shown().size(), 1u);
  EXPECT_EQ(sui.shown()[0].kind, MsgKind::Warning);
  EXPECT_TRUE(sui.texts()[0].startsWith("パスワードの変更を保存できませんでした。"));
  // Still dirty, so the next close tries the write again and asks again.
  EXPECT_TRUE(session().passwords.PassStoreDirty);
  // The directory is still in the way and the write fails once more. Yes accepts the loss and lets
  // the program close.
  sui.answer(Answer::Yes);
  EXPECT_TRUE(mainWindow()->close());
}

TEST_F(CloseSequence, EditorsAreAskedFromTheLastAndCancelKeepsTheProgram) {
  startRunning({"A", "B"});
  MainWindow* f = mainWindow();
  f->show();
  f->newFile();
  f->newFile();
  ASSERT_EQ(f->editorCount(), 2);
  // Both editors are marked as changed, so that each has a question to ask at close.
  for (QMdiSubWindow* w : f->mdiArea()->subWindowList())
    dynamic_cast<EditorWindow*>(w->widget())->setModified(true);
  // A pending store change is needed here: it shows that the store is written after the editors
  // have agreed, and not before.
  session().passwords.deleteHistory({0});
  const std::string before = readBytes(storePath());

  // Cancel at the first question: both stay, nothing written.
  sui.answer(Answer::Cancel);
  EXPECT_FALSE(f->close());
  // One question for two changed editors: Cancel ends the round at once and the other editor is
  // not asked.
  EXPECT_EQ(sui.texts().size(), 1);
  EXPECT_EQ(f->editorCount(), 2);
  EXPECT_EQ(readBytes(storePath()), before);

  // No to both: the program closes and the store is written.
  sui.clear();
  // One answer for each editor, used up in the order of the questions.
  sui.answer(Answer::No);
  sui.answer(Answer::No);
  EXPECT_TRUE(f->close());
  EXPECT_EQ(sui.texts().size(), 2);
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("B")}));
}

TEST_F(MainWindowTest, TypeChoiceSetsTheActiveEditorsType) {
  startRunning();
  MainWindow* f = mainWindow();
  f->show();
  f->newFile();
  ASSERT_EQ(f->editorCount(), 1);
  // With an editor open the choice goes to that editor as well as to the menu and the box.
  f->chooseType(5);
  auto* ed = dynamic_cast<EditorWindow*>(f->mdiArea()->subWindowList().first()->widget());
  EXPECT_EQ(ed->type(), 5);
  EXPECT_TRUE(child<QToolButton>(f, "writebtn")->isEnabled());
  // The merged bar: the editor's menus right after "ﾌｧｲﾙ".
  QStringList bar = captions(f->menuBar()->actions());
  EXPECT_EQ(bar.first(), "ﾌｧｲﾙ");
  EXPECT_EQ(bar.mid(bar.size() - 4), QStringList({"ｵﾌﾟｼｮﾝ", "Window", "ﾍﾙﾌﾟ", "★"}));
  // Five fixed menus plus those of the editor. The first entry and the last four are pinned above,
  // so the editor's menus can only stand between them.
  EXPECT_EQ(bar.size(), 5 + f->activeEditorMenus().size());
}

TEST_F(MainWindowTest, CtrlZEndsTheProgramOnlyDuringTheScreenPause) {
  startRunning();
  MainWindow* f = mainWindow();
  AppMessageFilter filter(f);
  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QKeyEvent ctrlShiftZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
  // A return of false lets Qt pass the key on, so Ctrl+Z still reaches an editor as undo.
  EXPECT_FALSE(filter.eventFilter(f, &ctrlZ));  // never consumed, no exit
  child<QToolButton>(f, "dsppause")->setChecked(true);
  EXPECT_FALSE(filter.eventFilter(f, &z));
  // Caught by hand and not with EXPECT_THROW, because the exit status carried by the exception is
  // checked too.
  try {
    filter.eventFilter(f, &ctrlShiftZ);
    ADD_FAILURE() << "Ctrl+Shift+Z did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_THROW(filter.eventFilter(f, &ctrlZ), ProgramExit);
  // Nothing of the close sequence ran.
  EXPECT_TRUE(sui.texts().isEmpty());
  // A paused window refuses to close, so the pause is taken back before the test ends.
  child<QToolButton>(f, "dsppause")->setChecked(false);
}

TEST_F(MainWindowTest, ToolbarButtonsOfMenuCommandsShareTheMenuItemsState) {
  startRunning();
  const std::pair<const char*, const char*> pairs[] = {
      {"endsyori", "endbtn"},     {"directsec", "directinbtn"},   {"directmelt", "directoutbtn"},
      {"sinkisyori", "SinkiBtn"}, {"readsyori", "openbtn"},       {"Secdsp", "FindBtn"},
      {"CopySyori", "FCopyBtn"},  {"MoveSyori", "FMoveBtn"},      {"delsyori", "deletebtn"},
      {"passup", "PassUpBtn"},    {"rekipassdsp", "RekiPassBtn"}, {"kankyouset", "kankyoubtn"},
      {"hlpmokuji", "HelpBtn"},
  };
  for (auto [item, button] : pairs) {
    SCOPED_TRACE(button);
    auto* action = child<QAction>(mainWindow(), item);
    auto* b = child<QToolButton>(mainWindow(), button);
    // Sharing one QAction is what keeps the two in step: a QToolButton follows the enabled state
    // of its default action, with no code to copy it.
    EXPECT_EQ(b->defaultAction(), action);
    // Some items may be disabled at this point, so the state found is kept and put back after both
    // settings have been tried.
    const bool was = action->isEnabled();
    action->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    action->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    action->setEnabled(was);
    // The button keeps its own hint and shows no caption.
    EXPECT_FALSE(b->toolTip().contains('&'));
    EXPECT_FALSE(b->icon().isNull());
  }
}

}  // namespace
}  // namespace rokuza::gui::testing
