#pragma once
// What the effect tests share: a one-layer document with a varied picture, undo step names,
// a window that keeps the status texts it is sent, and a prompter that keeps message boxes.

#include <memory>
#include <string>
#include <vector>

#include "adjust/adjust_fixtures.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"

// Every pixel differs from its neighbours, so every filter changes it; opaque.
inline Rgba varied_pixel(int x, int y)
{
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return {int((h >> 3) & 0xFF), int((h >> 11) & 0xFF), int((h >> 19) & 0xFF), 255};
}

inline std::vector<std::string> UndoNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const auto& step : doc.GetUndoArray())
        names.push_back(step->m_strName);
    return names;
}

// A copy of the image's pixels and alpha, for comparing before and after.
inline std::vector<Rgba> Pixels(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

class StatusWindow : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_EFFECT_STATUS)
            texts.push_back(*reinterpret_cast<const std::string*>(wParam));
        return 1;
    }
    std::vector<std::string> texts;
};

// Installs a recording prompter for the life of the object.
struct ScopedPrompter {
    ScopedPrompter() { SetMessagePrompter(prompter); }
    ~ScopedPrompter() { SetMessagePrompter(nullptr); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& e : prompter->prompts)
            texts.push_back(e.text);
        return texts;
    }
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};
