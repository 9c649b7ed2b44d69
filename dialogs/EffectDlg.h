#pragma once
// The frame shared by the modeless effect dialogs that preview on the image: parameters
// read from the dialog's settings section at construction and written before every run,
// a preview that runs the document's effect routine and undoes that run before the next
// one and on Cancel, OK, Cancel, Reset, the command lock and the shared dialog position.
// A dialog derives from CEffectDlg and gives its parameter table; EffectDlgView is the
// window, built from the same table.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DataExchange.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CImageDoc;
class CUndoDoc;

// Runs the effect on the document, sending its status texts (WM_EFFECT_STATUS) to the
// status window and stepping the progress control; TRUE when it ran and recorded its step.
using EffectRoutine = std::function<BOOL(CImageDoc& doc, HWND statusWindow, CProgressCtrl* progress)>;

enum class EffectControl {
    Slider,    // a slider with its number edit
    Number,    // a number edit alone (the angle, until its knob exists)
    Color,     // a colour swatch button
    BlendMode, // the blend-mode combo: the value is a LayerMode
    Radio,     // a radio group: the value is the checked button's index
};

// One parameter: its settings key and default, its range and its controls.
struct EffectParam {
    const char* key;
    int defaultValue;
    int minValue;
    int maxValue;
    EffectControl control;
    int id;       // the edit, swatch, combo or the group's first radio button
    int sliderId; // the slider of a Slider row
    const char* label;
    const char* unit;                 // after the edit; null for none
    std::vector<const char*> choices; // radio buttons' labels
};

// What the frame asks of its window beyond the data exchange.
class EffectDlgWindow : public DataExchangeControls {
public:
    virtual void SetSliderRange(int id, int min, int max) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    virtual int GetSliderPos(int id) const = 0;
    // Fills the blend-mode combo with the layer modes.
    virtual void FillBlendModes(int comboId) = 0;
    // Selects `mode` and returns its list index.
    virtual int SelectBlendMode(int comboId, int mode) = 0;
    virtual int BlendModeAt(int comboId, int index) const = 0;
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    virtual void EnableAll(bool enable) = 0;
    // Shows `text` on the progress control and repaints it at once.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual bool FocusInNumberEdit() const = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void Repaint() = 0;
    // The colour chooser on `colour`, modal to the dialog; true after OK.
    virtual bool ChooseColor(COLORREF& colour) = 0;
    virtual void DestroyWindow() = 0;
};

class CEffectDlg : public MessageTarget {
public:
    // Reads every parameter from `section` and sets the command lock; writes nothing.
    CEffectDlg(HWND parent, CImageDoc* doc, std::string section, std::vector<EffectParam> params,
               EffectRoutine routine);
    ~CEffectDlg() override;

    // --- Window side ------------------------------------------------------------------------
    // The window is made and its controls exist: fill and place them, take the saved
    // position, become the open effect dialog.
    virtual BOOL OnInitDialog(EffectDlgWindow& window);
    // The window is going: release the command lock and the open-dialog slot.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Handlers ---------------------------------------------------------------------------
    void OnHScroll(int code, int position, int sliderId);
    void OnEditChange(int editId);
    void OnBlendModeChange();
    void OnRadioChange();
    void OnPreviewCheck();
    void OnReset();
    void OnColorButton(int swatchId);
    // The window moved to (x, y) on the screen.
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    // --- The frame's protocol ---------------------------------------------------------------
    BOOL UpdateData(BOOL save);
    void UpdatePreview(BOOL force);
    void WriteSettings();
    void EnableControls(BOOL enable);

    // --- State ------------------------------------------------------------------------------
    const std::string& Section() const { return m_section; }
    const std::vector<EffectParam>& Params() const { return m_params; }
    // The value of the parameter `key` (a blend mode as its LayerMode); 0 for an unknown key.
    int Value(const char* key) const;
    BOOL IsPreviewOn() const { return m_bPreview; }
    BOOL IsApplied() const { return m_bApplied; }
    BOOL IsStale() const { return m_bStale; }
    BOOL IsBusy() const { return m_bBusy; }
    POINT SavedPosition() const { return m_savedPosition; }
    CImageDoc* GetDocument() const { return m_pDoc; }

protected:
    virtual void DoDataExchange(CDataExchange& dx);

private:
    int IndexOfId(int id) const;
    int BlendIndex() const;
    void SetSliders();
    // Undoes the dialog's last run while it is still the newest step of the document.
    void UndoOwnRun();
    void Close();

    CImageDoc* m_pDoc;
    std::string m_section;
    std::vector<EffectParam> m_params;
    std::vector<int> m_values;
    int m_blendListIndex = 0;
    EffectRoutine m_routine;
    EffectDlgWindow* m_pWindow = nullptr;
    BOOL m_bPreview = FALSE;
    BOOL m_bApplied = FALSE;
    BOOL m_bStale = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bAttached = FALSE;
    BOOL m_bDestroyed = FALSE;
    POINT m_savedPosition{};
    // The step the last successful run left on top of the document's history.
    const CUndoDoc* m_pAppliedStep = nullptr;
    std::size_t m_appliedDepth = 0;
};
