#pragma once
// The toolbar's glyphs, drawn at start (the disabled state comes from the
// icon's disabled mode).
#include <QIcon>
#include <QString>

namespace rokuza::gui {

// By button name: "endbtn", "directinbtn", ..., "HelpBtn".  A name without a
// glyph gives an empty icon.
QIcon toolGlyph(const QString& buttonName);

}  // namespace rokuza::gui
