#pragma once
// The frame every layer style runs on. A style refuses an active image without alpha, opens
// one undo group, keeps a copy of the selection, works on a base layer (the active layer, or
// a duplicate of it on a preview copy), builds its style layers beside the base without undo,
// paints them through the shape selection (the base's alpha within its mask), and ends by
// merging into the active image on a preview copy or by recording the new layers. The
// selection, the paint colours and the current gradient and pattern borrowed for the run
// come back at its end.

#include <memory>
#include <optional>
#include <vector>

#include "document/float_target_work.h"
#include "platform/progress.h"
#include "platform/status.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CChannel;
class CDibImage;
class CImageDoc;
class CSprite;
enum MaskFillMode : int;

// Layer-style settings read within the dialogs' ranges: a value edited outside them in the
// settings store is held to them.
int style_setting(const char* section, const char* key, int fallback, int min, int max);
int style_blend_setting(const char* section, const char* key, int fallback);
COLORREF style_color_setting(const char* section, const char* key, COLORREF fallback);

// floor(value x 1.2 + 0.5): the margin a soft edge of `value` pixels needs.
int style_margin(int value);
// The offset of a light at `angle` degrees and `distance` pixels: the shadow falls away from
// the light (angle 120, distance 2 gives (1, 2)).
POINT style_offset(int angle, int distance);

// The progress of a style run: the caller's control, when it gave one, and the status bar's
// both. A dialog's own bar is drawn only once the run is over; the status bar's is drawn as
// the run goes and keeps the windows painted meanwhile.
class StyleProgress : public CProgressCtrl {
public:
    explicit StyleProgress(CProgressCtrl* given);
    void SetRange(int lower, int upper) override;
    void SetPos(int pos) override;
    // The caller's control, or null.
    CProgressCtrl* Given() const { return m_given; }

private:
    CProgressCtrl* m_given;
    CProgressCtrl* m_work;
};

class LayerStyleFrame {
public:
    LayerStyleFrame(CImageDoc& doc, HWND status, CProgressCtrl* progress);
    // Gives back the selection, the paint colours and the gradient and pattern indexes, and
    // closes the group when the style opened one.
    ~LayerStyleFrame();
    LayerStyleFrame(const LayerStyleFrame&) = delete;
    LayerStyleFrame& operator=(const LayerStyleFrame&) = delete;

    // The active image when it has an alpha plane; without one message 48073 and null; null
    // and no message without an active image.
    static CDibImage* StyleImage(CImageDoc& doc);

    // Opens the group named `groupNameId` (recorded with the run's first step), keeps the
    // selection and makes the base. False, nothing recorded, when the active image has no
    // alpha (after the message) or is missing.
    bool Begin(UINT groupNameId);

    CImageDoc& Doc() const { return m_doc; }
    HWND StatusWindow() const { return m_status; }
    // The caller's control and the status bar's (the run is busy meanwhile).
    CProgressCtrl* Progress() { return &m_progress; }
    CSprite* Active() const { return m_active; }
    CDibImage* ActiveImage() const { return m_activeImage; }
    CSprite* Base() const { return m_base; }
    void Status(const char* text) const;
    // The active image's canvas rectangle grown by `margin` on each side.
    RECT ActiveRect(int margin) const;

    // A new layer of an opaque black image over the canvas rectangle, with its name, opacity
    // and mode, directly above (or below) `reference`, without undo. Null when memory is
    // short.
    CSprite* AddLayer(const char* name, int opacity, int mode, const RECT& rect,
                      CSprite* reference, bool below = false);
    // A layer of `image` (taken over) at the image's offset, placed the same way; null when
    // a grey image cannot take colour (memory short, the user told).
    CSprite* AddImageLayer(CDibImage* image, const char* name, int opacity, int mode,
                           CSprite* reference, bool below = false);

    // A copy of `layer` (mask, opacity and mode included) directly above it, without undo.
    CSprite* AddCopy(CSprite* layer);

    CChannel* Selection() const { return m_selection; }
    void SelectAll() const;
    void SelectNone() const;
    // The selection becomes the base's alpha, within the base's mask where it has one.
    void SelectShape() const;
    std::unique_ptr<CChannel> CopySelection() const;
    void LoadSelection(CChannel& copy) const;
    // Fills the selected part of `image` (all of it without a selection) with the colour.
    void Fill(CDibImage* image, COLORREF colour) const;
    // Fills `image` over the whole canvas with the colour at full alpha, as selecting all and
    // filling does; the selection is left as it was or selected all, for the caller to set.
    void FillCanvas(CDibImage* image, COLORREF colour) const;
    // A mask made by `mode` attached to the layer, without undo; null when none was made.
    CChannel* AttachMask(CSprite* layer, MaskFillMode mode) const;
    // The layer's mask applied to its alpha and removed, without undo.
    void ApplyMask(CSprite* layer) const;
    // A mask from the selection attached and applied: the layer keeps only what is selected.
    void Clip(CSprite* layer) const;

    // Preview copy: the upper layer merged onto the lower one (no undo). Null on failure.
    CSprite* MergeDown(CSprite* upper, CSprite* lower) const;
    // Preview copy: the merged layer's pixels, alpha and place go into the active image and
    // the merged layer leaves the stack.
    void KeepInActiveImage(CSprite* merged) const;
    // Records the addition of `layer` (the active layer of before for `previous` null) and
    // makes the active layer of before active again.
    void RecordLayer(CSprite* layer, CSprite* previous = nullptr) const;
    // Ends the run: the selection back, the group closed, the views told, "Done". With
    // `progressFirst` the progress control is reset before "Done" is sent. Returns 1.
    int End(bool progressFirst = false);
    // The usual ending of a one-layer style: on a preview copy "merge text", the upper of the
    // style layer and the base merged into the lower and kept in the active image; else the
    // style layer recorded. Then End.
    int FinishStyle(CSprite* layer, bool below, const char* mergeText, bool progressFirst = false);
    // A run that could not go on (memory short): the layers it added leave, the group goes
    // from the history, "Error". Returns 0.
    int Abandon();

private:
    // The selection of before back, once.
    void RestoreSelection();
    // Ends the work on the floating piece and the group, when the run recorded one.
    void CloseGroup();

    CWaitCursor m_wait;
    CImageDoc& m_doc;
    HWND m_status;
    StyleProgress m_progress;
    CSprite* m_active = nullptr;
    CDibImage* m_activeImage = nullptr;
    CSprite* m_base = nullptr;
    std::vector<CSprite*> m_added; // the layers the run put into the stack
    CChannel* m_selection = nullptr;
    std::unique_ptr<CChannel> m_savedSelection; // null when the selection was empty
    bool m_selectionWasEmpty = false;
    UINT m_groupNameId = 0;
    int m_heldGroup = 0;    // the group's opening, held until the run's first step
    bool m_groupOpen = false;
    std::optional<FloatTargetWork> m_floatWork;
    COLORREF m_foreground;
    COLORREF m_background;
    int m_gradientIndex;
    int m_patternIndex;
};
