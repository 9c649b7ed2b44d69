#pragma once
// The running program with a small photo-like picture, for the tests that run effect
// commands from the menus through their dialogs.

#include <vector>

#include <QAction>
#include <QApplication>
#include <QImage>

#include "dialogs/EffectDlgView.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

class EffectMenuTest : public StartedProgramTest {
protected:
    static constexpr int kWidth = 48;
    static constexpr int kHeight = 32;

    // A photo-like picture: gradients with some texture.
    CImageDoc* OpenPhoto()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.SetPixelRGB(x, y, RGB(40 + x * 4, 60 + y * 5, 200 - x * 2 - (x ^ y) % 13));
        return OpenAsBmp(image, "photo.bmp");
    }
};
