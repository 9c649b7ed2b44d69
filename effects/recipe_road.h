#pragma once
// The road every layered photo recipe takes: one undo group opened with a whole-image
// snapshot of the active layer's image, a base (a working copy above the active layer when
// the layers are merged, the active layer itself when they stay), effect layers inserted with
// undo exactly when they stay, the selection given back, the group closed, "Done" and a
// refresh. A failed kernel or adjustment takes the whole run back: the group is undone,
// "Error" is sent and the routine returns 0. Floating active pixels float on over their own
// target, changed as the active layer would be; the layers that stay stand above them.

#include <memory>
#include <optional>
#include <vector>

#include "document/float_target_work.h"
#include "platform/progress.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CChannel;
class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;

// Where the steps of a merged run work, and so when the active image's undo snapshot is taken.
enum class RecipeBase {
    // A working copy above the active layer; the snapshot copies the active image first.
    Copy,
    // A working copy, the active image left alone until the close: the pixels it gives up
    // there go into the snapshot instead of being copied first.
    CopySnapshotAtClose,
    // The active layer itself: the steps work in its pixels, which the snapshot holds, and
    // leave the selection alone.
    Active,
};

// lo + r x (hi - lo) / 32767 for the next value r of the program's random sequence, in
// integers: hi only when r is 32767.
int RandomInRange(int lo, int hi);

// The paint colours for the length of a recipe, put back when it ends.
class ScopedPaintColours {
public:
    ScopedPaintColours();
    ~ScopedPaintColours();
    ScopedPaintColours(const ScopedPaintColours&) = delete;
    ScopedPaintColours& operator=(const ScopedPaintColours&) = delete;

private:
    COLORREF m_foreground;
    COLORREF m_background;
};

class RecipeRoad {
public:
    RecipeRoad(CImageDoc& doc, UINT undoNameId, HWND status, CProgressCtrl* progress);
    ~RecipeRoad();
    RecipeRoad(const RecipeRoad&) = delete;
    RecipeRoad& operator=(const RecipeRoad&) = delete;

    // Opens the group and chooses the base, merged as `base` says (the selection is kept
    // unless the base is the active layer); `merge` counts as on for a preview copy. False,
    // with nothing recorded, without an active layer image.
    bool Begin(bool merge, RecipeBase base = RecipeBase::Copy);
    bool Merged() const { return m_merged; }
    CImageDoc& Doc() const { return m_doc; }
    HWND StatusWindow() const { return m_status; }
    // The caller's control, or the running command's progress when it gave none: the steps'
    // kernels report to it.
    CProgressCtrl* Progress() const { return m_progress; }
    // The layer that was active when the recipe began.
    CSprite* Active() const { return m_active; }
    CSprite* Base() const { return m_base; }
    void SetBase(CSprite* base) { m_base = base; }

    void Status(const char* text) const;
    // Puts the layer directly above or below `reference` (with undo when unmerged); it
    // becomes the active layer. A null layer (out of memory), or one the stack refuses (then
    // deleted), marks the run failed.
    CSprite* Above(CSprite* layer, CSprite* reference);
    CSprite* Below(CSprite* layer, CSprite* reference);
    // A copy of `layer` (not yet in the stack); null, and the run failed, when it cannot be
    // made.
    CSprite* Copy(const CSprite* layer, BOOL opaqueAlpha = FALSE);
    // A new layer of the active image's size and place owning a 24-bit image with an alpha
    // plane, every pixel `colour` with `alpha`; not yet in the stack.
    CSprite* NewLayer(const char* name, int opacity, int mode, COLORREF colour, BYTE alpha);
    // A new layer at the active layer's place owning `image` (deleted when no layer can be
    // made); not yet in the stack.
    CSprite* AdoptLayer(CDibImage* image, const char* name, int opacity, int mode);
    // The name only when the layers stay.
    void Name(CSprite* layer, const char* name) const;
    // Merges `upper` down onto `lower` without undo; the merged layer, or null (and the run
    // failed).
    CSprite* MergeDown(CSprite* upper, CSprite* lower, int boundsMode = 0);
    // Records the outcome of a kernel or adjustment; false once anything failed.
    bool Check(bool ok);
    // Sends `text` (when not null), then runs the kernel unless the run has failed already
    // and records its outcome.
    template <class Kernel> void Step(const char* text, Kernel&& kernel)
    {
        if (text)
            Status(text);
        if (!m_failed)
            Check(kernel());
    }
    bool Failed() const { return m_failed; }
    // How a failure is told: `statusText` to the status window, or without one `message` in a
    // message box. By default "Error" is sent and nothing shown.
    void ReportFailureAs(const char* statusText, const char* message);

    // Closes the run. Merged: the result layer's pixels go into the active image, which takes
    // its size and place, and it leaves the stack; with `fitCanvas` the canvas is then made to
    // enclose the layers, inside the group. After a failure the group is undone, and nothing
    // before it. 1 when applied, 0 after a failure.
    int Finish(CSprite* mergedResult = nullptr, bool fitCanvas = false);

private:
    CImageDoc& m_doc;
    UINT m_nameId;
    HWND m_status;
    CProgressCtrl* m_progress;
    // The result of putting `layer` into the stack; a layer the stack refused (grey pixels
    // without memory for colour) fails the run and is deleted.
    CSprite* Placed(CSprite* layer, CSprite* placed);

    CSprite* m_active = nullptr;
    CSprite* m_base = nullptr;
    bool m_merged = true;
    bool m_failed = false;
    bool m_open = false;
    std::optional<FloatTargetWork> m_floatWork;
    bool m_snapshotAtClose = false;
    CUndoDoc* m_group = nullptr; // the group's opening record, to undo back to
    const char* m_failureText = nullptr;
    const char* m_failureMessage = nullptr;
    std::unique_ptr<CChannel> m_selection;
    std::vector<CSprite*> m_before; // the stack when the recipe began
};

// The headless adjustments the recipes share, on the whole image through the document's
// selection, without an undo step of their own; false when the adjustment could not start.
bool recipe_brightness_contrast(CImageDoc& doc, CDibImage* image, int brightness, int contrast);
bool recipe_saturation(CImageDoc& doc, CDibImage* image, int saturation);
