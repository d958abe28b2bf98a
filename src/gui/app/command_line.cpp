#include "gui/app/command_line.h"

#include "gui/app/app_state.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

void commandLineConversion(int digit, const QString& in, const QString& out, int mode) {
  (void)digit;
  (void)in;
  (void)out;
  // The file-pair dialog and the conversion itself come with the direct
  // conversion; until then the run says so instead of pretending.
  ui().notice(QString::fromUtf8(mode == 1 ? kPairDialogMissing : kConversionMissing));
}

}  // namespace rokuza::gui
