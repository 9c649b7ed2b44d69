#pragma once
// What a tool needs of the image view it works on. The image view implements it; the tools
// stay free of the window library and their tests drive them with a fake view.

#include "platform/win_types.h"
#include "platform/window_messages.h"
#include "canvas/ViewMapping.h"

class CDibImage;
class CImageDoc;
struct GuideRecord;
class TransformPage;

class ToolView {
public:
    virtual ~ToolView() = default;

    virtual CImageDoc* GetImageDoc() const = 0;
    // The image the document's commands and tools work on, or null.
    virtual CDibImage* GetActiveImage() = 0;
    // Lets the document make the active layer paintable (a text layer becomes an image
    // layer). FALSE refuses the tool.
    virtual BOOL PrepareActiveLayerForTool() = 0;
    // Offsets, scroll position and zoom of the moment.
    virtual const ViewMapping& Mapping() const = 0;

    // Repaints the whole client area.
    virtual void InvalidateView() = 0;
    // Pointer events keep coming to this view until the capture is released.
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // The marching ants of the document's selection stop while a stroke runs; pauses nest.
    // Nothing happens when the view shows no selection outline.
    virtual void PauseSelectionOutline() = 0;
    virtual void ResumeSelectionOutline() = 0;

    virtual void SetPickerCursor() = 0;
    virtual void SetRefusalCursor() = 0;
    // The current tool's own cursor; 0 when the tool has none.
    virtual int SetToolCursor() = 0;
    // Clicks in the image send their colours to `receiver` as WM_COLOR_PICKED (mode 1) until
    // picking ends; nothing for a view that cannot pick.
    virtual void BeginPointPick(HWND /*receiver*/, int /*mode*/) {}
    virtual void EndPointPick() {}
    // An adjustment's dialog ended: the tool the user chose before the adjustment becomes the
    // view's tool again, with its options page and keys.
    virtual void RestoreToolBeforeAdjustment() {}
    // The window that shows the tools' overlays (canvas/DrawCore.h); null for none.
    virtual HWND OverlayWindow() { return nullptr; }
    // Runs the command once the current event is handled; nothing where the view cannot.
    virtual void PostCommand(UINT) {}
    // The options bar shows the page of the template and returns it; null without a bar.
    virtual TransformPage* ShowTransformPage(int) { return nullptr; }
    // The options bar's active page when it is a transform page, else null.
    virtual TransformPage* ActiveTransformPage() { return nullptr; }
    // The options bar's visible page; null without a bar.
    virtual HWND ActiveOptionsPage() { return nullptr; }
    // Shows the tool options pane.
    virtual void ShowToolOptionsPane() {}
    // Runs one of the view's commands, as choosing a tool from the toolbox does.
    virtual void RunCommand(UINT) {}

    // Guides and moves, for the move tool. The guide whose line lies within 5 client pixels
    // of the point while guides are shown, else null.
    virtual GuideRecord* FindGuideAt(double, double) { return nullptr; }
    // While guides are shown, snapping is on and there are guides: snaps a dragged rectangle
    // (client coordinates) and gives its new top-left, TRUE. Else FALSE.
    virtual BOOL SnapRectToGuides(double, double, double, double, double*, double*)
    {
        return FALSE;
    }
    // The view's guides may not be moved.
    virtual BOOL AreGuidesLocked() const { return FALSE; }
    // Draws the guide highlighted (being moved) or normally again.
    virtual void DrawGuide(GuideRecord*, BOOL /*highlight*/) {}
    // Moves what the user edits by whole pixels, as the arrow keys do.
    virtual void Nudge(int /*dx*/, int /*dy*/) {}
    // The size of the client area.
    virtual SIZE ClientSize() const { return SIZE{0, 0}; }
    // What the view shows of the image in the client rectangle, overlays left out, as a new
    // 24-bit image with alpha (0 where no canvas is shown) that the caller owns; null where
    // the view cannot tell.
    virtual CDibImage* CopyShownArea(const RECT& /*client*/) { return nullptr; }

    // The selection tools' shared mode (a ChannelOp: 0 add, 1 subtract, 2 replace,
    // 3 intersect).
    virtual int SelectionMode() const { return 2; }
    // A key chose the mode for one selection: the next key release goes back to replace.
    virtual void SwitchSelectionMode(int /*op*/) {}
    // Empties the document's selection (one "Deselect" step with `pushUndo`).
    virtual void DeselectAll(BOOL /*pushUndo*/) {}
    // Shows the cursor of the resource id (res/cursor_ids.h).
    virtual void SetCursorId(int) {}

    // Client point to coordinates of `image` (canvas coordinates for null).
    void ClientToImageDouble(int x, int y, double* ix, double* iy, const CDibImage* image) const;
    void ClientToImageInt(int x, int y, int* ix, int* iy, const CDibImage* image) const;
    // Point of `image` (canvas for null) to client coordinates, truncated.
    void ImageToClient(double x, double y, int* cx, int* cy, const CDibImage* image) const;
};
