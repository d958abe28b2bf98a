// The registered cursors and the busy cursor.
#include "gui/platform/cursors.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>

namespace rokuza::gui {
namespace {

// Looks the two images up by name, by number and through their helper functions. Number 1 and
// conversionCursor() must both give HENKAN's pixels.
TEST(Cursors, HenkanAndPrinterAreOurOwnImagesByNumberAndName) {
  registerCursors();
  const QCursor henkan = registeredCursor(QStringLiteral("HENKAN"));
  const QCursor printer = registeredCursor(QStringLiteral("PRINTER"));
  EXPECT_EQ(henkan.shape(), Qt::BitmapCursor);
  EXPECT_EQ(printer.shape(), Qt::BitmapCursor);
  EXPECT_EQ(henkan.pixmap().size(), QSize(32, 32));
  EXPECT_NE(henkan.pixmap().toImage(), printer.pixmap().toImage());
  EXPECT_EQ(registeredCursor(1).pixmap().toImage(), henkan.pixmap().toImage());
  EXPECT_EQ(printingCursor().pixmap().toImage(), printer.pixmap().toImage());
  EXPECT_EQ(conversionCursor().pixmap().toImage(), henkan.pixmap().toImage());
  // Number 3 yields the plain arrow, not a bitmap.
  EXPECT_EQ(registeredCursor(3).shape(), Qt::ArrowCursor);
}

TEST(Cursors, BusyCursorIsUndoneAtTheEndOfItsScope) {
  // Qt keeps override cursors on one application-wide stack, so one left over from elsewhere would
  // spoil the final check for none.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    BusyCursor busy;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // The inner object stacks its cursor on the wait cursor; leaving its scope must uncover that
      // one, not clear both.
      BusyCursor conv(conversionCursor());
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace rokuza::gui
