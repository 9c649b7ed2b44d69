#pragma once
// The data exchange over the controls of any window that marks them with their ids: line
// edits, check boxes and combo boxes found by id under the window. Writing into a control
// blocks its change signals, so an exchange never looks like the user's edit.

#include "dialogs/DataExchange.h"

class QWidget;

class WidgetExchange : public DataExchangeControls {
public:
    explicit WidgetExchange(QWidget& window) : m_window(window) {}

    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int checked) override;
    // Radio groups are not kept by id here: none, and nothing set.
    int GetRadioIndex(int firstId) const override { return -1; }
    void SetRadioIndex(int firstId, int index) override {}
    int GetListIndex(int id) const override;
    void SetListIndex(int id, int index) override;
    void FocusItem(int id) override;

private:
    QWidget& m_window;
};
