#pragma once
// The main window: an MDI frame with the menu bar, toolbar, type choice and
// status bar; every feature of the program starts from one of its items.
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace rokuza::gui {

// NoType, Type1 to Type8 and Type9, the type whose key is the password.
inline constexpr int kTypeChoices = 10;

struct Session;
class Ui;
class SettingsDialog;
class DescriptionDialog;
class AboutBox;
class EditorWindow;
class IdleWatch;
class ScreenPause;
class FileOperations;
class SearchDialog;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(Session& session, Ui& ui, QWidget* parent = nullptr);
  // What every question of the program goes through.
  Ui& ui() const { return ui_; }
  ~MainWindow() override;

  QMdiArea* mdiArea() const { return mdiArea_; }
  Session& session() const { return session_; }
  // The dialogs this window shows; the description dialog is shared by
  // every encrypted save and keeps what was last typed in it.
  SettingsDialog& settingsDialog() const { return *settingsDialog_; }
  DescriptionDialog& descriptionDialog() const { return *descriptionDialog_; }
  AboutBox& aboutBox() const { return *aboutBox_; }
  // Direct conversion, delete, copy and move, and the one job they run at a
  // time (the search results convert and delete through it too).
  FileOperations& fileOperations() const { return *fileOperations_; }
  // The search dialog with its results and folder dialogs: they keep their
  // fields and the last results for the whole run.
  SearchDialog& searchDialog() const { return *searchDialog_; }

  // The editors of the MDI area, oldest first, without one whose close
  // was accepted.
  QList<EditorWindow*> editors() const;
  // The editor the MDI area has current (null without one) and its file.
  EditorWindow* activeEditor() const;
  QString currentFileName() const;
  // A new, empty document, or a file opened into a new editor (null, after
  // a notice, when it cannot be opened).
  EditorWindow* newDocument();
  EditorWindow* openInNewEditor(const QString& path);
  // With the choice between encrypted and plain text made by the caller.
  EditorWindow* openInNewEditor(const QString& path, bool encrypted);
  // Files dropped on the window, each opened into a new editor.
  void openDroppedFiles(const QStringList& files);

  // Type choice.  showTypeChoice runs no handler; chooseType is what a click
  // on a type item does.
  void showTypeChoice(int type);
  void chooseType(int n);
  void setEditorButtonsEnabled(bool on);
  // The history commands are enabled exactly when there is not exactly one
  // password.
  void updateHistoryEnabled();
  void setBarsVisible(bool toolBarShown, bool statusBarShown);
  // The session's settings changed: title, toolbar and status bar follow.
  void applySettings();

  // The work of the first activation; also callable by tests.
  void handleActivation();
  // The first command-line parameter, kept until the first activation.
  void setStartParameter(const QString& p) { startParameter_ = p; }
  QString startParameter() const { return startParameter_; }
  bool firstActivationDone() const { return activatedOnce_; }

  // The screen pause: on while the "★" button is down.
  ScreenPause& screenPause() const { return *pause_; }
  bool pauseActive() const;

  // The Ctrl+Z rule of the message filter: true when the program must end.
  bool ctrlZEndsProgram(int key, Qt::KeyboardModifiers mods) const;

  // The stored window rectangle: applied at the first activation, written
  // by the close sequence.
  void restoreWindowRect();
  void storeWindowRect();
  // The rectangle the window returns to when not maximised.
  QRect restoreRect() const;

  // Editor features, defined in main_window_editor.cpp.
  bool closeEditorsForQuit();
  void openStartFile(const QString& path);
  void setActiveEditorType(int n);
  int editorCount() const;
  QList<QMenu*> activeEditorMenus() const;
  void buildMenuKeys();
  // Shows the active editor's menus right after "ﾌｧｲﾙ" (none without editor).
  void mergeEditorMenus();

  // The filter of the main window's open-file dialog.
  static QString openFileFilter();

 public slots:
  void typeComboChanged();
  void quit();
  void search();
  void showSettings();
  void showAbout();
  void tile();
  void cascade();
  void arrangeIcons();
  void helpContents();
  void helpSearch();
  void helpOnHelp();
  void changePassword();
  void showPasswordHistory();
  // Defined in main_window_editor.cpp.
  void newFile();
  void openFile();
  void save();
  // The toolbar's buttons for the active editor.
  void printDocument();
  void cutText();
  void copyText();
  void pasteText();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  // Puts the window's frame (not its client area) at topLeft; corrected
  // once the window manager has told its frame.
  void placeFrame(const QRect& frameTopLeftAndClientSize);
  void initialise();
  void buildMenus();
  void buildToolbar();
  void buildStatusBar();
  void connectFileCommands();
  void connectSearch();
  EditorWindow* openEditorWith(const QString& path, std::optional<bool> encrypted);
  void fillWindowMenu();
  void runCommandLine(const QString& param);
  bool closeAllowed();
  bool closeSequence();
  EditorWindow* createEditor();
  void showEditor(EditorWindow* ed);
  void editorActivated(EditorWindow* ed, int type);
  void editorClosed(EditorWindow* ed);
  void buildScreenPause();
  // The current password typed into the password dialog ends the pause.
  bool pausePasswordAccepted();

  // Menus and items; docs/names.md gives each one's object name.
  QMenu *fileMenu, *directConvertMenu, *optionsMenu, *typeMenu, *windowMenu, *helpMenu;
  QAction *actionNew, *actionOpen, *actionSearch, *actionCopyFiles, *actionMoveFiles,
      *actionDeleteFiles, *actionDirectEncrypt, *actionDirectDecrypt, *actionQuit;
  QAction* actionType[kTypeChoices];
  QAction *actionChangePassword, *actionPasswordHistory, *actionSettings;
  QAction *actionTile, *actionCascade, *actionArrangeIcons;
  QAction *actionHelpContents, *actionHelpSearch, *actionHelpOnHelp, *actionAbout;
  QAction* actionPause;

  // Toolbar and status bar.
  QToolBar* toolBar;
  QToolButton *quitButton, *directEncryptButton, *directDecryptButton, *newButton, *openButton,
      *saveButton, *searchButton, *copyFilesButton, *moveFilesButton, *deleteFilesButton,
      *printButton, *cutButton, *copyButton, *pasteButton, *changePasswordButton,
      *passwordHistoryButton, *settingsButton, *helpButton, *pauseButton;
  QComboBox* typeCombo;
  QStatusBar* statusPanel;
  QLabel *progressPanel, *insertPanel, *keysPanel;

  Session& session_;
  Ui& ui_;
  SettingsDialog* settingsDialog_;
  DescriptionDialog* descriptionDialog_;
  AboutBox* aboutBox_;
  ScreenPause* pause_ = nullptr;
  IdleWatch* idleWatch_ = nullptr;
  FileOperations* fileOperations_;
  SearchDialog* searchDialog_;
  QPointer<EditorWindow> lastActivated_;
  QMdiArea* mdiArea_;
  QString startParameter_;
  bool activatedOnce_ = false;
  std::optional<QRect> pendingRestore_;
  std::optional<QRect> pendingFramePos_;
  // Client position minus frame position in the normal state, which a
  // maximised window's frame does not show.
  std::optional<QPoint> normalFrameOffset_;
  QList<QAction*> windowListActions_;
};

}  // namespace rokuza::gui
