#pragma once
// The curves dialog on screen: a thin Qt view over CCurveDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/CurveDlg.h"

class QCheckBox;
class QComboBox;
class QPushButton;

// The editor's graph, or one of its two bars, painted from the curves state.
class CurvePartView : public QWidget {
public:
    enum class Part { Graph, XRange, YRange };
    CurvePartView(CCurveDlg& dlg, Part part, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CCurveDlg& m_dlg;
    Part m_part;
};

class CurveDlgView : public AdjustDlgView, public CurveDlgWindow {
public:
    CurveDlgView(std::unique_ptr<CCurveDlg> dlg, QWidget* parent);

    void Refresh(int flags) override;
    void FillChannels(bool alpha, int index) override;
    void MoveTo(int x, int y) override { move(x, y); }
    void EnableControls(bool enable) override;
    bool ChooseFile(bool load, const std::string& folder, const char* extension,
                    std::string& path) override
    {
        return ChooseSettingsFile(load, folder, extension, path);
    }
    void DestroyWindow() override { CloseDialogWindow(); }

    CCurveDlg& Dlg() const { return *m_dlg; }
    QComboBox* ChannelCombo() const { return m_channel; }
    CurvePartView* Graph() const { return m_graph; }
    CurvePartView* XRange() const { return m_xrange; }
    CurvePartView* YRange() const { return m_yrange; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    // A click in the picture reads its value there; with Shift or Ctrl it pins a point.
    bool PicksFromPicture() const override { return true; }

private:
    std::unique_ptr<CCurveDlg> m_dlg;
    QComboBox* m_channel = nullptr;
    CurvePartView* m_graph = nullptr;
    CurvePartView* m_xrange = nullptr;
    CurvePartView* m_yrange = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
};

// The curves dialog over a new state, shown as a child window of `parent`.
CurvesToolDialog* CreateCurveDlg(CurvesState* state, QWidget* parent);
