#pragma once
// The main window: an MDI frame with the menu bar, toolbar, type choice and
// status bar; every feature of the program starts from one of its items.
#include <QList>
#include <QMainWindow>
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

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QMdiArea* mdiArea() const { return mdiArea_; }

  // Type choice.  showTypeChoice runs no handler; typeHandler is SecType<n>Click.
  void showTypeChoice(int type);
  void typeHandler(int n);
  void setEditorButtonsEnabled(bool on);
  // RekiPassBtn and rekipassdsp: enabled exactly when PasswordCount is not 1.
  void updateHistoryEnabled();

  // FormActivate's first-activation work, also callable by tests.
  void FormActivate();
  // The first command-line parameter, kept until the first activation.
  void setStartParameter(const QString& p) { startParameter_ = p; }
  QString startParameter() const { return startParameter_; }
  bool firstActivationDone() const { return activatedOnce_; }

  // The Ctrl+Z rule of the message filter: true when the program must end.
  bool ctrlZEndsProgram(int key, Qt::KeyboardModifiers mods) const;

  // WinSizeGet / WinSizePut.
  void WinSizeGet();
  void WinSizePut();
  // The rectangle the window returns to when not maximised.
  QRect restoreRect() const;

  // Editor features, defined in main_window_editor.cpp.
  static bool editorFeaturesAvailable();
  bool closeEditorsForQuit();
  void openStartFile(const QString& path);
  void setActiveEditorType(int n);
  int editorCount() const;
  QList<QMenu*> activeEditorMenus() const;
  // Shows the active editor's menus right after "ﾌｧｲﾙ" (none without editor).
  void mergeEditorMenus();

  // Menus and items (names as the forms give them).
  QMenu *filemenu, *TexttoSec, *optmenu, *sectypemenu, *Windowmenu, *helupmenu;
  QAction *sinkisyori, *readsyori, *Secdsp, *CopySyori, *MoveSyori, *delsyori, *directsec,
      *directmelt, *endsyori;
  QAction* SecType[9];
  QAction *passup, *rekipassdsp, *kankyouset;
  QAction *tiledsp, *cascadedsp, *ArrangeDsp;
  QAction *hlpmokuji, *hlpkensaku, *HelpOnHelp, *hlpversion;
  QAction* itijisyoukyo;

  // Toolbar and status bar.
  QToolBar* toolpanel;
  QToolButton *endbtn, *directinbtn, *directoutbtn, *SinkiBtn, *openbtn, *writebtn, *FindBtn,
      *FCopyBtn, *FMoveBtn, *deletebtn, *printbtn, *cutbtn, *copybtn, *pastebtn, *PassUpBtn,
      *RekiPassBtn, *kankyoubtn, *HelpBtn, *dsppause;
  QComboBox* SecTypeCmb;
  QStatusBar* StatusPanel;
  QLabel *progressp, *insertp, *Panel3;

  // The filter of the main window's open-file dialog.
  static QString openFileFilter();

 public slots:
  // Handlers of this window.
  void SecTypeCmbChange();
  void endsyoriClick();
  void SecdspClick();
  void kankyousetClick();
  void hlpversionClick();
  void tiledspClick();
  void cascadedspClick();
  void ArrangeDspClick();
  void hlpmokujiClick();
  void hlpkensakuClick();
  void HelpOnHelpClick();
  void passupClick();
  void rekipassdspClick();
  // Defined in main_window_editor.cpp.
  void sinkisyoriClick();
  void readsyoriClick();
  void SaveFile();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void FormCreate();
  void buildMenus();
  void buildToolbar();
  void buildStatusBar();
  void fillWindowMenu();
  void runCommandLine(const QString& param);
  bool FormCloseQuery();
  bool FormClose();

  QMdiArea* mdiArea_;
  QString startParameter_;
  bool activatedOnce_ = false;
  std::optional<QRect> pendingRestore_;
  QList<QAction*> windowListActions_;
};

}  // namespace rokuza::gui
