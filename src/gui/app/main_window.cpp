// The main window's construction: menus, toolbar, type choice, status bar.
#include "gui/app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "gui/app/about_box.h"
#include "gui/app/app_message.h"
#include "gui/app/app_state.h"
#include "gui/app/glyphs.h"
#include "gui/platform/help.h"
#include "gui/platform/tooltip_delay.h"

namespace rokuza::gui {

namespace {

QFont gothic(int pixelSize, bool bold = false) {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return f;
}

// A feature of a later part: present with its caption, and disabled.
void notYet(QObject* o) {
  o->setProperty("featureReady", false);
  if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(false);
  if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(false);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setProperty("helpContext", 1000);
  setWindowIcon(programIcon());
  // Toolbar hints also while the help window is in front.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  mdiArea_ = new QMdiArea;
  mdiArea_->setBackground(QColor(128, 128, 128));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  buildMenus();
  buildToolbar();
  buildStatusBar();
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { mergeEditorMenus(); });
  FormCreate();
}

MainWindow::~MainWindow() {
  // The editors go with the MDI area; the menu bar must not follow them.
  disconnect(mdiArea_, nullptr, this, nullptr);
}

void MainWindow::FormCreate() {
  setWindowState(Qt::WindowMaximized);
  setTooltipDelay(200);
  const QSignalBlocker b(SecTypeCmb);
  SecTypeCmb->setCurrentIndex(0);
  installAppMessage();
  installContextHelp();
  startParameter_ = app().arguments.value(0);
}

QString MainWindow::openFileFilter() {
  return QStringLiteral("暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*");
}

void MainWindow::buildMenus() {
  auto item = [this](QMenu* m, const QString& name, const QString& caption) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    return a;
  };

  filemenu = new QMenu(QStringLiteral("ﾌｧｲﾙ"), this);
  filemenu->setObjectName(QStringLiteral("filemenu"));
  sinkisyori = item(filemenu, "sinkisyori", QStringLiteral("新規作成(&N)"));
  readsyori = item(filemenu, "readsyori", QStringLiteral("ﾌｧｲﾙを開く(&R)"));
  Secdsp = item(filemenu, "Secdsp", QStringLiteral("ﾌｧｲﾙの検索(&S)"));
  filemenu->addSeparator();
  CopySyori = item(filemenu, "CopySyori", QStringLiteral("ﾌｧｲﾙ複写(&C)"));
  MoveSyori = item(filemenu, "MoveSyori", QStringLiteral("ﾌｧｲﾙ移動(&M)"));
  delsyori = item(filemenu, "delsyori", QStringLiteral("ﾌｧｲﾙ削除(&D)"));
  filemenu->addSeparator();
  TexttoSec = filemenu->addMenu(QStringLiteral("ダイレクト変換(&V)"));
  TexttoSec->setObjectName(QStringLiteral("TexttoSec"));
  directsec = item(TexttoSec, "directsec", QStringLiteral("暗号化(&S)"));
  directmelt = item(TexttoSec, "directmelt", QStringLiteral("解凍(&M)"));
  filemenu->addSeparator();
  endsyori = item(filemenu, "endsyori", QStringLiteral("システム終了(&X)"));

  optmenu = new QMenu(QStringLiteral("ｵﾌﾟｼｮﾝ"), this);
  optmenu->setObjectName(QStringLiteral("optmenu"));
  sectypemenu = optmenu->addMenu(QStringLiteral("暗号化ﾀｲﾌﾟ(&T)"));
  sectypemenu->setObjectName(QStringLiteral("sectypemenu"));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  static const char* names[9] = {"NoType", "Type1", "Type2", "Type3", "Type4",
                                 "Type5",  "Type6", "Type7", "Type8"};
  for (int n = 0; n < 9; ++n) {
    SecType[n] =
        item(sectypemenu, QStringLiteral("SecType%1").arg(n), QString::fromLatin1(names[n]));
    SecType[n]->setCheckable(true);
    group->addAction(SecType[n]);
    connect(SecType[n], &QAction::triggered, this, [this, n] { typeHandler(n); });
  }
  SecType[0]->setChecked(true);
  passup = item(optmenu, "passup", QStringLiteral("ﾊﾟｽﾜｰﾄﾞ変更(&P)"));
  rekipassdsp = item(optmenu, "rekipassdsp", QStringLiteral("ﾊﾟｽﾜｰﾄﾞ履歴(&H)"));
  optmenu->addSeparator();
  kankyouset = item(optmenu, "kankyouset", QStringLiteral("環境設定(&E)"));

