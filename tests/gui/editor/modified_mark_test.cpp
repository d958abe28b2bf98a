// The "*" of a changed document in its window's caption and the main window's.
#include <QMdiSubWindow>

#include "editor_fixture.h"
#include "gui/app/main_window.h"

namespace rokuza::gui::test {
namespace {

TEST_F(EditorTest, ModifiedMarkFollowsTheText) {
  EditorWindow* ed = mainWindow()->newDocument();
  EXPECT_FALSE(ed->subWindow()->isWindowModified());
  EXPECT_FALSE(mainWindow()->isWindowModified());
  typeText(ed, "x");
  EXPECT_TRUE(ed->subWindow()->isWindowModified());
  ed->setModified(false);
  EXPECT_FALSE(ed->subWindow()->isWindowModified());
}

}  // namespace
}  // namespace rokuza::gui::test
