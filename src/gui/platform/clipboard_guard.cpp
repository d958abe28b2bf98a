#include "gui/platform/clipboard_guard.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>

namespace rokuza::gui {

namespace {

QByteArray& noted() {
  static QByteArray hash;
  return hash;
}

QByteArray hashOf(const QString& text) {
  return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

void noteCopiedText() {
  QClipboard* cb = QGuiApplication::clipboard();
  const QString text = cb->text();
  noted() = text.isEmpty() ? QByteArray() : hashOf(text);
}

bool clearCopiedText() {
  QClipboard* cb = QGuiApplication::clipboard();
  bool cleared = false;
  if (!noted().isEmpty() && hashOf(cb->text()) == noted()) {
    cb->clear(QClipboard::Clipboard);
    cleared = true;
  }
  noted().clear();
  // Text selected in an editor is offered to other programs by the X11
  // selection while we own it.
  if (cb->supportsSelection() && cb->ownsSelection()) {
    cb->clear(QClipboard::Selection);
    cleared = true;
  }
  return cleared;
}

}  // namespace rokuza::gui