  Windowmenu = new QMenu(QStringLiteral("Window"), this);
  Windowmenu->setObjectName(QStringLiteral("Windowmenu"));
  tiledsp = item(Windowmenu, "tiledsp", QStringLiteral("並べて表示(&T)"));
  cascadedsp = item(Windowmenu, "cascadedsp", QStringLiteral("重ねて表示(&C)"));
  Windowmenu->addSeparator();
  ArrangeDsp = item(Windowmenu, "ArrangeDsp", QStringLiteral("アイコンの整列(&A)"));
  connect(Windowmenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

  helupmenu = new QMenu(QStringLiteral("ﾍﾙﾌﾟ"), this);
  helupmenu->setObjectName(QStringLiteral("helupmenu"));
  hlpmokuji = item(helupmenu, "hlpmokuji", QStringLiteral("目次(&C)"));
  hlpkensaku = item(helupmenu, "hlpkensaku", QStringLiteral("ｷｰﾜｰﾄﾞで検索(&T)"));
  HelpOnHelp = item(helupmenu, "HelpOnHelp", QStringLiteral("ﾍﾙﾌﾟの使い方(&H)"));
  hlpversion = item(helupmenu, "hlpversion", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));

  itijisyoukyo = new QAction(QStringLiteral("★"), this);
  itijisyoukyo->setObjectName(QStringLiteral("itijisyoukyo"));

  // Help contexts of the menus and of the items that have their own.
  for (auto [o, n] :
       std::initializer_list<std::pair<QObject*, int>>{{filemenu, 3001},
                                                       {filemenu->menuAction(), 3001},
                                                       {optmenu, 3004},
                                                       {optmenu->menuAction(), 3004},
                                                       {Windowmenu, 3005},
                                                       {Windowmenu->menuAction(), 3005},
                                                       {helupmenu, 3006},
                                                       {helupmenu->menuAction(), 3006},
                                                       {itijisyoukyo, 3007},
                                                       {TexttoSec, 16000},
                                                       {TexttoSec->menuAction(), 16000},
                                                       {directsec, 16000},
                                                       {directmelt, 16000},
                                                       {kankyouset, 13000},
                                                       {sectypemenu, 4000},
                                                       {sectypemenu->menuAction(), 4000},
                                                       {passup, 5000},
                                                       {rekipassdsp, 5000}})
    o->setProperty("helpContext", n);

  connect(sinkisyori, &QAction::triggered, this, &MainWindow::sinkisyoriClick);
  connect(readsyori, &QAction::triggered, this, &MainWindow::readsyoriClick);
  connect(Secdsp, &QAction::triggered, this, &MainWindow::SecdspClick);
  connect(endsyori, &QAction::triggered, this, &MainWindow::endsyoriClick);
  connect(passup, &QAction::triggered, this, &MainWindow::passupClick);
  connect(rekipassdsp, &QAction::triggered, this, &MainWindow::rekipassdspClick);
  connect(kankyouset, &QAction::triggered, this, &MainWindow::kankyousetClick);
  connect(tiledsp, &QAction::triggered, this, &MainWindow::tiledspClick);
  connect(cascadedsp, &QAction::triggered, this, &MainWindow::cascadedspClick);
  connect(ArrangeDsp, &QAction::triggered, this, &MainWindow::ArrangeDspClick);
  connect(hlpmokuji, &QAction::triggered, this, &MainWindow::hlpmokujiClick);
  connect(hlpkensaku, &QAction::triggered, this, &MainWindow::hlpkensakuClick);
  connect(HelpOnHelp, &QAction::triggered, this, &MainWindow::HelpOnHelpClick);
  connect(hlpversion, &QAction::triggered, this, &MainWindow::hlpversionClick);

  // Later parts: search, copy, move, delete, direct conversion, screen pause.
  for (QAction* a : {Secdsp, CopySyori, MoveSyori, delsyori, directsec, directmelt, itijisyoukyo})
    notYet(a);
  if (!editorFeaturesAvailable())
    for (QAction* a : {sinkisyori, readsyori}) notYet(a);

