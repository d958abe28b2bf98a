/*
 * Changes the shared typing mode and signals only real changes, so repeated sets stay silent.
 */
#include "gui/platform/editing_state.h"

namespace rokuza::gui {

void TypingMode::setInsert(bool on) {
  if (insert_ == on) return;
  insert_ = on;
  emit changed(on);
}

QString TypingMode::caption() const {
  return insert_ ? tr("挿入") : tr("上書");
}

}  // namespace rokuza::gui
