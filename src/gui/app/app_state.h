#pragma once
// The program-wide state of the desktop program: the long-lived forms, the
// editor's shared variables, the passwords and the work buffers.  One
// instance, alive from start to end (app()).
#include <QString>
#include <QStringList>

#include "core/cipher/buffers.h"
#include "core/passwords/password_state.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

class MainWindow;
class PasswordDialog;
class AboutBox;
class PasswordHistoryDialog;
class SettingsDialog;
class DescriptionDialog;
class EditorWindow;

inline constexpr int kVersionNumber = 201;

struct AppState {
  // Long-lived forms, created at start in this order (MainWindow first).
  MainWindow* mainWindow = nullptr;
  PasswordDialog* passwordDialog = nullptr;
  AboutBox* aboutBox = nullptr;
  PasswordHistoryDialog* historyDialog = nullptr;
  SettingsDialog* settingsDialog = nullptr;
  DescriptionDialog* descriptionDialog = nullptr;

  // Editor state.
  EditorWindow* activeEditor = nullptr;
  QString currentFileName;
  bool EditFailFlag = false;
  Answer DlgAnswer = Answer::None;
  // 0 normally; 1 or 2 during a conversion started from the command line.
  int commandLineMode = 0;

  int versionNumber = kVersionNumber;
  // The application title (the system title of the settings).
  QString applicationTitle;
  // The command-line parameters after the program name.
  QStringList arguments;

  // PasswordList, PassStoreDirty, StartPassChecked.
  passwords::PasswordState passwords;
  // PlainBuf and CipherBuf (the engine keeps the stage buffer); allocated
  // at start-up step 4, released by the close sequence.
  cipher::WorkBuffers buffers;
};

AppState& app();

// The live settings: the check boxes of the settings dialog, read at the
// moment a feature needs them.  Defaults apply before the dialog exists.
bool passoutchkOn();
bool directinfilechkOn();
bool completeDelChkOn();
bool toolbarOn();
bool pauseMinimizeOn();
bool winSizeKeepOn();

// The version text of the version box: 201 gives "2.1".
QString versionText(int versionNumber);

}  // namespace rokuza::gui
