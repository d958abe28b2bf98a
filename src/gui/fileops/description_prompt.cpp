#include "gui/fileops/description_prompt.h"

#include "core/text/cp932.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui {

DescriptionPrompt descriptionDialogPrompt(DescriptionDialog& dialog, Ui& ui) {
  return [&dialog, &ui](const QString& sourceName,
                        std::size_t maxBytes) -> std::optional<std::string> {
    dialog.setSourceName(sourceName);
    dialog.setDescriptionLimit(maxBytes);
    if (ui.execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    // The dialog accepts only a text CP932 holds within the limit.
    return text::toCp932(dialog.description().toStdString());
  };
}

}  // namespace rokuza::gui
