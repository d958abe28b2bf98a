#pragma once
// A combo box as a screen reader should hear it.  On Linux Qt names a combo
// after its current text and leaves its purpose to label relations, which a
// toolbar combo has none of; so the combo is named by its accessible name
// when it has one, and its current text is its value (and its text).
namespace rokuza::gui {

// Makes every combo box asked for later use that interface; call it before
// the first combo is shown.  Installing it again changes nothing.
void installAccessibleComboNames();

}  // namespace rokuza::gui
