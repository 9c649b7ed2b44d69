#pragma once
// The Warp dialog: the two outlines drawn in a graph, the bent thumbnail as a preview inside
// the dialog, point files, and OK bending the layer as one undo group "Warp". The preview
// never touches the image. CurveBendDlgView is its window.

#include <string>

#include "dialogs/CurvePointFiles.h"
#include "dialogs/DataExchange.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/window_messages.h"

struct CurveBendState;

inline constexpr int IDC_CURVE_ANGLE_EDIT = 118;
inline constexpr int IDC_CURVE_OUTLINE_UPPER = 980;
inline constexpr int IDC_CURVE_OUTLINE_LOWER = 981;
inline constexpr int IDC_CURVE_LOAD = 1256;
inline constexpr int IDC_CURVE_PREVIEW = 1366;
inline constexpr int IDC_CURVE_ANTIALIAS = 1417;
inline constexpr int IDC_CURVE_PREVIEW_BOX = 1431;
inline constexpr int IDC_CURVE_SAVE = 1442;
inline constexpr int IDC_CURVE_KNOB = 1460;
inline constexpr int IDC_CURVE_GRAPH = 1555;
// Mirror and Swap have no given ids; these are the dialog's own.
inline constexpr int IDC_CURVE_MIRROR = 1700;
inline constexpr int IDC_CURVE_SWAP = 1701;
inline constexpr int IDC_CURVE_RESET = 48147;

// What the dialog asks of its window beyond the data exchange.
class CurveBendDlgWindow : public virtual DataExchangeControls {
public:
    // OK, Cancel, "Preview", "Reset", "Save", "Load", the graph box, "Upper" and "Lower".
    virtual void EnableControls(bool enable) = 0;
    virtual void RedrawGraph() = 0;
    virtual void RedrawPreview() = 0;
    virtual void SetKnobPos(int pos) = 0;
    virtual bool ChooseFile(bool load, const std::string& folder, std::string& path) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void DestroyWindow() = 0;
};

class CCurveBendDlg : public MessageTarget {
public:
    // Takes the state over (it is freed with the dialog) and sets the command lock.
    explicit CCurveBendDlg(CurveBendState* state);
    ~CCurveBendDlg() override;

    BOOL OnInitDialog(CurveBendDlgWindow& window);
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Graph events in the graph box's client pixels; a release counts only inside the box.
    void OnGraphPress(int x, int y);
    void OnGraphDrag(int x, int y);
    void OnGraphRelease(int x, int y, bool inside);
    void OnOutlineRadio();
    void OnAntialiasCheck();
    void OnPreviewCheck();
    void OnReset();
    void OnMirror();
    void OnSwap();
    // The knob: code 5 while its thumb is dragged, 4 when released.
    void OnKnob(int code, int position);
    void OnAngleEditChange();
    void OnLoadPoints();
    void OnSavePoints();
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    BOOL UpdateData(BOOL save);
    void UpdatePreview(BOOL force);
    void WriteSettings();
    void EnableControls(BOOL enable);
    // Redraws by the flags of curve_bend_update: 8 bends the thumbnail again, 4 shows the
    // picture (bending first when nothing is bent yet), 1 and 16 the graph.
    void Update(int flags);

    CurveBendState& State() const { return *m_state; }
    BOOL IsBusy() const { return m_bBusy; }
    BOOL IsDragging() const { return m_bDragging; }
    double CurveAngle() const { return m_dAngle; }
    BOOL Antialias() const { return m_bAntialias; }
    int Outline() const { return m_nOutline; }

private:
    void DoDataExchange(CDataExchange& dx);
    void Close();

    CurveBendState* m_state;
    CurveBendDlgWindow* m_pWindow = nullptr;
    BOOL m_bPreview = FALSE;
    double m_dAngle = 0.0;
    int m_bAntialias = TRUE;
    int m_nOutline = 0;
    BOOL m_bDragging = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bBusy = FALSE;
    ModelessDialogHold m_hold;
};
