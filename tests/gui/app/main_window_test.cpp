// The main window: menus, toolbar, status bar, type choice, version box,
// command line, message filter and the close sequence.
#include <QAction>
#include <QApplication>
#include <QComboBox>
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

QStringList captions(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

using MainWindowTest = ShellTest;

TEST_F(MainWindowTest, MenusHaveTheirCaptionsOrderAndState) {
  startRunning();
  MainWindow* f = form1();
  EXPECT_EQ(captions(f->menuBar()->actions()),
            QStringList({"ﾌｧｲﾙ", "ｵﾌﾟｼｮﾝ", "Window", "ﾍﾙﾌﾟ", "★"}));
  EXPECT_EQ(captions(f->filemenu->actions()),
            QStringList({"新規作成(&N)", "ﾌｧｲﾙを開く(&R)", "ﾌｧｲﾙの検索(&S)", "-", "ﾌｧｲﾙ複写(&C)",
                         "ﾌｧｲﾙ移動(&M)", "ﾌｧｲﾙ削除(&D)", "-", "ダイレクト変換(&V)", "-",
                         "システム終了(&X)"}));
  EXPECT_EQ(captions(f->TexttoSec->actions()), QStringList({"暗号化(&S)", "解凍(&M)"}));
  EXPECT_EQ(captions(f->optmenu->actions()), QStringList({"暗号化ﾀｲﾌﾟ(&T)", "ﾊﾟｽﾜｰﾄﾞ変更(&P)",
                                                          "ﾊﾟｽﾜｰﾄﾞ履歴(&H)", "-", "環境設定(&E)"}));
  EXPECT_EQ(captions(f->sectypemenu->actions()),
            QStringList({"NoType", "Type1", "Type2", "Type3", "Type4", "Type5", "Type6", "Type7",
                         "Type8"}));
  EXPECT_EQ(captions(f->Windowmenu->actions()),
            QStringList({"並べて表示(&T)", "重ねて表示(&C)", "-", "アイコンの整列(&A)"}));
  EXPECT_EQ(captions(f->helupmenu->actions()),
            QStringList({"目次(&C)", "ｷｰﾜｰﾄﾞで検索(&T)", "ﾍﾙﾌﾟの使い方(&H)", "ﾊﾞｰｼﾞｮﾝ情報(&A)"}));
  EXPECT_TRUE(f->SecType[0]->isChecked());

  // Features of later parts are present and disabled; nothing pretends.
  for (QAction* a : {f->Secdsp, f->CopySyori, f->MoveSyori, f->delsyori, f->directsec,
                     f->directmelt, f->itijisyoukyo})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  for (QAction* a : {f->endsyori, f->passup, f->kankyouset, f->hlpmokuji, f->hlpversion})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  EXPECT_EQ(f->sinkisyori->isEnabled(), MainWindow::editorFeaturesAvailable());
}

TEST_F(MainWindowTest, ToolbarStatusBarAndTypeBox) {
  startRunning();
  MainWindow* f = form1();
  QStringList hints;
  for (QAction* a : f->toolpanel->actions())
    if (QWidget* w = f->toolpanel->widgetForAction(a); w && !a->isSeparator())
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
  EXPECT_EQ(f->endbtn->size(), QSize(25, 25));
  EXPECT_EQ(f->dsppause->text(), "★");
  EXPECT_TRUE(f->dsppause->isCheckable());
  // No editor: the six editor buttons are off.
  for (QToolButton* b : {f->writebtn, f->cutbtn, f->copybtn, f->pastebtn, f->printbtn, f->dsppause})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_EQ(f->SecTypeCmb->count(), 9);
  EXPECT_EQ(f->SecTypeCmb->itemText(8), "Type8");
  EXPECT_FALSE(f->SecTypeCmb->isEditable());
  EXPECT_EQ(f->SecTypeCmb->currentIndex(), 0);

  EXPECT_EQ(f->progressp->width(), 227);
  EXPECT_EQ(f->insertp->text(), "挿入");
  EXPECT_EQ(f->Panel3->text(), "F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換");
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
  EXPECT_EQ(MainWindow::openFileFilter(),
            "暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*");
}

TEST_F(MainWindowTest, TypeChoiceWithoutEditorChangesMenuAndBoxOnly) {
  startRunning();
  MainWindow* f = form1();
  f->SecType[5]->trigger();
  EXPECT_TRUE(f->SecType[5]->isChecked());
  EXPECT_FALSE(f->SecType[0]->isChecked());
  EXPECT_EQ(f->SecTypeCmb->currentIndex(), 5);

  f->SecTypeCmb->setCurrentIndex(7);  // by program: no handler yet
  EXPECT_TRUE(f->SecType[5]->isChecked());
  f->SecTypeCmbChange();
  EXPECT_TRUE(f->SecType[7]->isChecked());

  f->showTypeChoice(2);
  EXPECT_TRUE(f->SecType[2]->isChecked());
  EXPECT_EQ(f->SecTypeCmb->currentIndex(), 2);
}

TEST_F(MainWindowTest, VersionBoxShows21) {
  startRunning();
  EXPECT_EQ(versionText(201), "2.1");
  EXPECT_EQ(versionText(1005), "10.5");
  EXPECT_EQ(app().aboutBox->Version->text(), "2.1");
  EXPECT_EQ(app().aboutBox->windowTitle(), "バージョン情報");
  sui.dialog([](QDialog& d) {
    dynamic_cast<AboutBox&>(d).OKButton->click();
    return d.result();
  });
  form1()->hlpversionClick();
  EXPECT_EQ(sui.dialogTitles(), QStringList({"バージョン情報"}));
}

TEST_F(MainWindowTest, SaveButtonWithoutEditorSaysNoFileIsOpen) {
  if (!MainWindow::editorFeaturesAvailable()) GTEST_SKIP() << "the editor is not built in yet";
  startRunning();
  form1()->SaveFile();
  EXPECT_EQ(sui.texts(), QStringList({"ファイルが開かれていません"}));
}

class CommandLine : public ShellTest {};

TEST_F(CommandLine, BadDigitIsAParameterErrorAndClosesTheProgram) {
  startRunning({"pass"}, {"D9", "A", "B"});
  form1()->show();
  form1()->FormActivate();
  EXPECT_EQ(sui.texts(), QStringList({"パラメータエラー: D9"}));
  EXPECT_FALSE(form1()->isVisible());
  EXPECT_EQ(app().commandLineMode, 0);
}

TEST_F(CommandLine, ConversionWithBothNamesRunsWithoutDialogAndEnds) {
  const fs::path plain = home_ / "A.TXT", sec = home_ / "B.SEC", back = home_ / "C.TXT";
  {
    std::ofstream out(plain, std::ios::binary);
    out << std::string("line 1\r\n\0zero\r\n", 16);
  }
  const QString a = QString::fromStdString(plain.string());
  const QString b = QString::fromStdString(sec.string());
  const QString c = QString::fromStdString(back.string());

  // D3: type 3 chosen, the description asked, B.SEC written, the program ends.
  startRunning({"pass"}, {"D3", a, b});
  form1()->show();
  sui.dialog([a](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    EXPECT_EQ(dlg.Orfile->text(), a);
    dlg.Title->setText("memo");
    dlg.OKBtnClick();
    return dlg.result();
  });
  form1()->FormActivate();
  EXPECT_TRUE(form1()->SecType[3]->isChecked());
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_FALSE(form1()->isVisible());
  ASSERT_TRUE(fs::exists(sec));
  EXPECT_EQ(readBytes(sec)[0], '\x03');
  EXPECT_TRUE(fs::exists(plain));  // directinfilechk is on

  // d0 with both names: decrypted without a dialog.
  destroyForms();
  startRunning({"pass"}, {"d0", b, c});
  form1()->show();
  form1()->FormActivate();
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_EQ(readBytes(back), readBytes(plain));
  EXPECT_FALSE(form1()->isVisible());
}

TEST_F(CommandLine, ConversionRefusalsAndMissingNames) {
  struct Case {
    QStringList args;
    int type;
    QString notice;
  };
  const Case cases[] = {
      {{"d0", "B.SEC"}, 0, QString::fromUtf8(kPairDialogMissing)},
      {{"D8", "", "B.SEC"}, 8, QString::fromUtf8(kPairDialogMissing)},
      {{"D2", "/nonexistent/A.TXT", "/nonexistent/B.SEC"}, 2, "変換元ファイルが存在しません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    destroyForms();
    startRunning({"pass"}, c.args);
    form1()->show();
    form1()->FormActivate();
    EXPECT_TRUE(form1()->SecType[c.type]->isChecked());
    EXPECT_EQ(sui.texts(), QStringList({c.notice}));
    EXPECT_FALSE(form1()->isVisible());
  }
}

TEST_F(CommandLine, StartParameterIsHandledAtTheFirstActivationOnly) {
  startRunning({"pass"}, {"D9", "A", "B"});
  EXPECT_EQ(form1()->startParameter(), "D9");
  form1()->FormActivate();
  EXPECT_TRUE(form1()->startParameter().isEmpty());
  sui.clear();
  form1()->FormActivate();
  EXPECT_TRUE(sui.texts().isEmpty());
}

class CloseSequence : public ShellTest {};

TEST_F(CloseSequence, RefusedDuringScreenPauseAndStoreWrittenOnlyWhenDirty) {
  startRunning({"A", "B"});
  form1()->show();
  const std::string before = readBytes(storePath());
  form1()->dsppause->setChecked(true);
  EXPECT_FALSE(form1()->close());
  EXPECT_TRUE(sui.texts().isEmpty());
  form1()->dsppause->setChecked(false);

  app().passwords.deleteHistory({0});
  EXPECT_TRUE(form1()->close());
  EXPECT_NE(readBytes(storePath()), before);
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("B")}));
  EXPECT_FALSE(app().passwords.PassStoreDirty);
  // The buffers are released.
  EXPECT_TRUE(app().buffers.plain.empty());
}

