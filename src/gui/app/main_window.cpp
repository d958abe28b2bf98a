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

#include "core/cipher/cipher.h"
#include "gui/app/about_box.h"
#include "gui/app/app_message.h"
#include "gui/app/file_drop.h"
#include "gui/app/glyphs.h"
#include "gui/app/screen_pause.h"
#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_keys.h"
#include "gui/fileops/description_prompt.h"
#include "gui/fileops/file_operations.h"
#include "gui/fileops/search_dialog.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/platform/accessible_combo.h"
#include "gui/platform/help.h"
#include "gui/platform/idle_watch.h"
#include "gui/platform/menu_keys.h"
#include "gui/platform/session.h"
#include "gui/platform/tooltip_delay.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui {

namespace {

// The size is set in pixels, not points, so the text keeps fitting the fixed pixel heights of the
// status bar (25) and its panels (21) at any font resolution. The style hint lets Qt choose
// another sans-serif font where the named family is not installed.
QFont gothic(int pixelSize, bool bold = false) {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return f;
}

}  // namespace

// The order of the steps matters, because the widget pointers have no value until their build step
// has run. The menus come first, since the menu keys and the toolbar use their actions. The status
// bar comes before attachStatus, which takes its panels, and initialise comes last because it uses
// the combo and the pause button.
MainWindow::MainWindow(Session& session, Ui& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("Form1"));
  setProperty("helpContext", 1000);
  setWindowIcon(programIcon());
  // Toolbar hints also while the help window is in front.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  // The MDI area must exist before buildMenus, which ends in mergeEditorMenus and so asks for the
  // active subwindow.
  mdiArea_ = new QMdiArea;
  mdiArea_->setBackground(QColor(128, 128, 128));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  buildMenus();
  buildMenuKeys();
  buildToolbar();
  buildStatusBar();
  buildScreenPause();
  // Qt also sends this signal with a null window when no subwindow is active any more. The lambda
  // ignores the argument, and mergeEditorMenus asks for the present state itself, so both cases
  // take the same path.
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { mergeEditorMenus(); });
  settingsDialog_ = new SettingsDialog(session_, ui_, this);
  connect(settingsDialog_, &SettingsDialog::settingsChanged, this, &MainWindow::applySettings);
  aboutBox_ = new AboutBox(session_.versionNumber, this);
  // Made before the hooks are filled, because the describe hook is built from a reference to this
  // dialog.
  descriptionDialog_ = new DescriptionDialog(ui_, this);
  FileOperationsHooks hooks;
  // The combo is read when the hook is called, not here, so a conversion gets the type chosen at
  // that moment. The index can serve as the type number because buildToolbar fills the combo in
  // type order.
  hooks.cipherType = [this] { return typeCombo->currentIndex(); };
  hooks.describe = descriptionDialogPrompt(*descriptionDialog_, ui_);
  hooks.descriptions = descriptionDialog_;
  // The hooks are moved into the call, so the local variable must not be used after this line.
  fileOperations_ = new FileOperations(session_, ui_, this, std::move(hooks));
  fileOperations_->attachStatus(progressPanel, statusPanel);
  connectFileCommands();
  searchDialog_ = new SearchDialog(session_, ui_, this);
  connectSearch();
  initialise();
}

// The base class deletes the child widgets only after this body has run and the members of
// MainWindow are gone. An activation signal from the closing MDI area would then run
// mergeEditorMenus on a half-destroyed object, so all connections from the area to this window are
// cut first.
MainWindow::~MainWindow() {
  // The editors go with the MDI area; the menu bar must not follow them.
  disconnect(mdiArea_, nullptr, this, nullptr);
}

