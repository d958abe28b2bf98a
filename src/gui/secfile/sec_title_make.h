#pragma once
// SecTitleMake: asks for the description in the description dialog
// and builds the header segment of an encrypted file.
#include <QString>
#include <optional>
#include <string>

#include "core/secfile/header.h"

namespace rokuza::gui {

class DescriptionDialog;

// The editor's stored header values, offered in the dialog and updated on OK.
struct EditorTitleFields {
  QString& description;
  QString& sourceName;
};

// Returns "QKFR" + encoded header + "QKTO", or an empty string when the user
// cancelled the dialog.  password is the verifier to record (or empty); type
// 1..9 (Type9: no password, and the dialog says the header stays readable).  fromEditor is null for
// direct conversion, which has put the source name into the dialog itself.  Throws UserError when
// the header cannot be built. Asks for the description and returns the header fields to write: the
// password, the source name (cut as the header keeps it), the description
// and today's date.  nullopt when the user cancelled the dialog.
std::optional<secfile::HeaderFields> askHeaderFields(DescriptionDialog& dialog,
                                                     const std::string& password, int type,
                                                     EditorTitleFields* fromEditor = nullptr);

std::string SecTitleMake(DescriptionDialog& dialog, const std::string& password, int type,
                         EditorTitleFields* fromEditor = nullptr);

// A label (source name) in CP932: a character CP932 lacks becomes '?', since
// the name is only shown, never used to find the file.
std::string labelToCp932(const QString& label);

}  // namespace rokuza::gui
