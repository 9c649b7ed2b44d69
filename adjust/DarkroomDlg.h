#pragma once
// The "Darkroom" panel: one modeless window over the active layer of one document with ten
// values (colour balance, brightness and contrast, hue, saturation and luminosity,
// backlighting and fill flash), each a spin and a two-part percentage bar. It drives the
// dialog-less levels, brightness-contrast, colour-balance and hue-saturation adjustments:
// one is in progress at a time and previews through its image map; starting another commits
// it as one undo step. The whole showing is one undo group "Darkroom", which Cancel takes
// back. This class is the panel's logic; a window (DarkroomWindow) shows it.

#include <array>
#include <cstddef>
#include <string>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
class CUndoDoc;
struct LevelsState;

// The ten values, in the panel's order.
enum DarkroomValue : int {
    kDarkroomCyanRed,
    kDarkroomMagentaGreen,
    kDarkroomYellowBlue,
    kDarkroomBrightness,
    kDarkroomContrast,
    kDarkroomHue,
    kDarkroomSaturation,
    kDarkroomLuminosity,
    kDarkroomBacklighting,
    kDarkroomFillFlash,
    kDarkroomValueCount
};

// The adjustment in progress.
enum DarkroomMode : int {
    kDarkroomNone = -1,
    kDarkroomColorBalance = 0,
    kDarkroomBrightnessContrast = 1,
    kDarkroomHueSaturation = 2,
    kDarkroomBacklightingMode = 3,
    kDarkroomFillFlashMode = 4,
    kDarkroomColorCastPick = 5,
    kDarkroomRedEyePick = 6,
};

// A value's spin range; its bar's first segment is value - low, the second high - value.
struct DarkroomRange {
    int low;
    int high;
};
DarkroomRange darkroom_range(int value);

// What the panel asks of its window.
class DarkroomWindow {
public:
    virtual ~DarkroomWindow() = default;
    // Every control shows the panel's values, bars, labels, range, channel and checks.
    virtual void ShowValues() = 0;
    virtual bool IsPanelVisible() const = 0;
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    // Every child control on or off.
    virtual void EnableChildren(bool enable) = 0;
    // The colour-cast pick: the pick cursor and the mouse until the next left press, which
    // hands the colour under the pointer to OnColorCastPicked; the end gives both back.
    virtual void BeginColorCastPick() {}
    virtual void EndColorCastPick() {}
    // The red-eye pick: the document's image view takes its next drag as the eye's area.
    virtual void BeginRedEyePick(HWND /*imageView*/) {}
};

// Control ids the panel answers although its window has no such controls.
inline constexpr int IDC_DARKROOM_PREVIEW_NOW = 1366;
inline constexpr int IDC_DARKROOM_COLOR_CAST = 1626;
inline constexpr int IDC_DARKROOM_RED_EYE = 1632;
inline constexpr int IDC_DARKROOM_RED_EYE_THRESHOLD = 1319;

class CDarkroomDlg : public MessageTarget {
public:
    // Reads the Preview check's setting; every value 0.
    CDarkroomDlg();
    CDarkroomDlg(const CDarkroomDlg&) = delete;
    CDarkroomDlg& operator=(const CDarkroomDlg&) = delete;

    // The window's controls exist: they show the values from now on.
    void OnInitDialog(DarkroomWindow& window);
    // The window is going: the four dialog-less adjustment states are freed as they are.
    void OnDestroy();

    // The panel's window is shown.
    bool IsVisible() const;
    // Shows the window and hands it the document: the command lock goes on and the undo group
    // "Darkroom" opens. Nothing while already visible or without a window.
    void ShowFor(CImageDoc* doc);
    void Open(CImageDoc* doc);

    // A spin click or a typed value: `value` (held to the value's range) becomes the value;
    // with a document, its adjustment begins or goes on and previews it.
    void OnValueEdit(int which, int value);
    // A bar's split `split` was dragged (its first segment now `firstSegment`) or let go of.
    // Only the first split counts: dragging previews like a spin, the release applies under a
    // wait cursor (fill flash with half its value).
    void OnBarChanged(int which, int split, UINT firstSegment);
    void OnBarDropped(int which, int split, UINT firstSegment);
    // The colour balance's range (0 shadows, 1 midtones, 2 highlights), its Preserve
    // Luminosity check, the hue-saturation channel (0 master, 1-6 red to magenta).
    void OnRangeChange(int range);
    void OnPreserveLuminosity(BOOL on);
    void OnChannelChange(int channel);
    void OnPreviewCheck(BOOL on);
    // Cancels the adjustment in progress; with none, undoes the panel's last commit while it
    // is still the document's newest step.
    void OnReset();
    void OnOK();
    void OnCancel();
    // WM_CLOSE: as OK.
    void OnClose();