void MainWindow::initialise() {
  // The window is not shown yet, so the state is only recorded here and takes effect when it is
  // shown.
  setWindowState(Qt::WindowMaximized);
  setTooltipDelay(200);
  // The blocker lasts to the end of the function, so the combo sends no signals while its first
  // entry is set. Index 0 agrees with the type item that buildMenus has checked.
  const QSignalBlocker b(typeCombo);
  typeCombo->setCurrentIndex(0);
  installAppMessage(this);
  installContextHelp();
  // With no arguments value(0) gives an empty string, so no check of the count is needed.
  startParameter_ = session_.arguments.value(0);
  // Not while the screen pause hides the texts.
  new FileDropFilter(
      this, [this] { return !pauseButton->isChecked(); },
      [this](const QStringList& files) { openDroppedFiles(files); });
}

// The result of openInNewEditor is not looked at: a file that cannot be opened gives its own
// notice and a null editor, and the loop goes on to the next file.
void MainWindow::openDroppedFiles(const QStringList& files) {
  // Each as a file named on the command line: an encrypted one only after
  // the password was checked at start.
  for (const QString& f : files) openInNewEditor(f);
}

// The text is made of pairs, a caption and then its pattern, divided by "|", and not of Qt's own
// ";;" form. The six parts here make three filters, so a translation has to keep the number and
// order of the parts.
QString MainWindow::openFileFilter() {
  return tr("暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*");
}

