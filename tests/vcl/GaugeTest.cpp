/*
 * Checks a gauge's progress arithmetic and, by grabbing the widget into an image, the colours it
 * paints.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "platform/vcl/TGauge.h"

namespace {

TEST(GaugeTest, ProgressIsClampedAndShownAsPercentage) {
    vcl::TGauge gauge;
    EXPECT_EQ(gauge.PercentDone(), 0);
    gauge.SetProgress(42);
    EXPECT_EQ(gauge.PercentDone(), 42);
    gauge.SetProgress(250);
    EXPECT_EQ(gauge.Progress(), 100);
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetRange(0, 3);
    gauge.SetProgress(2);
    // 2 of 3 is 66.67 percent: the fraction is dropped, not rounded.
    EXPECT_EQ(gauge.PercentDone(), 66);
    gauge.SetRange(10, 5); // an empty range
    // The progress of 2 is pulled up to the minimum, and no division by the missing width takes
    // place.
    EXPECT_EQ(gauge.Progress(), 10);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(GaugeTest, FilledPartHasTheForeColour) {
    vcl::TGauge gauge;
    gauge.SetForeColor(QColor(255, 0, 0));
    gauge.SetBackColor(QColor(192, 192, 192));
    gauge.SetShowText(false);
    gauge.resize(200, 20);
    gauge.SetProgress(25);
    const QImage image = gauge.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(255, 0, 0));
    // 25 percent of 200 pixels puts the edge at 50, so 49 and 51 lie on either side.
    EXPECT_EQ(QColor(image.pixel(49, 10)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(51, 10)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(image.pixel(190, 10)), QColor(192, 192, 192));
}

} // namespace
