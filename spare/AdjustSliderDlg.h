#pragma once
// The logic the three spare adjustment dialogs share: an optional combo, rows of a slider
// with a number edit, an optional check box, OK and Cancel. A slider release or an edit
// change sets the row's value; a combo change shows every value as 0 again. OK and Cancel
// end the adjustment, which hides the window (it is never destroyed by them). No command
// lock is set. AdjustSliderDlgView is the window.

#include <string>
#include <vector>

#include "adjust/adjustment_dialog.h"

class CDibImage;
class CImageDoc;
class ToolView;

struct SliderRow {
    const char* label;
    int min;
    int max;
};

struct AdjustSliderLayout {
    const char* title;
    const char* comboLabel;         // null: no combo
    std::vector<std::string> items; // the combo's items
    std::vector<SliderRow> rows;
    const char* check; // null: no check box
};

// What the logic asks of its window.
class AdjustSliderWindow {
public:
    virtual ~AdjustSliderWindow() = default;
    virtual void HideWindow() = 0;
    // The slider and the edit of the row show `value`.
    virtual void ShowValue(int row, int value) = 0;
};

class CAdjustSliderDlg : public AdjustmentDialog {
public:
    explicit CAdjustSliderDlg(AdjustSliderLayout layout);

    const AdjustSliderLayout& Layout() const { return m_layout; }
    void Attach(AdjustSliderWindow* window) { m_pWindow = window; }

    // A released slider or a changed edit; the value is held within the row's range.
    void OnValueChange(int row, int value);
    void OnComboChange(int index);
    void OnCheck(bool on);
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
    // Starts a new adjustment of `image` (null: the document's active image).
    virtual void Start(ToolView* view, CImageDoc* doc, CDibImage* image) = 0;

    int Value(int row) const { return m_values[row]; }
    int ComboIndex() const { return m_comboIndex; }

    // AdjustmentDialog
    void Hide() override;
    void ResetValues() override;

protected:
    virtual void ApplyValue(int row, int value) = 0;
    virtual void ApplyCombo(int index) = 0;
    virtual void ApplyCheck(bool on) = 0;

private:
    void ShowZeros();

    AdjustSliderLayout m_layout;
    std::vector<int> m_values;
    int m_comboIndex = 0;
    AdjustSliderWindow* m_pWindow = nullptr;
};