TEST_F(CloseSequence, FailedStoreWriteAsksBeforeLosingTheChange) {
  startRunning({"A", "B"});
  form1()->show();
  app().passwords.deleteHistory({0});
  // A directory where the store should go makes the write fail.
  fs::remove(storePath());
  fs::create_directory(storePath());
  sui.answer(Answer::No);
  EXPECT_FALSE(form1()->close());
  ASSERT_EQ(sui.shown().size(), 1u);
  EXPECT_EQ(sui.shown()[0].kind, MsgKind::Warning);
  EXPECT_TRUE(sui.texts()[0].startsWith("パスワードの変更を保存できませんでした。"));
  EXPECT_TRUE(app().passwords.PassStoreDirty);
  sui.answer(Answer::Yes);
  EXPECT_TRUE(form1()->close());
}

TEST_F(CloseSequence, EditorsAreAskedFromTheLastAndCancelKeepsTheProgram) {
  startRunning({"A", "B"});
  MainWindow* f = form1();
  f->show();
  f->sinkisyoriClick();
  f->sinkisyoriClick();
  ASSERT_EQ(f->editorCount(), 2);
  for (QMdiSubWindow* w : f->mdiArea()->subWindowList())
    dynamic_cast<EditorWindow*>(w->widget())->setModified(true);
  app().passwords.deleteHistory({0});
  const std::string before = readBytes(storePath());

  // Cancel at the first question: both stay, nothing written.
  sui.answer(Answer::Cancel);
  EXPECT_FALSE(f->close());
  EXPECT_EQ(sui.texts().size(), 1);
  EXPECT_EQ(f->editorCount(), 2);
  EXPECT_EQ(readBytes(storePath()), before);

  // No to both: the program closes and the store is written.
  sui.clear();
  sui.answer(Answer::No);
  sui.answer(Answer::No);
  EXPECT_TRUE(f->close());
  EXPECT_EQ(sui.texts().size(), 2);
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("B")}));
}

