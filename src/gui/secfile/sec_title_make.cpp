/*
 * Collects the header fields of an encrypted file through the description dialog and builds the
 * header segment from them. askHeaderFields fills the dialog, works out how long the description
 * may be, runs it and returns the fields; SecTitleMake passes them on to makeHeaderSegment.
 * Cancelling gives nullopt from the first and an empty string from the second.
 */
#include "gui/secfile/sec_title_make.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/secfile/header.h"
#include "core/text/cp932.h"
#include "gui/platform/normal_cursor.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/title_texts.h"

namespace rokuza::gui {

// Converts the label whole when CP932 can hold it; otherwise goes character by character, so one
// foreign character costs only itself: "a", an emoji, "b" becomes "a?b".
std::string labelToCp932(const QString& label) {
  if (auto whole = text::toCp932(label.toStdString())) return *whole;
  std::string out;
  for (qsizetype i = 0; i < label.size(); ++i) {
    qsizetype len = label.at(i).isHighSurrogate() && i + 1 < label.size() ? 2 : 1;
    auto b = text::toCp932(label.mid(i, len).toStdString());
    // In this fallback a character whose bytes contain a zero also becomes a question mark.
    out += (b && b->find('\0') == std::string::npos) ? *b : std::string("?");
    i += len - 1;
  }
  return out;
}

std::optional<secfile::HeaderFields> askHeaderFields(DescriptionDialog& dlg,
                                                     const std::string& password, int type,
                                                     EditorTitleFields* fromEditor) {
  if (fromEditor) {
    dlg.setDescription(fromEditor->description);
    dlg.setSourceName(fromEditor->sourceName);
  }
  secfile::HeaderFields fields;
  fields.password = password;
  // The source name and the date are settled before the dialog runs, because the description limit
  // below is computed from them and the password.
  fields.sourceName = secfile::cutSourceName(labelToCp932(dlg.sourceName()));
  fields.date = secfile::dateText(secfile::today());
  // A Type9 header is written under Type8.
  const bool keyed = type == cipher::kKeyedType;
  // Types 1 to 8 carry the integrity record in the header too.
  dlg.setDescriptionLimit(secfile::maxDescriptionBytes(keyed ? 8 : type, fields.password,
                                                       fields.sourceName, fields.date, !keyed));
  dlg.setReadableNoteShown(keyed);
  {
    NormalCursor arrow;  // whatever the flow showed before
    if (dlg.ui().execDialog(dlg) != QDialog::Accepted) return std::nullopt;
  }
  // Reached only after OK, so a cancelled dialog leaves the editor's fields as they were.
  if (fromEditor) {
    fromEditor->description = dlg.description();
    fromEditor->sourceName = dlg.sourceName();
  }
  // The dialog accepts only a description CP932 holds within the limit.
  auto description = text::toCp932(dlg.description().toStdString());
  // Stops the save with a message if the Ui reported acceptance for a text that does not convert.
  if (!description) throw UserError(secTitleText(kSecTitleNotRecordable).toStdString());
  fields.description = *description;
  return fields;
}

std::string SecTitleMake(DescriptionDialog& dialog, const std::string& password, int type,
                         EditorTitleFields* fromEditor) {
  auto fields = askHeaderFields(dialog, password, type, fromEditor);
  return fields ? secfile::makeHeaderSegment(type, *fields) : std::string();
}

}  // namespace rokuza::gui
