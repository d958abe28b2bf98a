#pragma once
// The settings dialog.  Its check boxes are the live settings the other
// features read; OK keeps them for this run, the register button also writes
// them to the INI file.
#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <filesystem>

#include "core/settings/settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rokuza::gui {

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsDialog(QWidget* parent = nullptr);

  // Reads the INI file into the controls and applies the title, toolbar and
  // status bar to the main window.
  void loadIni(const std::filesystem::path& iniPath = settings::defaultIniPath());
  const std::filesystem::path& iniPath() const { return iniPath_; }

  // The controls as settings (the title as typed, cut to what the file keeps).
  settings::Settings current() const;

  // The main window's stored rectangle (read from the INI file).
  settings::WindowRect storedWindowRect() const;
  // Writes the rectangle when the keep-window-size box is checked.
  void saveWindowRect(const settings::WindowRect& r);

 public slots:
  // Records the states Cancel returns to.
  void recordStates();
  void okClicked();
  void cancelClicked();
  void helpClicked();
  void registerClicked();
  // Cancel, Esc and the close box: back to the states recorded at activation.
  void reject() override;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // OK's work without closing; false when the title cannot be kept.
  bool apply();
  std::array<QCheckBox*, 8> boxes() const;

  QTabWidget* tabs;
  QCheckBox *checkPasswordAtStartBox, *recordPasswordBox, *keepSourceBox, *wipeOnDeleteBox,
      *toolBarBox, *statusBarBox, *keepWindowSizeBox, *minimizeOnPauseBox;
  QLabel* titleLabel;
  QLineEdit* titleEdit;
  QPushButton *okButton, *helpButton, *cancelButton, *registerButton;

  std::filesystem::path iniPath_;
  std::array<bool, 8> recorded_{};
  QString recordedTitle_;
};

// Applies a system title to the application and the main window.
void applySystemTitle(const QString& title);
// Shows or hides the main window's toolbar and status bar.
void applyBars(bool toolbarShown, bool statusBarShown);

}  // namespace rokuza::gui
