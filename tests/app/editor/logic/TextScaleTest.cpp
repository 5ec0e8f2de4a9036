// The program's fixed text sizes follow the system font in proportion.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/editor/logic/TextScale.hpp"

namespace velorin {
namespace {

TEST(TextScale, FollowsTheSystemFontInProportion) {
    EXPECT_DOUBLE_EQ(textScaleFor(13), 1.0);   // the size the texts were laid out for
    EXPECT_DOUBLE_EQ(textScaleFor(15), 15.0 / 13);  // 11 pt at 96 dpi
    EXPECT_DOUBLE_EQ(textScaleFor(12), 12.0 / 13);  // 9 pt
    EXPECT_DOUBLE_EQ(textScaleFor(0), 1.0);    // no size known
    EXPECT_DOUBLE_EQ(textScaleFor(-4), 1.0);
}

TEST(TextScale, FontsFollowTheApplicationFontWhenItChanges) {
    const QFont saved = QApplication::font();
    QFont system(QStringLiteral("DejaVu Sans"));
    system.setPixelSize(13);
    QApplication::setFont(system);
    EXPECT_EQ(scaledPixelFont(12).pixelSize(), 12);
    system.setPixelSize(26);
    QApplication::setFont(system);
    EXPECT_EQ(scaledPixelFont(12).pixelSize(), 24);
    EXPECT_EQ(scaledPixelFont(12, QFont::DemiBold).weight(), QFont::DemiBold);
    EXPECT_EQ(scaledPixels(0.1), 1) << "never below one pixel";
    QApplication::setFont(saved);
}

}  // namespace
}  // namespace velorin
