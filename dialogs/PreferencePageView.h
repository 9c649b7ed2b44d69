#pragma once
// The controls of one preferences page on screen, known by their ids: the controls side of
// the page's data exchange. The sheet builds each page's rows; a row may be hidden and
// still take part in the exchange.

#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "dialogs/DataExchange.h"
#include "platform/win_types.h"

class CNumSpinCtrl;
class ColorSwatchButton;
class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class PreferencePageView : public QWidget, public DataExchangeControls {
public:
    explicit PreferencePageView(QWidget* parent = nullptr);

    void AddCheck(int id, const char* text, bool hidden = false);
    QLineEdit* AddEdit(int id, const char* label, bool hidden = false);
    // An edit with a spin of reals beside it; `decimals` 0 makes it a whole-number spin.
    CNumSpinCtrl* AddSpinEdit(int id, int spinId, const char* label, double min, double max,
                              double step, int decimals);
    void AddMultiLineEdit(int id, const char* label);
    QComboBox* AddList(int id, const char* label, const std::vector<std::string>& items,
                       bool hidden = false);
    // Radio buttons known by the first one's id.
    void AddRadios(int firstId, const std::vector<std::string>& texts, bool hidden = false);
    // A colour button; its label gets `labelId` when that is not 0.
    ColorSwatchButton* AddColorButton(int id, const char* label, COLORREF color, int labelId = 0);
    QPushButton* AddButton(int id, const char* text);
    QWidget* Item(int id) const;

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

private:
    void AddRow(const char* label, QWidget* field, bool hidden);

    QFormLayout* m_form;
    std::map<int, QWidget*> m_items;
    std::map<int, CNumSpinCtrl*> m_spinOfEdit;
    std::map<int, QButtonGroup*> m_radioGroups;
};