    // Ends the adjustment in progress keeping its result (one undo step) and puts its
    // controls back to 0.
    void CommitAdjustment();
    // Previews the adjustment in progress once more.
    void PreviewAdjustment();
    // A document is closing: when it is the panel's, the adjustment is dropped and the panel
    // closes, so that nothing keeps pointing at it.
    void OnDocumentClosing(const CImageDoc* doc);

    // A command of a control the window does not show: the forwarding commands and Old
    // Photo (adjust/old_photo.h), a preview, the colour-cast and red-eye picks and the red-eye
    // threshold. False for any other id.
    bool OnSpareCommand(int controlId);
    // The colour-cast pick's click: the colour becomes neutral as one "Color Cast" step.
    void OnColorCastPicked(COLORREF colour);

    // WM_DOC_CHANGED (commits unless busy; 1), WM_ENABLE_CHILDREN (0), WM_CLOSE and
    // WM_COMMAND of the spare control ids (1 when answered).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where the window goes when it is made: the saved point, or with none (x -1) the lower
    // right corner of the frame's client area (screen coordinates), held to 0; `onScreen`
    // is false for a point off every screen, where the window stays put.
    POINT InitialPosition(const RECT& frameClient, SIZE panel, bool* onScreen) const;
    // The window moved to (x, y): kept unless x or y is 0.
    void OnMoved(int x, int y);

    int Value(int which) const { return m_values[which]; }
    // The bar's first and second segment.
    UINT BarFirst(int which) const;
    UINT BarSecond(int which) const;
    // The value's label: a number, or for backlighting and fill flash the caption.
    const std::string& Label(int which) const { return m_labels[which]; }
    int Mode() const { return m_nMode; }
    BOOL IsBusy() const { return m_bBusy; }
    BOOL HasCommitted() const { return m_bCommitted; }
    int Range() const { return m_nRange; }
    int Channel() const { return m_nChannel; }
    BOOL PreserveLuminosity() const { return m_bPreserveLuminosity; }
    BOOL PreviewOn() const { return m_bPreview; }
    CImageDoc* Document() const { return m_pDoc; }
    // The red, green and blue gamma of the levels adjustment; 1 before any.
    double LevelsGamma() const;
    int RedEyeThreshold() const { return m_nRedEyeThreshold; }
    // "Remove Red Eye Threshold: %d", and the threshold bar's own label "Threshold: %u".
    const std::string& RedEyeThresholdLabel() const { return m_redEyeLabel; }
    const std::string& RedEyeBarLabel() const { return m_redEyeBarLabel; }

private:
    // The panel has a document whose active layer is ready for its pixels to change.
    bool CanAdjust();
    // Starts the adjustment of `mode` or goes on with it; false when it cannot start.
    bool BeginAdjustment(int mode);
    bool StartHeadless(int mode);
    // Calls the value's setter; `released` gives fill flash its release gamma.
    void ApplyValue(int which, bool released);
    // Drops the levels, colour-balance, brightness-contrast or hue-saturation adjustment in
    // progress, the pixels put back; false when none of them is.
    bool CancelAdjustment();
    // The controls of `mode` back to 0.
    void ResetControls(int mode);
    void ResetValue(int which);
    void FormatLabel(int which);
    void ShowValues();
    bool LastCommitIsNewest() const;
    // Hides the window, releases the lock and the open-dialog slot.
    void ClosePanel();

    DarkroomWindow* m_pWindow = nullptr;
    CImageDoc* m_pDoc = nullptr;
    int m_nMode = kDarkroomNone;
    BOOL m_bBusy = FALSE;
    BOOL m_bCommitted = FALSE;
    std::array<int, kDarkroomValueCount> m_values{};
    std::array<std::string, kDarkroomValueCount> m_labels;
    int m_nRange = 1;
    int m_nChannel = 0;
    BOOL m_bPreserveLuminosity = TRUE;
    BOOL m_bPreview = TRUE;
    LevelsState* m_levels = nullptr;
    int m_nRedEyeThreshold = 50;
    std::string m_redEyeLabel;
    std::string m_redEyeBarLabel;
    // The undo record of the last commit and its place, to know it is still the newest.
    const CUndoDoc* m_lastCommit = nullptr;
    std::size_t m_lastCommitIndex = 0;
};

// The program's panel (the main frame's), null when there is none.
CDarkroomDlg* GetDarkroom();
void SetDarkroom(CDarkroomDlg* panel);
