#pragma once
// The road of the photo frame, drop shadow and watermark recipes: one undo group holding a
// snapshot of the active layer's image and every canvas change, working layers stacked
// without undo and merged over the canvas into the active image at the end. A step that
// fails (a canvas past the image limits, a layer that cannot be made) takes the whole run
// back: the working layers leave, the group is undone, "Error" is sent and the result is 0.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "document/float_target_work.h"
#include "platform/progress.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;
class CSprite;

class FramingRun {
public:
    FramingRun(CImageDoc& doc, UINT undoNameId, HWND status, CProgressCtrl* progress);
    FramingRun(const FramingRun&) = delete;
    FramingRun& operator=(const FramingRun&) = delete;

    // Opens the group and records the snapshot of the active layer's image. False, with
    // nothing recorded, without an active layer image.
    bool Begin();
    CImageDoc& Doc() const { return m_doc; }
    // The layer that was active when the run began, and its image.
    CSprite* Active() const { return m_active; }
    CDibImage* ActiveImage() const;
    // The caller's control, or the running command's progress when it gave none: the steps'
    // kernels report to it.
    CProgressCtrl* Progress() const { return m_progress; }
    void Status(const std::string& text) const;

    // A copy of the active layer directly above it, with an alpha plane; null (the run
    // failed) when it cannot be made.
    CSprite* AddPhotoCopy();
    // A new layer directly above the initial active layer owning a width x height 24-bit
    // image with an alpha plane of `alpha`, at the canvas origin; null (the run failed) when
    // it cannot be made.
    CSprite* AddLayerAboveActive(std::int64_t width, std::int64_t height, const char* name,
                                 int opacity, BYTE alpha);
    // The same at full opacity without an alpha plane: opaque everywhere.
    CSprite* AddOpaqueLayerAboveActive(std::int64_t width, std::int64_t height, const char* name);
    // The canvas becomes width x height with the content moved by (dx, dy), recorded in the
    // group with every layer, channel and guide it moves. False (the run failed) past the
    // image limits.
    bool GrowCanvas(std::int64_t width, std::int64_t height, int dx, int dy);
    // Merges the layers (top first, nulls left out) over the canvas into an opaque image, or
    // takes a lone layer as it is; the active image takes the result's pixels, alpha and
    // place, and the initial active layer is the active one again.
    void MergeIntoActive(std::initializer_list<CSprite*> topFirst);
    // MergeIntoActive over a canvas of `background`, a lone layer too: what a layer of that
    // colour over the whole canvas below them gives, without making that layer.
    void FlattenIntoActive(std::initializer_list<CSprite*> topFirst, COLORREF background);

    // Records the outcome of a step; false once anything failed.
    bool Check(bool ok);
    bool Failed() const { return m_failed; }
    // Closes the group (undone after a failure), sends "Done" or "Error" and refreshes.
    // 1 when applied, 0 after a failure.
    int Finish();

private:
    // AddLayerAboveActive with an alpha plane of *alpha, or none when `alpha` is null.
    CSprite* AddNewLayer(std::int64_t width, std::int64_t height, const char* name, int opacity,
                         const BYTE* alpha);
    void MergeLayersIntoActive(std::initializer_list<CSprite*> topFirst, bool flattenLone);

    CImageDoc& m_doc;
    UINT m_nameId;
    HWND m_status;
    CProgressCtrl* m_progress;
    CSprite* m_active = nullptr;
    bool m_open = false;
    std::optional<FloatTargetWork> m_floatWork;
    bool m_failed = false;
    std::vector<CSprite*> m_before; // the stack when the run began
};