// Creates the menus and actions without deciding their place in the menu bar, which is the work of
// mergeEditorMenus. The direct conversion, copy, move and delete items get no handler here,
// because the object that runs them does not exist yet; connectFileCommands connects them later.
void MainWindow::buildMenus() {
  auto item = [this](QMenu* m, const QString& name, const QString& caption) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    return a;
  };

  // The four top menus belong to the window, not to the menu bar, so they live on when
  // mergeEditorMenus clears the bar and fills it again.
  fileMenu = new QMenu(tr("ﾌｧｲﾙ"), this);
  fileMenu->setObjectName(QStringLiteral("filemenu"));
  actionNew = item(fileMenu, "sinkisyori", tr("新規作成(&N)"));
  actionOpen = item(fileMenu, "readsyori", tr("ﾌｧｲﾙを開く(&R)"));
  actionSearch = item(fileMenu, "Secdsp", tr("ﾌｧｲﾙの検索(&S)"));
  fileMenu->addSeparator();
  actionCopyFiles = item(fileMenu, "CopySyori", tr("ﾌｧｲﾙ複写(&C)"));
  actionMoveFiles = item(fileMenu, "MoveSyori", tr("ﾌｧｲﾙ移動(&M)"));
  actionDeleteFiles = item(fileMenu, "delsyori", tr("ﾌｧｲﾙ削除(&D)"));
  fileMenu->addSeparator();
  directConvertMenu = fileMenu->addMenu(tr("ダイレクト変換(&V)"));
  directConvertMenu->setObjectName(QStringLiteral("TexttoSec"));
  actionDirectEncrypt = item(directConvertMenu, "directsec", tr("暗号化(&S)"));
  actionDirectDecrypt = item(directConvertMenu, "directmelt", tr("解凍(&M)"));
  fileMenu->addSeparator();
  actionQuit = item(fileMenu, "endsyori", tr("システム終了(&X)"));

  optionsMenu = new QMenu(tr("ｵﾌﾟｼｮﾝ"), this);
  optionsMenu->setObjectName(QStringLiteral("optmenu"));
  typeMenu = optionsMenu->addMenu(tr("暗号化ﾀｲﾌﾟ(&T)"));
  typeMenu->setObjectName(QStringLiteral("sectypemenu"));
  auto* group = new QActionGroup(this);
  // Checking one type item unchecks the one before it, so the menu shows a single type at a time.
  group->setExclusive(true);
  for (int n = 0; n < kTypeChoices; ++n) {
    actionType[n] = item(typeMenu, QStringLiteral("SecType%1").arg(n),
                         QString::fromLatin1(cipher::typeName(n)));
    actionType[n]->setCheckable(true);
    group->addAction(actionType[n]);
    // The signal is triggered and not toggled, so a setChecked from code, like the one after this
    // loop, moves the mark without running chooseType. The number n is captured by value, since
    // the loop variable is gone when the item is clicked.
    connect(actionType[n], &QAction::triggered, this, [this, n] { chooseType(n); });
  }
  actionType[0]->setChecked(true);
  actionChangePassword = item(optionsMenu, "passup", tr("ﾊﾟｽﾜｰﾄﾞ変更(&P)"));
  actionPasswordHistory = item(optionsMenu, "rekipassdsp", tr("ﾊﾟｽﾜｰﾄﾞ履歴(&H)"));
  optionsMenu->addSeparator();
  actionSettings = item(optionsMenu, "kankyouset", tr("環境設定(&E)"));

  windowMenu = new QMenu(tr("Window"), this);
  windowMenu->setObjectName(QStringLiteral("Windowmenu"));
  actionTile = item(windowMenu, "tiledsp", tr("並べて表示(&T)"));
  actionCascade = item(windowMenu, "cascadedsp", tr("重ねて表示(&C)"));
  windowMenu->addSeparator();
  actionArrangeIcons = item(windowMenu, "ArrangeDsp", tr("アイコンの整列(&A)"));
  // The list of open windows is built anew at each opening of the menu, so nothing has to be
  // updated when an editor opens, closes or changes its title.
  connect(windowMenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

  helpMenu = new QMenu(tr("ﾍﾙﾌﾟ"), this);
  helpMenu->setObjectName(QStringLiteral("helupmenu"));
  actionHelpContents = item(helpMenu, "hlpmokuji", tr("目次(&C)"));
  actionHelpSearch = item(helpMenu, "hlpkensaku", tr("ｷｰﾜｰﾄﾞで検索(&T)"));
  actionHelpOnHelp = item(helpMenu, "HelpOnHelp", tr("ﾍﾙﾌﾟの使い方(&H)"));
  actionAbout = item(helpMenu, "hlpversion", tr("ﾊﾞｰｼﾞｮﾝ情報(&A)"));

  // This action stands in the menu bar itself and has no menu under it; mergeEditorMenus puts it
  // last.
  actionPause = new QAction(QStringLiteral("★"), this);
  actionPause->setObjectName(QStringLiteral("itijisyoukyo"));

  // Help contexts of the menus and of the items that have their own.
  for (auto [o, n] :
       std::initializer_list<std::pair<QObject*, int>>{{fileMenu, 3001},
                                                       {fileMenu->menuAction(), 3001},
                                                       {optionsMenu, 3004},
                                                       {optionsMenu->menuAction(), 3004},
                                                       {windowMenu, 3005},
                                                       {windowMenu->menuAction(), 3005},
                                                       {helpMenu, 3006},
                                                       {helpMenu->menuAction(), 3006},
                                                       {actionPause, 3007},
                                                       {directConvertMenu, 16000},
                                                       {directConvertMenu->menuAction(), 16000},
                                                       {actionDirectEncrypt, 16000},
                                                       {actionDirectDecrypt, 16000},
                                                       {actionSettings, 13000},
                                                       {typeMenu, 4000},
                                                       {typeMenu->menuAction(), 4000},
                                                       {actionChangePassword, 5000},
                                                       {actionPasswordHistory, 5000}})
    o->setProperty("helpContext", n);

  connect(actionNew, &QAction::triggered, this, &MainWindow::newFile);
  connect(actionOpen, &QAction::triggered, this, &MainWindow::openFile);
  connect(actionSearch, &QAction::triggered, this, &MainWindow::search);
  connect(actionQuit, &QAction::triggered, this, &MainWindow::quit);
  connect(actionChangePassword, &QAction::triggered, this, &MainWindow::changePassword);
  connect(actionPasswordHistory, &QAction::triggered, this, &MainWindow::showPasswordHistory);
  connect(actionSettings, &QAction::triggered, this, &MainWindow::showSettings);
  connect(actionTile, &QAction::triggered, this, &MainWindow::tile);
  connect(actionCascade, &QAction::triggered, this, &MainWindow::cascade);
  connect(actionArrangeIcons, &QAction::triggered, this, &MainWindow::arrangeIcons);
  connect(actionHelpContents, &QAction::triggered, this, &MainWindow::helpContents);
  connect(actionHelpSearch, &QAction::triggered, this, &MainWindow::helpSearch);
  connect(actionHelpOnHelp, &QAction::triggered, this, &MainWindow::helpOnHelp);
  connect(actionAbout, &QAction::triggered, this, &MainWindow::showAbout);

  // Fills the bar for the first time. Later calls come from the activation signal, which is
  // connected only after this function has returned.
  mergeEditorMenus();
}

