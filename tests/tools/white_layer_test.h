/*
 * Gives derived tests a ready document and a direct pointer to its layer's image. SetUp keeps the
 * global colours before replacing them and builds the layer; tests then draw and check pixels with
 * Red, and TearDown restores the colours before the base class cleans up.
 */
#pragma once
// A document of one white 24-bit layer of the document's size, black on white as the
// colours; the program's colours are put back after the test.

#include "base/state/frame_globals.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "tests/settings_test_support.h"

class WhiteLayerTest : public FreshProfileTest {
protected:
    WhiteLayerTest(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        FreshProfileTest::SetUp();
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        g_foregroundColor = RGB(0, 0, 0);
        g_backgroundColor = RGB(255, 255, 255);
        m_doc.SetCanvasSize(m_width, m_height);
        auto* layer = new CSprite;
        m_image = new CDibImage;
        layer->SetLayerImage(m_image);
        m_image->CreateDIB(m_width, m_height, 24);
        m_image->FillRGB(255, 255, 255);
        layer->AttachImageAtView(nullptr, nullptr);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        m_image->SetDocument(&m_doc);
    }
    void TearDown() override
    {
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
        FreshProfileTest::TearDown();
    }

    int Red(int x, int y) const
    {
        // Starting at 0 gives a defined result even if the read stores nothing.
        COLORREF c = 0;
        m_image->GetPixelRGB(x, y, &c);
        return GetRValue(c);
    }

    const int m_width;
    const int m_height;
    CImageDoc m_doc;
    // Null until SetUp creates the image; the fixture itself does not delete it.
    CDibImage* m_image = nullptr;

private:
    COLORREF m_fg = 0, m_bg = 0;
};
