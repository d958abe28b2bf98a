#pragma once
// Taking the program's own copies off the clipboard: after a cut or copy
// the clipboard's text is remembered (as a hash, never the text), and
// clearCopiedText() empties the clipboard only while it still holds that
// text, so nothing another program put there is lost.
namespace rokuza::gui {

// A cut or copy of ours has just put text on the clipboard.
void noteCopiedText();
// Empties the clipboard (and the selection, where the program owns it) when
// it still holds what noteCopiedText() saw.  True when something was cleared.
bool clearCopiedText();

}  // namespace rokuza::gui