  mergeEditorMenus();
}

void MainWindow::mergeEditorMenus() {
  // Editors carry the program's icon, also in the menu bar when maximised.
  if (QMdiSubWindow* sub = mdiArea_->activeSubWindow())
    if (sub->windowIcon().cacheKey() != windowIcon().cacheKey()) sub->setWindowIcon(windowIcon());
  QMenuBar* bar = menuBar();
  bar->clear();
  bar->addMenu(filemenu);
  for (QMenu* m : activeEditorMenus()) bar->addMenu(m);
  bar->addMenu(optmenu);
  bar->addMenu(Windowmenu);
  bar->addMenu(helupmenu);
  bar->addAction(itijisyoukyo);
}

void MainWindow::buildToolbar() {
  toolpanel = new QToolBar(QStringLiteral("ツールバー"), this);
  toolpanel->setObjectName(QStringLiteral("toolpanel"));
  toolpanel->setMovable(false);
  toolpanel->setFloatable(false);
  toolpanel->setFixedHeight(33);
  toolpanel->setIconSize(QSize(18, 18));
  toolpanel->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  addToolBar(Qt::TopToolBarArea, toolpanel);

  auto button = [this](const char* name, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFixedSize(25, 25);
    b->setAutoRaise(false);
    b->setIcon(toolGlyph(QString::fromLatin1(name)));
    b->setFocusPolicy(Qt::NoFocus);
    toolpanel->addWidget(b);
    return b;
  };
  endbtn = button("endbtn", QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ終了"));
  toolpanel->addSeparator();
  directinbtn = button("directinbtn", QStringLiteral("ﾀﾞｲﾚｸﾄ変換(暗号化)"));
  directoutbtn = button("directoutbtn", QStringLiteral("ﾀﾞｲﾚｸﾄ変換(解凍)"));
  toolpanel->addSeparator();
  SinkiBtn = button("SinkiBtn", QStringLiteral("新規ﾌｧｲﾙ"));
  openbtn = button("openbtn", QStringLiteral("ﾌｧｲﾙを開く"));
  writebtn = button("writebtn", QStringLiteral("ﾌｧｲﾙの上書保存"));
  FindBtn = button("FindBtn", QStringLiteral("ﾌｧｲﾙの検索"));
  toolpanel->addSeparator();
  FCopyBtn = button("FCopyBtn", QStringLiteral("ﾌｧｲﾙ複写"));
  FMoveBtn = button("FMoveBtn", QStringLiteral("ﾌｧｲﾙ移動"));
  deletebtn = button("deletebtn", QStringLiteral("ﾌｧｲﾙ削除"));
  toolpanel->addSeparator();
  printbtn = button("printbtn", QStringLiteral("印刷"));
  cutbtn = button("cutbtn", QStringLiteral("切取り"));
  copybtn = button("copybtn", QStringLiteral("複写"));
  pastebtn = button("pastebtn", QStringLiteral("張付け"));
  toolpanel->addSeparator();

  SecTypeCmb = new QComboBox;
  SecTypeCmb->setObjectName(QStringLiteral("SecTypeCmb"));
  SecTypeCmb->setToolTip(QStringLiteral("暗号ﾀｲﾌﾟ"));
  SecTypeCmb->setEditable(false);
  SecTypeCmb->setProperty("helpContext", 4000);
  QFont mincho(QStringLiteral("Noto Serif CJK JP"));
  mincho.setStyleHint(QFont::Serif);
  mincho.setBold(true);
  mincho.setPixelSize(16);
  SecTypeCmb->setFont(mincho);
  SecTypeCmb->setStyleSheet(QStringLiteral("QComboBox { color: maroon; }"));
  SecTypeCmb->addItems(
      {"NoType", "Type1", "Type2", "Type3", "Type4", "Type5", "Type6", "Type7", "Type8"});
  SecTypeCmb->setFixedHeight(25);
  SecTypeCmb->setMinimumWidth(100);
  toolpanel->addWidget(SecTypeCmb);
  connect(SecTypeCmb, &QComboBox::activated, this, [this] { SecTypeCmbChange(); });
  toolpanel->addSeparator();

  PassUpBtn = button("PassUpBtn", QStringLiteral("ﾊﾟｽﾜｰﾄﾞ変更"));
  RekiPassBtn = button("RekiPassBtn", QStringLiteral("ﾊﾟｽﾜｰﾄﾞ履歴"));
  kankyoubtn = button("kankyoubtn", QStringLiteral("環境設定"));
  HelpBtn = button("HelpBtn", QStringLiteral("ﾍﾙﾌﾟ表示"));
  toolpanel->addSeparator();
  dsppause = button("dsppause", QStringLiteral("画面一時消去"));
  dsppause->setText(QStringLiteral("★"));
  dsppause->setToolButtonStyle(Qt::ToolButtonTextOnly);
  dsppause->setCheckable(true);

  connect(endbtn, &QToolButton::clicked, this, &MainWindow::endsyoriClick);
  connect(SinkiBtn, &QToolButton::clicked, this, &MainWindow::sinkisyoriClick);
  connect(openbtn, &QToolButton::clicked, this, &MainWindow::readsyoriClick);
  connect(writebtn, &QToolButton::clicked, this, &MainWindow::SaveFile);
  connect(FindBtn, &QToolButton::clicked, this, &MainWindow::SecdspClick);
  connect(PassUpBtn, &QToolButton::clicked, this, &MainWindow::passupClick);
  connect(RekiPassBtn, &QToolButton::clicked, this, &MainWindow::rekipassdspClick);
  connect(kankyoubtn, &QToolButton::clicked, this, &MainWindow::kankyousetClick);
  connect(HelpBtn, &QToolButton::clicked, this, &MainWindow::hlpmokujiClick);

  for (QToolButton* b : {directinbtn, directoutbtn, FindBtn, FCopyBtn, FMoveBtn, deletebtn,
                         printbtn, cutbtn, copybtn, pastebtn, dsppause})
    notYet(b);
  if (!editorFeaturesAvailable())
    for (QToolButton* b : {SinkiBtn, openbtn, writebtn}) notYet(b);
  writebtn->setEnabled(false);
}

void MainWindow::setEditorButtonsEnabled(bool on) {
  for (QToolButton* b : {writebtn, cutbtn, copybtn, pastebtn, printbtn, dsppause}) {
    bool ready =
        b->property("featureReady").isValid() ? b->property("featureReady").toBool() : true;
    b->setEnabled(on && ready);
  }
}

void MainWindow::buildStatusBar() {
  StatusPanel = new QStatusBar;
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusPanel->setSizeGripEnabled(false);
  StatusPanel->setFixedHeight(25);
  StatusPanel->setFont(gothic(12));
  StatusPanel->setStyleSheet(
      QStringLiteral("QStatusBar { color: black; } QStatusBar::item { border: none; }"));
  auto panel = [this](const char* name, int width, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setFixedWidth(width);
    l->setFixedHeight(21);
    l->setFont(gothic(12));
    l->setContentsMargins(3, 0, 3, 0);
    StatusPanel->addWidget(l);
    return l;
  };
  progressp = panel("progressp", 227, QString());
  insertp = panel("insertp", 48, QStringLiteral("挿入"));
  insertp->setAlignment(Qt::AlignCenter);
  Panel3 = panel("Panel3", 243, QStringLiteral("F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換"));
  setStatusBar(StatusPanel);
}

void MainWindow::fillWindowMenu() {
  for (QAction* a : windowListActions_) {
    Windowmenu->removeAction(a);
    a->deleteLater();
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
  if (subs.isEmpty()) return;
  windowListActions_ << Windowmenu->addSeparator();
  int n = 1;
  for (QMdiSubWindow* w : subs) {
    QString caption = (n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n)) +
                      w->windowTitle().remove(QStringLiteral("[*]"));
    QAction* a = Windowmenu->addAction(caption);
    a->setCheckable(true);
    a->setChecked(w == mdiArea_->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, w] {
      if (mdiArea_->subWindowList().contains(w)) {
        if (w->isMinimized()) w->showNormal();
        mdiArea_->setActiveSubWindow(w);
      }
    });
    windowListActions_ << a;
    ++n;
  }
}

}  // namespace rokuza::gui
