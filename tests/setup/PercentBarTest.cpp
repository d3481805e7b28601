#include <QImage>

#include <gtest/gtest.h>

#include "setup/TPercentBar.h"

namespace {

// The bar painted at a percentage, 200 × 30 pixels.
QImage Painted(int percent) {
    QWidget parent;
    auto* bar = new TPercentBar(&parent);
    bar->setGeometry(0, 0, 200, 30);
    bar->SetPercent(percent);
    return bar->grab().toImage();
}

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

TEST(PercentBarTest, BarIsDrawnWithItsEdgesAndFilledToThePercentage) {
    const QColor black(0, 0, 0), gray(192, 192, 192), dark(129, 129, 129), white(255, 255, 255),
        red(255, 0, 0);
    // The filled part ends before round(p / 100 × (W − 12)) + 7; row 6 lies above the text.
    struct Case {
        int percent;
        int lastRed;
    };
    for (const Case c : {Case{0, 6}, Case{45, 91}, Case{100, 194}}) {
        SCOPED_TRACE(c.percent);
        const QImage image = Painted(c.percent);
        EXPECT_EQ(At(image, 0, 0), black);
        EXPECT_EQ(At(image, 199, 29), black);
        EXPECT_EQ(At(image, 2, 2), gray);
        EXPECT_EQ(At(image, 4, 15), dark); // left edge
        EXPECT_EQ(At(image, 5, 15), dark);
        EXPECT_EQ(At(image, 100, 4), dark);   // upper edge
        EXPECT_EQ(At(image, 100, 25), white); // lower edge, row H − 5
        EXPECT_EQ(At(image, 195, 15), white); // right edge, column W − 5
        EXPECT_EQ(At(image, 6, 6), red);
        EXPECT_EQ(At(image, c.lastRed, 6), red);
        EXPECT_EQ(At(image, 6, 24), red); // the fill reaches row H − 6
        if (c.percent < 100) {
            EXPECT_EQ(At(image, c.lastRed + 1, 6), gray);
        }
    }
}

TEST(PercentBarTest, PercentageIsHeldTo0To100AndResetToZero) {
    QWidget parent;
    TPercentBar bar(&parent);
    bar.SetPercent(250);
    EXPECT_EQ(bar.Percent(), 100);
    bar.SetPercent(-3);
    EXPECT_EQ(bar.Percent(), 0);
    bar.SetPercent(40);
    bar.ResetBar();
    EXPECT_EQ(bar.Percent(), 0);
}

} // namespace
