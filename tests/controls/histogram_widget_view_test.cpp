/*
 * Grabs the histogram view as an image, first with the full range and then with a partial one, and
 * compares single pixels to show that the band inverts the face colour between its ends and leaves
 * the rest alone.
 */
#include "controls/HistogramWidgetView.h"

#include <memory>

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "adjust/histogram_widget.h"
#include "app/qt_app_support.h"
#include "pixel/histogram.h"

TEST(HistogramWidgetView, BandShowsOnlyForAPartialRange)
{
    TestQtApp();
    Histogram hist;
    hist.bins.assign(4, {});
    hist.bins[0][50] = 10;
    std::unique_ptr<HistogramWidget> widget(
        histogram_widget_new(256, 150, 1, kHistogramOwnerLevels));
    histogram_widget_set_histogram(widget.get(), &hist);
    HistogramWidgetView view(widget.get());
    // The view adds two pixels on each side of the 256 by 150 widget, so level n is drawn in
    // column n + 2 and bin 50 appears at x 52.
    ASSERT_EQ(view.size(), QSize(260, 154));

    histogram_widget_set_range(widget.get(), 0, 255);
    const QImage full = view.grab().toImage();
    const QRgb face = full.pixel(150, 20);
    EXPECT_EQ(full.pixel(120, 20), face);
    EXPECT_EQ(qGray(full.pixel(52, 20)), 0); // the bar of bin 50 fills the height

    histogram_widget_set_range(widget.get(), 100, 200);
    const QImage band = view.grab().toImage();
    const QRgb inverted = qRgb(255 - qRed(face), 255 - qGreen(face), 255 - qBlue(face));
    EXPECT_EQ(band.pixel(150, 20), inverted);
    // Range 100 to 200 covers columns 102 to 201: the lower end is included, while column 202,
    // where level 200 would fall, keeps the face colour.
    EXPECT_EQ(band.pixel(102, 100), inverted);
    EXPECT_EQ(band.pixel(201, 100), inverted);
    EXPECT_EQ(band.pixel(101, 100), face);
    EXPECT_EQ(band.pixel(202, 100), face);
    EXPECT_EQ(band.pixel(52, 20), full.pixel(52, 20)); // outside the band nothing changes
}
