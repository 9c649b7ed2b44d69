#pragma once
// A white 60 x 40 target layer and a second document whose 40 x 40 layer holds a pattern
// (red 5x, green 5y, blue 100), shown by its own fake view; missing-source messages are
// recorded and both tools start without a source.

#include <memory>

#include "platform/message_box.h"
#include "tests/tools/paint_tool_test.h"
#include "tools/clone_source.h"

class CloneSourceTest : public PaintToolTest {
protected:
    CloneSourceTest() : PaintToolTest(60, 40) {}

    void SetUp() override
    {
        PaintToolTest::SetUp();
        clone_state = {};
        heal_state = {};
        SetMessagePrompter(m_prompts);
        m_sourceDoc.SetCanvasSize(40, 40);
        auto* layer = new CSprite;
        m_source = new CDibImage;
        layer->SetLayerImage(m_source);
        m_source->CreateDIB(40, 40, 24);
        Paint(m_source);
        layer->AttachImageAtView(nullptr, nullptr);
        m_sourceDoc.AddLayer(layer, -1, FALSE, FALSE);
        m_source->SetDocument(&m_sourceDoc);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        clone_state = {};
        heal_state = {};
        PaintToolTest::TearDown();
    }

    static COLORREF PatternAt(int x, int y) { return RGB(x * 5, y * 5, 100); }
    static void Paint(CDibImage* image)
    {
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                image->SetPixelRGB(x, y, PatternAt(x, y));
    }

    std::shared_ptr<RecordingPrompter> m_prompts = std::make_shared<RecordingPrompter>();
    CImageDoc m_sourceDoc;
    CDibImage* m_source = nullptr;
    FakeView m_sourceView{&m_sourceDoc};
};
