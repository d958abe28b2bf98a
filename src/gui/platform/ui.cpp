/*
 * Takes the message caption from the running executable's path, with a fixed name when that path
 * is empty.
 */
#include "gui/platform/ui.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace rokuza::gui {

QString messageCaption() {
  QString exe = QCoreApplication::applicationFilePath();
  return exe.isEmpty() ? QStringLiteral("rokuza") : QFileInfo(exe).fileName();
}

}  // namespace rokuza::gui
