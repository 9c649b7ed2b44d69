#pragma once
// The data exchange over the controls of any window that marks them with their ids: line
// edits, check boxes, radio groups (buttons with consecutive ids) and combo boxes found by id
// under the window. Writing into a control blocks its change signals, so an exchange never
// looks like the user's edit. A window view may inherit it as the implementation of its
// dialog's DataExchangeControls (a virtual base on both sides).

#include "dialogs/DataExchange.h"

class QWidget;

class WidgetExchange : public virtual DataExchangeControls {
public:
    explicit WidgetExchange(QWidget& window) : m_window(window) {}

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
    QWidget& m_window;
};
