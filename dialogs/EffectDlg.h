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
#include "dialogs/EffectFrameWindow.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CImageDoc;
class CUndoDoc;

// Runs the effect on the document, sending its status texts (WM_EFFECT_STATUS) to the
// status window and stepping the progress control; TRUE when it ran and recorded its step.
using EffectRoutine = std::function<BOOL(CImageDoc& doc, HWND statusWindow, CProgressCtrl* progress)>;

enum class EffectControl {
    Slider,         // a slider with its number edit
    Number,         // a number edit alone
    Knob,           // the angle knob (its id in sliderId) with its number edit
    Color,          // a colour swatch button
    BlendMode,      // a blend-mode combo: the value is a LayerMode
    Radio,          // a radio group: the value is the checked button's index
    Choice,         // a plain combo of the choices: the value is the selected index
    Check,          // a check box: the value is 0 or 1
    LatentCheck,    // a check box with no handler: read at the next exchange, kept by Reset
    Spin,           // a real spin (its id in sliderId) over its edit: read back, cut toward
                    // zero, only when the settings are written
    GradientPicker, // the gradient picker: the value is the program's current gradient
    PatternPicker,  // the pattern picker: the value is the program's current pattern
    Text,           // a text edit: the value is a string setting (defaultText)
    FontList,       // the font list; its choice is the dialog's own business (OnListChange)
    Heading,        // a group's title over the rows after it; no value
    Button,         // a push button (OnButton); no value
    TextSpin,       // a real spin (its id in sliderId) over its edit, stored as text in the
                    // param's `real` format when the settings are written
    Dial,           // the angle dial (its id in sliderId) beside a free edit: a typed whole
                    // number wraps into -179..180; the dial moves only when dragged or reset
    RealDial,       // the same with a real angle, stored as text in the `real` format
    HeldCheck,      // a check box whose click is taken at once, with no run; kept by Reset
};

// The number of a TextSpin: read from the stored text (text that is no number reads as 0).
struct RealSpinFormat {
    const char* defaultText; // when nothing is stored; its number is also the Reset value
    double minimum;
    double maximum;
    double step;
    int decimals;             // shown in the edit
    const char* storedFormat; // printf format of the stored text
    bool heldToRange = false; // a typed number outside the range is held to it when written
};

// One parameter: its settings key and default, its range and its controls.
struct EffectParam {
    const char* key; // null for a picker whose choice is the program's, not the dialog's
    int defaultValue;
    int minValue;
    int maxValue;
    EffectControl control;
    int id;       // the edit, swatch, combo or the group's first radio button
    int sliderId; // the slider of a Slider row
    const char* label;
    const char* unit;                 // after the edit; null for none
    std::vector<const char*> choices; // radio buttons' or combo items' labels
    bool previewOnEdit = false;       // a typed value previews at once
    bool digitsOnly = false;          // the number edit refuses a typed sign
    const RealSpinFormat* real = nullptr; // a TextSpin's number
    // An up-down beside the edit stepping its text within spinMin..spinMax (0: none).
    int spinId = 0;
    int spinMin = 0;
    int spinMax = 0;
    bool unsignedNumber = false;  // text that is no number asks for a positive one
    bool noChangeHandler = false; // typed text reaches the value at the next exchange only
    const char* defaultText = ""; // a Text row's default
    bool enterIsOk = false;       // Enter in the edit acts as OK instead of previewing
};

// Where one dialog's behaviour differs from the frame's.
struct EffectDlgBehaviour {
    bool disableWhileRunning = true; // off: controls stay enabled and nothing is ever busy
    bool startsStale = false;        // and OK runs the effect only while stale
    bool enterInEditPreviews = true; // off: Enter in a number edit acts as OK
    const char* processingText = "Processing";
    int defaultX = 0; // "dialog"/"x" before any position was saved
    // Every number is taken from its edit before any range is checked, so a refused value
    // still reaches the settings at the next run.
    bool rangesAfterTaking = false;
    // Before any position was saved ("dialog"/"x" reads -1) the dialog opens centred over
    // the main window.
    bool centreOverMainWindow = false;
    // Enter on a radio button previews as Enter in a number edit does.
    bool enterOnRadioPreviews = false;
    int helpTopic = 0; // F1 asks the program's help for it; 0: no help
};

// What the parameter rows ask of the window beyond the frame's.
class EffectDlgWindow : public EffectFrameWindow {
public:
    virtual void SetSliderRange(int id, int min, int max) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    virtual int GetSliderPos(int id) const = 0;
    // Fills the blend-mode combo with the layer modes.
    virtual void FillBlendModes(int comboId) = 0;
    // Selects `mode` and returns its list index.
    virtual int SelectBlendMode(int comboId, int mode) = 0;
    virtual int BlendModeAt(int comboId, int index) const = 0;
    // The spin's value, shown in its edit; the edit's text read as a number (0 for none).
    virtual void SetSpinPos(int spinId, double value) = 0;
    virtual double GetSpinPos(int spinId) const = 0;
    // The gradient picker's first `count` previews drawn again from the paint colours.
    virtual void RefreshGradientPreviews(int count) = 0;
    // The top-left point that centres the dialog over the main window's client area (or
    // the screen without one), each coordinate at least 0.
    virtual POINT CentredOverMainWindow() const = 0;
    // A pop-up menu of `items` with its top-left corner at the button's top-right corner;
    // the chosen item counted from 1, 0 when dismissed.
    virtual int PopupMenuAtButton(int buttonId, const std::vector<std::string>& items) = 0;
    // The font list: filled with the screen's fonts and set to the face; its current
    // entry's text; the first entry that begins with (or, `exact`, equals) `name` selected.
    virtual void FillFontList(int id, const std::string& face, BYTE charset) = 0;
    virtual std::string GetListText(int id) const = 0;
    virtual void SelectListName(int id, const std::string& name, bool exact) = 0;
    // The face, charset and pitch and family of the entry named `name`; false for none.
    virtual bool FindFontEntry(int id, const std::string& name, std::string& face, BYTE& charset,
                               BYTE& pitchAndFamily) const = 0;
    virtual bool FocusOnRadio() const = 0;
    // Enables or greys a control and the label that names it.
    virtual void EnableItem(int id, bool enable) = 0;
};

