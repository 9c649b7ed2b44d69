#pragma once
// The window of the small modal dialogs that edit a few numbers: rows of a label and a
// control (edit, edit with slider, check box, colour swatch, drop-down list), then OK and
// Cancel. It is the controls side of their data exchange; each dialog's view builds its
// rows and wires the changes to its logic class.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>

#include "dialogs/DataExchange.h"

class CMySliderControl;
class QAbstractButton;
class ColorSwatchButton;
class QButtonGroup;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class FormDlgView : public QDialog, public DataExchangeControls {
public:
    // `positionSection`: where the window keeps its place ("x", "y"); null for none.
    FormDlgView(const std::string& title, const char* positionSection, QWidget* parent);

    QLineEdit* AddEdit(int id, const char* label);
    // An edit with a slider of the range below it; dragging the slider, clicking beside its
    // thumb and releasing it write its position into the edit (arrow keys do not), and unless `typingMovesSlider` is false a typed number moves the slider.
    // With a `spinId` the edit has up-down arrows of the same range.
    QLineEdit* AddSliderEdit(int id, int sliderId, const char* label, int min, int max,
                             bool typingMovesSlider = true, int spinId = 0);
    // An edit with up-down arrows at its right stepping a whole number by 1 within the range;
    // a typed number is taken as it is.
    QLineEdit* AddSpinEdit(int id, int spinId, const char* label, int min, int max);
    void AddCheck(int id, const char* text);
    // A group of radio buttons under one label; the group is known by `firstId`.
    void AddRadios(int firstId, const char* label, const std::vector<std::string>& texts);
    // A push button of its own row, beside the form's values.
    QPushButton* AddButton(const char* text);
    ColorSwatchButton* AddSwatch(int id, const char* label, COLORREF color);
    QComboBox* AddList(int id, const char* label, const std::vector<std::string>& items);
    // A control the caller made, as a row of its own known by `id`.
    void AddControl(int id, const char* label, QWidget* control);
    // A control the caller made, known by `id`, 5 pixels right of radio button `index` of
    // the group known by `firstId`, on its row.
    void AddBesideRadio(int firstId, int index, int id, QWidget* control);
    // Button `index` of the radio group known by `firstId`; null when there is none.
    QAbstractButton* RadioButton(int firstId, int index) const;
    // The group "Operation" of the four selection operation toggles (replace, add, subtract,
    // intersect), the first pressed; a click stores the button's position in `operation`.
    void AddOperationButtons(int& operation);
    QWidget* Item(int id) const;
    QPushButton* OkButton() const { return m_ok; }

    // Runs before OK closes; FALSE keeps the window open.
    void SetOkCheck(std::function<bool()> check) { m_okCheck = std::move(check); }
    // Restores the saved place and runs the window.
    int Run();

    // DataExchangeControls
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int checked) override;
    int GetRadioIndex(int firstId) const override;
    void SetRadioIndex(int firstId, int index) override;
    int GetListIndex(int id) const override;
    void SetListIndex(int id, int index) override;
    void FocusItem(int id) override;

    void accept() override;

private:
    QFormLayout* m_form;
    std::map<int, QWidget*> m_items;
    std::map<int, CMySliderControl*> m_sliderOfEdit;
    std::map<int, QButtonGroup*> m_radioGroups;
    std::map<int, std::vector<QHBoxLayout*>> m_radioRows;
    QPushButton* m_ok;
    std::function<bool()> m_okCheck;
    const char* m_positionSection;
};
