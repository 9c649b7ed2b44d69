/*
 * Remembers the last removal's area together with the undo step it left, the two being set and
 * cleared together here.
 */
#include "document/RedEyeArea.h"

#include "document/ImageDoc.h"

RECT g_lastRedEyeRect{};

namespace {
// Compared, never followed: the step may be gone by the time it is asked about.
struct RedEyeStep {
    const CImageDoc* doc = nullptr;
    const CUndoDoc* step = nullptr;
    std::size_t depth = 0;
};

RedEyeStep& LastStep()
{
    static RedEyeStep step;
    return step;
}
} // namespace

void red_eye_forget_area()
{
    g_lastRedEyeRect = RECT{};
    LastStep() = RedEyeStep{};
}

void red_eye_note_removal(const CImageDoc& doc, const RECT& area)
{
    g_lastRedEyeRect = area;
    const auto& steps = doc.GetUndoArray();
    // With no steps recorded the pointer is null, and the newest-step test then fails.
    LastStep() = {&doc, steps.empty() ? nullptr : steps.back().get(), steps.size()};
}

bool red_eye_step_is_newest(const CImageDoc& doc)
{
    const RedEyeStep& last = LastStep();
    const auto& steps = doc.GetUndoArray();
    // A noted step implies a depth of at least 1, so back() is reached only on a non-empty array.
    return last.doc == &doc && last.step && steps.size() == last.depth &&
           steps.back().get() == last.step;
}