void MainWindow::buildMenuKeys() {
  // Menu letters of our own (the captions stay as they are), and the
  // desktop's shortcuts where the program has no key of its own.
  auto editorMenu = [this](int i) {
    // The menus are looked up when the key is pressed, because they change with the active editor.
    // Without an editor the list is empty, so for i = 1 the test 1 < 0 fails and the result is
    // null.
    return [this, i]() -> QMenu* {
      const QList<QMenu*> menus = activeEditorMenus();
      return i < menus.size() ? menus[i] : nullptr;
    };
  };
  installMenuKeys(*this, {{QKeySequence(Qt::ALT | Qt::Key_F), [this] { return fileMenu; }},
                          {QKeySequence(Qt::ALT | Qt::Key_G), editorMenu(0)},
                          {QKeySequence(Qt::ALT | Qt::Key_E), editorMenu(1)},
                          {QKeySequence(Qt::ALT | Qt::Key_O), [this] { return optionsMenu; }},
                          {QKeySequence(Qt::ALT | Qt::Key_W), [this] { return windowMenu; }},
                          {QKeySequence(Qt::ALT | Qt::Key_H), [this] { return helpMenu; }}});
  for (QMenu* m : {fileMenu, directConvertMenu, optionsMenu, typeMenu, windowMenu, helpMenu})
    highlightFirstItemOnOpen(m);
  actionNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actionQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Builds the whole bar again instead of inserting and removing single menus, so menus of the
// editor active before cannot stay behind. The order is the file menu, the active editor's menus,
// options, window, help and the pause item; with two editor menus that makes seven entries.
void MainWindow::mergeEditorMenus() {
  // Editors carry the program's icon, also in the menu bar when maximised.
  if (QMdiSubWindow* sub = mdiArea_->activeSubWindow())
    if (sub->windowIcon().cacheKey() != windowIcon().cacheKey()) sub->setWindowIcon(windowIcon());
  QMenuBar* bar = menuBar();
  // On a menu bar, clear only takes the entries off and does not delete the menus, which keep
  // their owners and can be added again below.
  bar->clear();
  bar->addMenu(fileMenu);
  for (QMenu* m : activeEditorMenus()) bar->addMenu(m);
  bar->addMenu(optionsMenu);
  bar->addMenu(windowMenu);
  bar->addMenu(helpMenu);
  bar->addAction(actionPause);
}

void MainWindow::buildToolbar() {
  toolBar = new QToolBar(tr("ツールバー"), this);
  toolBar->setObjectName(QStringLiteral("toolpanel"));
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  // This leaves 8 pixels over the height of 25 shared by the buttons and the type combo, so a
  // change to one size has to consider the others.
  toolBar->setFixedHeight(33);
  toolBar->setIconSize(QSize(18, 18));
  toolBar->toggleViewAction()->setVisible(false);
  // Together with the hidden toggle action this keeps Qt's own popup for hiding toolbars away.
  // Whether the toolbar is seen is then decided by setBarsVisible.
  setContextMenuPolicy(Qt::NoContextMenu);
  addToolBar(Qt::TopToolBarArea, toolBar);

  auto button = [this](const char* name, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // A screen reader reads the hint; the keyboard reaches the button by
    // Tab, while a click leaves the focus in the editor.
    b->setAccessibleName(hint);
    b->setFixedSize(25, 25);
    b->setAutoRaise(false);
    // The same name is the object name and the key of the glyph, so renaming a button here also
    // needs the new name in toolGlyph, or the icon is empty.
    b->setIcon(toolGlyph(QString::fromLatin1(name)));
    b->setFocusPolicy(Qt::TabFocus);
    // The toolbar takes ownership of the button, which was made without a parent.
    toolBar->addWidget(b);
    return b;
  };
  // A button for a command of the main menu is that menu item's action:
  // one enabled state, one handler.  The action carries the button's hint
  // and glyph, since the button takes them from it on every change.
  auto actionButton = [&button](QAction* action, const char* name, const QString& hint) {
    action->setToolTip(hint);
    action->setIcon(toolGlyph(QString::fromLatin1(name)));
    // The glyph is meant for the toolbar only; without this line the menu item would show it too.
    action->setIconVisibleInMenu(false);
    QToolButton* b = button(name, hint);
    // From here on a click triggers the action, and its text, icon, tooltip and enabled state pass
    // to the button in place of what button() has set. The accessible name, size and focus policy
    // are not taken from the action and stay as they were.
    b->setDefaultAction(action);
    return b;
  };
  quitButton = actionButton(actionQuit, "endbtn", tr("ﾌﾟﾛｸﾞﾗﾑ終了"));
  toolBar->addSeparator();
  directEncryptButton = actionButton(actionDirectEncrypt, "directinbtn", tr("ﾀﾞｲﾚｸﾄ変換(暗号化)"));
  directDecryptButton = actionButton(actionDirectDecrypt, "directoutbtn", tr("ﾀﾞｲﾚｸﾄ変換(解凍)"));
  toolBar->addSeparator();
  newButton = actionButton(actionNew, "SinkiBtn", tr("新規ﾌｧｲﾙ"));
  openButton = actionButton(actionOpen, "openbtn", tr("ﾌｧｲﾙを開く"));
  // The main menu has no item for saving, so this is a plain button, connected by its clicked
  // signal below and switched by setEditorButtonsEnabled.
  saveButton = button("writebtn", tr("ﾌｧｲﾙの上書保存"));
  searchButton = actionButton(actionSearch, "FindBtn", tr("ﾌｧｲﾙの検索"));
  toolBar->addSeparator();
  copyFilesButton = actionButton(actionCopyFiles, "FCopyBtn", tr("ﾌｧｲﾙ複写"));
  moveFilesButton = actionButton(actionMoveFiles, "FMoveBtn", tr("ﾌｧｲﾙ移動"));
  deleteFilesButton = actionButton(actionDeleteFiles, "deletebtn", tr("ﾌｧｲﾙ削除"));
  toolBar->addSeparator();
  printButton = button("printbtn", tr("印刷"));
  cutButton = button("cutbtn", tr("切取り"));
  copyButton = button("copybtn", tr("複写"));
  pasteButton = button("pastebtn", tr("張付け"));
  toolBar->addSeparator();

  installAccessibleComboNames();  // the combo's name is its purpose, not its value
  typeCombo = new QComboBox;
  typeCombo->setObjectName(QStringLiteral("SecTypeCmb"));
  typeCombo->setToolTip(tr("暗号ﾀｲﾌﾟ"));
  typeCombo->setAccessibleName(tr("暗号ﾀｲﾌﾟ"));  // not its value
  typeCombo->setEditable(false);
  typeCombo->setProperty("helpContext", 4000);
  QFont mincho(QStringLiteral("Noto Serif CJK JP"));
  mincho.setStyleHint(QFont::Serif);
  mincho.setBold(true);
  mincho.setPixelSize(16);
  typeCombo->setFont(mincho);
  typeCombo->setStyleSheet(QStringLiteral("QComboBox { color: maroon; }"));
  // The entries are added in type order, so index n is type n, just as actionType[n] is in the
  // menu. The cipherType hook relies on this; sorting the list or adding a heading would give it
  // wrong numbers.
  for (int n = 0; n < kTypeChoices; ++n)
    typeCombo->addItem(QString::fromLatin1(cipher::typeName(n)));
  typeCombo->setFixedHeight(25);
  typeCombo->setMinimumWidth(100);
  toolBar->addWidget(typeCombo);
  // Qt sends activated only for a choice made by the user, so setting the index from code does not
  // run the handler.
  connect(typeCombo, &QComboBox::activated, this, [this] { typeComboChanged(); });
  toolBar->addSeparator();

  changePasswordButton = actionButton(actionChangePassword, "PassUpBtn", tr("ﾊﾟｽﾜｰﾄﾞ変更"));
  passwordHistoryButton = actionButton(actionPasswordHistory, "RekiPassBtn", tr("ﾊﾟｽﾜｰﾄﾞ履歴"));
  settingsButton = actionButton(actionSettings, "kankyoubtn", tr("環境設定"));
  helpButton = actionButton(actionHelpContents, "HelpBtn", tr("ﾍﾙﾌﾟ表示"));
  toolBar->addSeparator();
  pauseButton = button("dsppause", ScreenPause::startHint());
  pauseButton->setText(QStringLiteral("★"));
  pauseButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The button's down state is also read as data: the drop filter made in initialise takes no
  // files while it is checked.
  pauseButton->setCheckable(true);

  // The editor's commands act on the active editor, whose menus are its own.
  connect(saveButton, &QToolButton::clicked, this, &MainWindow::save);
  connect(printButton, &QToolButton::clicked, this, &MainWindow::printDocument);
  connect(cutButton, &QToolButton::clicked, this, &MainWindow::cutText);
  connect(copyButton, &QToolButton::clicked, this, &MainWindow::copyText);
  connect(pasteButton, &QToolButton::clicked, this, &MainWindow::pasteText);

  // Enabled while an editor is open.
  for (QToolButton* b : {printButton, cutButton, copyButton, pasteButton, pauseButton})
    b->setEnabled(false);
  saveButton->setEnabled(false);
}

// Must run after fileOperations_ is created, as that object is the receiver of the connections. A
// further file command needs only a row in the table, provided its method takes no arguments.
void MainWindow::connectFileCommands() {
  FileOperations* ops = fileOperations_;
  // The toolbar's buttons for them are the same actions.
  const struct {
    QAction* item;
    void (FileOperations::*run)();
  } commands[] = {
      {actionDirectEncrypt, &FileOperations::directEncrypt},
      {actionDirectDecrypt, &FileOperations::directDecrypt},
      {actionCopyFiles, &FileOperations::copyFiles},
      {actionMoveFiles, &FileOperations::moveFiles},
      {actionDeleteFiles, &FileOperations::deleteFiles},
  };
  for (const auto& c : commands) connect(c.item, &QAction::triggered, ops, c.run);
  // A conversion started from the command line ends the run when it is over.
  connect(ops, &FileOperations::commandLineFinished, this, &MainWindow::close);
}

// These are the same six buttons that buildToolbar disables at the start, and the only ones
// without an action behind them. A new button for the active editor has to be added in both
// places.
void MainWindow::setEditorButtonsEnabled(bool on) {
  for (QToolButton* b : {saveButton, cutButton, copyButton, pasteButton, printButton, pauseButton})
    b->setEnabled(on);
}

void MainWindow::setBarsVisible(bool toolBarShown, bool statusBarShown) {
  toolBar->setVisible(toolBarShown);
  statusPanel->setVisible(statusBarShown);
}

// Brings the window in line with the stored settings and is run whenever the settings dialog
// reports a change. It uses idleWatch_ without a null check, so the idle watch has to exist before
// the first call.
void MainWindow::applySettings() {
  session_.applicationTitle = QString::fromStdString(session_.settings.systitle);
  setWindowTitle(session_.applicationTitle);
  // The pause keeps the toolbar hidden; its end shows it as the setting says.
  setBarsVisible(session_.settings.toolbar && !pauseActive(), session_.settings.statusbar);
  // Turns minutes into milliseconds: a setting of 5 gives 5 * 60 * 1000 = 300000, and 0 is passed
  // on as 0.
  idleWatch_->setIdleTime(session_.settings.autopause * 60 * 1000);
}

void MainWindow::buildStatusBar() {
  statusPanel = new QStatusBar;
  statusPanel->setObjectName(QStringLiteral("StatusPanel"));
  statusPanel->setSizeGripEnabled(false);
  statusPanel->setFixedHeight(25);
  statusPanel->setFont(gothic(12));
  statusPanel->setStyleSheet(
      QStringLiteral("QStatusBar { color: black; } QStatusBar::item { border: none; }"));
  // The panels stand from left to right in the order of the calls. Their widths are fixed, so a
  // longer text, for example a translation, does not widen its panel and needs a larger number
  // here.
  auto panel = [this](const char* name, int width, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setFixedWidth(width);
    l->setFixedHeight(21);
    l->setFont(gothic(12));
    l->setContentsMargins(3, 0, 3, 0);
    statusPanel->addWidget(l);
    return l;
  };
  progressPanel = panel("progressp", 227, QString());
  // The typing mode is insert at start; Insert in any editor turns it over.
  session_.typingMode.setInsert(true);
  // The caption is read after the mode has been set, so the panel starts with the right text;
  // after that the changed signal keeps it up to date.
  insertPanel = panel("insertp", 48, session_.typingMode.caption());
  insertPanel->setAlignment(Qt::AlignCenter);
  // The label is the context of the connection, so the lambda is no longer called once the label
  // is deleted, even if the session lives longer.
  connect(&session_.typingMode, &TypingMode::changed, insertPanel,
          [this] { insertPanel->setText(session_.typingMode.caption()); });
  keysPanel = panel("Panel3", 243, tr("F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換"));
  // The main window takes ownership of the status bar, which was made without a parent.
  setStatusBar(statusPanel);
}

// Removes the entries it added at the last opening, then adds a separator and one entry for each
// open subwindow. The fixed items above are not in windowListActions_ and so stay untouched.
void MainWindow::fillWindowMenu() {
  for (QAction* a : windowListActions_) {
    windowMenu->removeAction(a);
    // removeAction only takes the entry off the menu. The deletion waits for the event loop, so an
    // action whose signal is still being handled stays valid until then.
    a->deleteLater();
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
  // Returns before the separator is added, so the menu does not end in a bare line when no window
  // is open.
  if (subs.isEmpty()) return;
  windowListActions_ << windowMenu->addSeparator();
  int n = 1;
  // subWindowList gives the windows in order of creation by default, so a window's number does not
  // change when another one becomes active.
  for (QMdiSubWindow* w : subs) {
    // Only the numbers 1 to 9 get a key letter, since a menu key is a single character: the third
    // window starts with "&3 ", the tenth with "10 ". The "[*]" is Qt's place holder for the
    // modified mark and is removed from a copy, so the window's own title keeps it.
    QString caption = (n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n)) +
                      w->windowTitle().remove(QStringLiteral("[*]"));
    QAction* a = windowMenu->addAction(caption);
    a->setCheckable(true);
    a->setChecked(w == mdiArea_->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, w] {
      // The pointer may be out of date if the window was closed after the menu was filled. It is
      // therefore only compared with the present list, and is used only if found there.
      if (mdiArea_->subWindowList().contains(w)) {
        // A minimised window is first brought back to its normal size; any other keeps its state,
        // so a maximised one stays maximised.
        if (w->isMinimized()) w->showNormal();
        mdiArea_->setActiveSubWindow(w);
      }
    });
    // Recorded so that the next opening can remove it; otherwise old entries would pile up in the
    // menu.
    windowListActions_ << a;
    ++n;
  }
}

}  // namespace rokuza::gui
