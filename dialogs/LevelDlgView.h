#pragma once
// The levels dialog on screen: a thin Qt view over CLevelDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/LevelDlg.h"

class HistogramWidgetView;
class SliderStripView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QToolButton;

class LevelDlgView : public AdjustDlgView, public LevelDlgWindow {
public:
    LevelDlgView(std::unique_ptr<CLevelDlg> dlg, QWidget* parent);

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

    CLevelDlg& Dlg() const { return *m_dlg; }
    QComboBox* ChannelCombo() const { return m_channel; }
    // Low input, high input, low output, high output.
    QSpinBox* Edit(int index) const { return m_edits[index]; }
    QDoubleSpinBox* GammaEdit() const { return m_gamma; }
    SliderStripView* InputStrip() const { return m_inputStrip; }
    SliderStripView* OutputStrip() const { return m_outputStrip; }
    HistogramWidgetView* Histogram() const { return m_histogram; }
    // Black, grey and white point.
    QToolButton* Eyedropper(int mode) const { return m_eyedroppers[mode]; }
    QPushButton* AutoButton() const { return m_auto; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* SaveButton() const { return m_save; }

protected:
    // The eyedroppers pick in the picture.
    bool PicksFromPicture() const override { return true; }

private:
    std::unique_ptr<CLevelDlg> m_dlg;
    QComboBox* m_channel = nullptr;
    QSpinBox* m_edits[4] = {};
    QDoubleSpinBox* m_gamma = nullptr;
    HistogramWidgetView* m_histogram = nullptr;
    SliderStripView* m_inputStrip = nullptr;
    SliderStripView* m_outputStrip = nullptr;
    QToolButton* m_eyedroppers[3] = {};
    QPushButton* m_auto = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
};

// The levels dialog over a new dialog state, shown as a child window of `parent`.
LevelsToolDialog* CreateLevelDlg(LevelsState* state, QWidget* parent);
