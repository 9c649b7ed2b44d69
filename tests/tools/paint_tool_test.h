#pragma once
// A white layer of the document's size, a 5 x 5 brush (solid unless a test gives its mask),
// the current tool bound to a fake view, and pointer events at image points.

#include <algorithm>
#include <memory>
#include <vector>

#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "pixel/temp_buffer.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/tool_registry.h"

class PaintToolTest : public WhiteLayerTest {
protected:
    PaintToolTest(int width, int height) : WhiteLayerTest(width, height) {}

    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        brush_masks_init();
        UseBrush(std::vector<BYTE>(25, 255));
    }
    void TearDown() override
    {
        tools_destroy_current();
        paint_core_release_buffers();
        SetCurrentBrush(nullptr);
        brush_masks_exit();
        WhiteLayerTest::TearDown();
    }

    // A square brush of the given mask bytes (5 x 5 unless told) becomes the current brush.
    void UseBrush(const std::vector<BYTE>& mask, int size = 5)
    {
        TempBuffer* buffer = mask_buffer_new(size, size);
        std::copy(mask.begin(), mask.end(), buffer->data);
        SetCurrentBrush(nullptr);
        m_brush = std::make_unique<CGBrush>(buffer, 25);
        SetCurrentBrush(m_brush.get());
    }

    ToolRecord* Select(int type, ToolView* view = nullptr)
    {
        ToolRecord* tool = tools_select(type);
        tools_init_on_view(type, view ? view : &m_view, m_image);
        return tool;
    }

    // An event at an image point; the fake view maps at 200 % plus (3, 1).
    static ToolMouseEvent At(int x, int y, int state = 0, double pressure = 0.5)
    {
        ToolMouseEvent event;
        event.x = x * 2 + 3;
        event.y = y * 2 + 1;
        event.state = state;
        event.pressure = pressure;
        return event;
    }

    // Press at the first point, move through the others, release at the last.
    void Drag(ToolRecord* tool, const std::vector<POINT>& points, int state = 0,
              ToolView* view = nullptr)
    {
        ToolView* v = view ? view : &m_view;
        ToolMouseEvent event = At(points.front().x, points.front().y, state);
        tool->button_press(tool, &event, v);
        for (std::size_t i = 1; i < points.size(); ++i) {
            event = At(points[i].x, points[i].y, state);
            tool->motion(tool, &event, v);
        }
        tool->button_release(tool, &event, v);
    }

    static COLORREF Pixel(const CDibImage* image, int x, int y)
    {
        COLORREF c = 0;
        image->GetPixelRGB(x, y, &c);
        return c;
    }

    std::unique_ptr<CGBrush> m_brush;
    FakeView m_view{&m_doc};
};
