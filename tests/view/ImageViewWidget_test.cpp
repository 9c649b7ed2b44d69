/*
 * Checks by pixel that a view draws its composite scaled by the mapping's zoom, starting at its
 * offset.
 */
#include "view/ImageViewWidget.h"

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "tests/app/qt_app_support.h"

TEST(ImageViewWidget, GrabShowsTheZoomedCompositeOverTheBackground)
{
    TestQtApp();
    CDibImage image;
    image.CreateDIB(2, 2, 24);
    image.FillRGB(0, 0, 255);
    ImageViewWidget view;
    view.resize(40, 30);
    ViewMapping mapping;
    mapping.zoom = 3.0f;
    mapping.offX = 10;
    view.SetMapping(mapping);
    view.SetComposite(&image);

    const QImage shot = view.grab().toImage();
    // Two pixels at zoom 3 fill six screen columns, 10 to 15, so 9 and 16 must show background.
    EXPECT_EQ(shot.pixelColor(10, 0), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(15, 5), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(16, 0), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(9, 0), QColor(0, 0, 255));
}
