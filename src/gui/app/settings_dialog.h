#pragma once
// The settings dialog.  OK (for this run), the register button (also to
// the INI file) and Cancel write the session's settings; features read them
// there, never from a check box.
#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <filesystem>

#include "core/settings/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace rokuza::gui {

struct Session;
class Ui;

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SettingsDialog(Session& session, Ui& ui, QWidget* parent);

  // Reads the INI file into the controls and the session's settings.
  void loadIni(const std::filesystem::path& iniPath = settings::defaultIniPath());
  const std::filesystem::path& iniPath() const { return iniPath_; }

  // The controls as settings (the title as typed, cut to what the file keeps).
  settings::Settings current() const;

  // The main window's stored rectangle (read from the INI file).
  settings::WindowRect storedWindowRect() const;
  // Writes the rectangle when the keep-window-size box is checked.
  void saveWindowRect(const settings::WindowRect& r);

 signals:
  // The session's settings were written (loaded, OK, register or Cancel).
  void settingsChanged();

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
  // The controls become the session's settings.
  void publish();
  std::array<QCheckBox*, 9> boxes() const;
  // "auto", "ja" or "en"; anything else shows as "auto".
  void setLanguageChoice(const std::string& setting);

  QTabWidget* tabs;
  QCheckBox *checkPasswordAtStartBox, *recordPasswordBox, *keepSourceBox, *wipeOnDeleteBox,
      *toolBarBox, *statusBarBox, *keepWindowSizeBox, *minimizeOnPauseBox, *clearClipboardBox;
  QSpinBox* idlePauseMinutes;
  QComboBox* languageCombo;
  QLabel* titleLabel;
  QLineEdit* titleEdit;
  QPushButton *okButton, *helpButton, *cancelButton, *registerButton;

  Session& session_;
  Ui& ui_;
  std::filesystem::path iniPath_;
  std::array<bool, 9> recorded_{};
  int recordedIdleMinutes_ = 0;
  int recordedLanguage_ = 0;
  QString recordedTitle_;
};

}  // namespace rokuza::gui
