// The main window's editor entries.  No editor window exists yet: the new,
// open and save items stay disabled while editorFeaturesAvailable() is false.
#include <QMenu>

#include "gui/app/tform1.h"

namespace rokuza::gui {

bool TForm1::editorFeaturesAvailable() { return false; }

void TForm1::sinkisyoriClick() {}
void TForm1::readsyoriClick() {}
void TForm1::SaveFile() {}
bool TForm1::closeEditorsForQuit() { return true; }
void TForm1::openStartFile(const QString&) {}
void TForm1::setActiveEditorType(int) {}
int TForm1::editorCount() const { return 0; }
QList<QMenu*> TForm1::activeEditorMenus() const { return {}; }

}  // namespace rokuza::gui
