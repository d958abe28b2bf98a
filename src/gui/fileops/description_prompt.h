#pragma once
// The description of a directly encrypted file, asked in the program's
// shared description dialog with the source name shown.
#include "gui/fileops/file_operations.h"

namespace rokuza::gui {

class DescriptionDialog;

DescriptionPrompt descriptionDialogPrompt(DescriptionDialog& dialog, Ui& ui);

}  // namespace rokuza::gui
