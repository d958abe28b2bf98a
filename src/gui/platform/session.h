#pragma once
// The program-wide state of the desktop program, with no widget in it: the
// passwords, the settings as a value, the work buffers and the command-line
// mode.  One instance lives from start to end; every window receives it in
// its constructor, and features read the settings from here, never from a
// dialog's check box.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/cipher/buffers.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_state.h"
#include "core/settings/settings.h"
#include "gui/platform/editing_state.h"

class QWidget;

namespace rokuza::gui {

inline constexpr int kVersionNumber = 201;

struct Session {
  // The password list, PassStoreDirty and StartPassChecked.
  passwords::PasswordState passwords;
  // The settings in force: read at start, changed by the settings dialog's
  // OK (for this run) and register button (also written to the INI file).
  settings::Settings settings;
  // The plain and cipher work buffers; allocated before the settings are
  // read, released by the close sequence.
  cipher::WorkBuffers buffers;
  // 0 normally; while a conversion started from the command line runs, 1
  // when it named only the input (the file-pair dialog asks the rest) and 2
  // when it named both.
  int commandLineMode = 0;
  int versionNumber = kVersionNumber;
  // The main window's title ("systitle").
  QString applicationTitle;
  // The command-line parameters after the program name.
  QStringList arguments;
  // The current password as typed (CP932) at the start-up check, the first
  // start or the last change, in guarded memory: the key of Type9 files.
  // Empty when the check was skipped; wiped while the screen is paused
  // (assign the password typed to end the pause) and at the close.
  passwords::GuardedSecret currentPassword;
  // Asks a password with the program's password dialog, for the rooms that
  // have none of their own; nullopt when cancelled.  Set at start.
  std::function<std::optional<QString>(QWidget* parent, const QString& question)> askPassword;
  // Shared by every editor: the typing mode Insert turns over, and the last
  // find or replace action.
  TypingMode typingMode;
  FindState find;
};

}  // namespace rokuza::gui