TEST_F(MainWindowTest, TypeChoiceSetsTheActiveEditorsType) {
  startRunning();
  MainWindow* f = form1();
  f->show();
  f->sinkisyoriClick();
  ASSERT_EQ(f->editorCount(), 1);
  f->typeHandler(5);
  auto* ed = dynamic_cast<EditorWindow*>(f->mdiArea()->subWindowList().first()->widget());
  EXPECT_EQ(ed->tag(), 5);
  EXPECT_TRUE(f->writebtn->isEnabled());
  // The merged bar: the editor's menus right after "ﾌｧｲﾙ".
  QStringList bar = captions(f->menuBar()->actions());
  EXPECT_EQ(bar.first(), "ﾌｧｲﾙ");
  EXPECT_EQ(bar.mid(bar.size() - 4), QStringList({"ｵﾌﾟｼｮﾝ", "Window", "ﾍﾙﾌﾟ", "★"}));
  EXPECT_EQ(bar.size(), 5 + f->activeEditorMenus().size());
}

TEST_F(MainWindowTest, CtrlZEndsTheProgramOnlyDuringTheScreenPause) {
  startRunning();
  MainWindow* f = form1();
  AppMessageFilter filter;
  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QKeyEvent ctrlShiftZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
  EXPECT_FALSE(filter.eventFilter(f, &ctrlZ));  // never consumed, no exit
  f->dsppause->setChecked(true);
  EXPECT_FALSE(filter.eventFilter(f, &z));
  try {
    filter.eventFilter(f, &ctrlShiftZ);
    ADD_FAILURE() << "Ctrl+Shift+Z did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_THROW(filter.eventFilter(f, &ctrlZ), ProgramExit);
  // Nothing of the close sequence ran.
  EXPECT_TRUE(sui.texts().isEmpty());
  f->dsppause->setChecked(false);
}

}  // namespace
}  // namespace rokuza::gui::testing
