#pragma once
// Widgets are private to their windows; tests reach them by object name,
// the name docs/names.md lists.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace rokuza::gui {

template <class T>
T* child(const QObject* parent, const char* objectName) {
  T* c = parent ? parent->findChild<T*>(QString::fromLatin1(objectName)) : nullptr;
  if (!c) throw std::runtime_error(std::string("no child named ") + objectName);
  return c;
}

template <class T>
T* child(const QObject& parent, const char* objectName) {
  return child<T>(&parent, objectName);
}

}  // namespace rokuza::gui
