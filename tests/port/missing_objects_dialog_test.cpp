// The "Missing Assumed Objects" dialog: its title, its message wrapped inside the dialog, and
// the notation's plain text.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include <cstdlib>

#include "port/missing_objects_dialog.h"

namespace {

TEST(MissingObjectsDialogTest, TheMessageWrapsInsideTheDialogUnderItsTitle) {
  const QString message = QStringLiteral(
      "The “Join” command assumes your sketch includes a point labeled P, but this object is not present in your "
      "sketch.\nPlease construct or define a point with this label before using this command.");
  CMissingObjectsDlg dialog(message, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Missing Assumed Objects"));
  EXPECT_EQ(dialog.Message(), message);
  const auto* label = dialog.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->wordWrap());
  EXPECT_LE(label->geometry().right(), dialog.width());
  const QImage shot = dialog.grab().toImage();
  if (const char* path = std::getenv("DRAFTON_TEST_SHOT")) shot.save(QString::fromUtf8(path));
  // Text is drawn in the message's area: some pixel there differs from the first one.
  const QRect area = label->geometry();
  const QRgb ground = shot.pixel(area.topLeft());
  bool inked = false;
  for (int y = area.top(); y < area.bottom() && !inked; ++y)
    for (int x = area.left(); x < area.right() && !inked; ++x) inked = shot.pixel(x, y) != ground;
  EXPECT_TRUE(inked);
  EXPECT_TRUE(Win_NotationPlainText(kNullMemRef).isEmpty());
}

}  // namespace