class CEffectDlg : public MessageTarget {
public:
    // Reads every parameter from `section` and sets the command lock; writes nothing.
    CEffectDlg(HWND parent, CImageDoc* doc, std::string section, std::vector<EffectParam> params,
               EffectRoutine routine, EffectDlgBehaviour behaviour = {});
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
    virtual void OnEditChange(int editId);
    void OnBlendModeChange();
    void OnRadioChange();
    // A check box or a plain combo changed: as a radio click.
    void OnOptionChange();
    // A picker took a new gradient or pattern (it has set the program's current one).
    void OnPickerChanged();
    void OnPreviewCheck();
    virtual void OnReset();
    virtual void OnColorButton(int swatchId);
    // A plain combo (Choice) changed: as a radio click unless the dialog says otherwise.
    virtual void OnChoiceChange(int comboId);
    // A font list's selection changed; a push button was clicked.
    virtual void OnListChange(int listId) {}
    virtual void OnButton(int buttonId) {}
    // F1: the dialog's help topic.
    void OnHelp();
    // A held check box was clicked.
    void OnHeldCheck(int boxId);
    // The window moved to (x, y) on the screen.
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    // --- The frame's protocol ---------------------------------------------------------------
    BOOL UpdateData(BOOL save);
    void UpdatePreview(BOOL force);
    void WriteSettings();
    virtual void EnableControls(BOOL enable);

    // --- State ------------------------------------------------------------------------------
    const std::string& Section() const { return m_section; }
    const std::vector<EffectParam>& Params() const { return m_params; }
    // The value of the parameter `key` (a blend mode as its LayerMode); 0 for an unknown key.
    int Value(const char* key) const;
    // A Text row's text; empty for an unknown key.
    std::string TextValue(const char* key) const;
    // The number of the TextSpin or RealDial `key` as last read or written; 0 for another
    // key.
    double RealValue(const char* key) const;
    BOOL IsPreviewOn() const { return m_bPreview; }
    BOOL IsApplied() const { return m_bApplied; }
    BOOL IsStale() const { return m_bStale; }
    BOOL IsBusy() const { return m_bBusy; }
    POINT SavedPosition() const { return m_savedPosition; }
    const EffectDlgBehaviour& Behaviour() const { return m_behaviour; }
    CImageDoc* GetDocument() const { return m_pDoc; }

protected:
    virtual void DoDataExchange(CDataExchange& dx);
    // Asked once the settings are written and a run is due; FALSE keeps the run from
    // happening (the dialog has said why) and leaves it stale.
    virtual BOOL CanRun() { return TRUE; }
    // Asked by OK once the values are taken and Enter has not previewed; FALSE keeps the
    // dialog open (the dialog has said why).
    virtual BOOL CanFinish() { return TRUE; }
    // Asked by every preview once the dialog is initialised, before the settings are
    // written: the dialog may correct its values.
    virtual void BeforeWrite() {}
    EffectDlgWindow* Window() const { return m_pWindow; }
    BOOL IsInitialised() const { return m_bInitialised; }
    // Sets the value of `key` as the dialog's own (a swatch chosen from a menu).
    void SetValue(const char* key, int value);
    // Sets the value of the control `id` (a plain combo the dialog keeps no setting for).
    void SetValueOfControl(int id, int value);
    // Closes the window, leaving whatever is on the image.
    void Close();

private:
    int IndexOfId(int id) const;
    void SelectBlendModes();
    void SetSliders();
    void SetSpins();
    // A dial was turned to `position`: the angle and its edit follow; released, it previews.
    void OnDial(int index, int code, int position);
    // Takes a TextSpin's number from its edit, held to the range when its format says so.
    void TakeTextSpin(std::size_t index);
    // The program's current gradient or pattern index that a picker parameter stands for.
    static int& SharedIndex(EffectControl control);
    // Undoes the dialog's last run while it is still the newest step of the document.
    void UndoOwnRun();
    int IndexOfKey(const char* key) const;

    CImageDoc* m_pDoc;
    std::string m_section;
    std::vector<EffectParam> m_params;
    std::vector<int> m_values;
    std::vector<std::string> m_texts; // the Text rows' texts, by row
    std::vector<double> m_reals; // the TextSpin and RealDial numbers
    std::vector<int> m_listIndex; // the list index of each blend-mode combo
    // The program's gradient and pattern before the dialog put its own in their place.
    std::vector<std::pair<EffectControl, int>> m_savedShared;
    EffectRoutine m_routine;
    EffectDlgBehaviour m_behaviour;
    EffectDlgWindow* m_pWindow = nullptr;
    BOOL m_bPreview = FALSE;
    BOOL m_bApplied = FALSE;
    BOOL m_bStale = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bAttached = FALSE;
    ModelessDialogHold m_hold;
    POINT m_savedPosition{};
    // The step the last successful run left on top of the document's history.
    const CUndoDoc* m_pAppliedStep = nullptr;
    std::size_t m_appliedDepth = 0;
};
