#pragma once
// One page of the preferences sheet. Its members move to and from its controls by data
// exchange; the page takes the values from the program when it is made, fills its controls
// the first time it is shown, and applies its members at OK only when it was shown.

#include "dialogs/DataExchange.h"

class CPreferencePage {
public:
    virtual ~CPreferencePage() = default;
    CPreferencePage() = default;
    CPreferencePage(const CPreferencePage&) = delete;
    CPreferencePage& operator=(const CPreferencePage&) = delete;

    // The page's title on its tab.
    virtual const char* Title() const = 0;
    // The help topic F1 asks for on this page; 0 for none.
    virtual int HelpTopic() const { return 0; }

    // The first show: the members into the controls.
    virtual void OnInitDialog(DataExchangeControls& controls);
    // The controls into the members; FALSE (the message shown) when a control refused its text.
    BOOL UpdateData(DataExchangeControls& controls);
    // OK, after UpdateData agreed: the members become the program's values.
    virtual void OnOK() = 0;

    BOOL WasShown() const { return m_bShown; }

protected:
    virtual void DoDataExchange(CDataExchange& dx) = 0;

private:
    BOOL m_bShown = FALSE;
};
