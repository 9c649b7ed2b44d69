#pragma once
// The "Convert and Optimize" window over a document's save settings: modeless, one per
// document, hidden by Close and shown again by ShowOptimizeDialog. Every change of a control
// moves into the settings; Optimize confirms them as one undo step.

#include <QDialog>

#include "dialogs/WidgetExchange.h"
#include "platform/window_messages.h"

class COptimizeDlg;
class CMySliderControl;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class OptimizeDlgView : public QDialog, public MessageTarget {
public:
    OptimizeDlgView(COptimizeDlg& settings, QWidget* parent);

    // Makes the window of the settings on first use, else refreshes it; then shows it.
    static void Show(COptimizeDlg& settings);

    // Controls to settings (FALSE when a value was refused) and back.
    BOOL ReadControls();
    void UpdateControls();
    // Shows and enables the controls the file type asks for.
    void UpdateFormatControls();
    void Refresh();
    // Optimize: confirm the settings as one step; the window stays.
    void OnOK();
    // Close: forget unconfirmed changes and hide.
    void OnCancel();
    // The texts that describe the document.
    void OnDocChanged();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The recorded full height, and the one a shrunk layout takes.
    int FullHeight() const { return m_fullHeight; }

protected:
    void reject() override { OnCancel(); }

private:
    void Build();
    // Every control exchanged with its setting.
    void DoDataExchange(CDataExchange& dx);
    void WireControls();
    void FillPaletteList();
    // A control's change: values read, the rule, the flag.
    void Changed(const std::function<void()>& rule = {});
    void OnMatteColor();
    void OnSaveScript();
    void OnLoadScript();

    COptimizeDlg* m_settings;
    WidgetExchange m_exchange{*this};
    QComboBox* m_palette = nullptr;
    QPushButton* m_matte = nullptr;
    QGroupBox* m_paletteGroup = nullptr;
    QGroupBox* m_jpegGroup = nullptr;
    QGroupBox* m_original = nullptr;
    QGroupBox* m_result = nullptr;
    CMySliderControl* m_slider = nullptr;
    QPushButton* m_optimize = nullptr;
    QPushButton* m_save = nullptr;
    int m_fullHeight = 0;
};
