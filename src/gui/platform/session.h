#pragma once
// The program-wide state of the desktop program, with no widget in it: the
// passwords, the settings as a value, the work buffers and the command-line
// mode.  One instance lives from start to end; every window receives it in
// its constructor, and features read the settings from here, never from a
// dialog's check box.
#include <QString>
#include <QStringList>

#include "core/cipher/buffers.h"
#include "core/passwords/password_state.h"
#include "core/settings/settings.h"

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
  // 0 normally; 1 (encryption) or 2 (decryption) while a conversion
  // started from the command line runs.
  int commandLineMode = 0;
  int versionNumber = kVersionNumber;
  // The main window's title ("systitle").
  QString applicationTitle;
  // The command-line parameters after the program name.
  QStringList arguments;
};

}  // namespace rokuza::gui
