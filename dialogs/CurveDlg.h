#pragma once
// The modeless "Curves" dialog of the curves tool: the curve editor over the current
// channel's histogram, the bars showing the curve's effect and the output ramp, curves files
// and a live preview on the image. OK keeps the result as one "Curve" step, Cancel puts the
// pixels back. The window is CurveDlgView.

#include <string>

#include "adjust/curves_tool.h"
#include "dialogs/AdjustToolDlg.h"

// What the dialog asks of its window besides the shared part.
class CurveDlgWindow : public AdjustDlgWindow {
public:
    // Repaints the parts named by the update flags.
    virtual void Refresh(int flags) = 0;
    virtual void FillChannels(bool alpha, int index) = 0;
};

class CCurveDlg : public CAdjustToolDlg, public CurvesToolDialog {
public:
    explicit CCurveDlg(CurvesState* state) : m_state(state) {}
    ~CCurveDlg() override;

    void OnInitDialog(CurveDlgWindow& window);

    // --- CurvesToolDialog -------------------------------------------------------------------
    void Refresh(int flags) override;
    void FillChannels(bool alpha, int index) override;
    void CancelDialog() override { OnCancel(); }

    // --- Handlers ---------------------------------------------------------------------------
    void OnChannelChange(int index);
    void OnReset();
    void OnLoad();
    void OnSave();
    // The graph, in its own pixels; the release tells whether it lies inside the graph.
    void OnGraphPress(int x, int y);
    void OnGraphMotion(int x, int y);
    void OnGraphRelease(bool inside);

    CurvesState* State() const { return m_state; }
    bool IsDragging() const { return m_bDrag; }
    // "x:%d y:%d" of the pointer in the graph while a drag runs; empty otherwise.
    const std::string& PositionText() const { return m_positionText; }

    int m_nChannel = -1;

protected:
    bool HasState() const override { return m_state != nullptr; }
    void RunPreview() override { curves_preview(m_state); }
    void Commit() override { curves_commit(m_state); }
    void Revert() override { curves_cancel(m_state); }
    void FreeState() override;

private:
    CurvesState* m_state;
    CurveDlgWindow* m_pCurveWindow = nullptr;
    bool m_bDrag = false;
    std::string m_positionText;
};
