#pragma once
// The "Grid/Rulers/Guides" page of the preferences: the grid's look, the units of grid and
// rulers, and whether new image windows show grid, rulers and guides and snap to guides.
// The values become the program's at OK; the settings get them when the main window closes.

#include <functional>

#include "dialogs/PreferencePage.h"
#include "platform/win_types.h"
#include "res/help_topics.h"

class CImageObjectView;

class CImageOptionPage2 : public CPreferencePage {
public:
    // `activeView` finds the active image view at OK (null for none), to show the new values.
    explicit CImageOptionPage2(std::function<CImageObjectView*()> activeView = {});

    const char* Title() const override { return "Grid/Rulers/Guides"; }
    int HelpTopic() const override { return kHelpTopicImageEditorPages; }
    // OK: the grid's size, style, colour and unit only while "Show Grid" is checked; the
    // rest always. The active view lays itself out again with them.
    void OnOK() override;
    // The colour button and its label are usable only for the "Lines" style.
    static bool GridColorUsable(int style) { return style == 0; }

    int m_bShowGrid;
    int m_nGridStyle;
    double m_fGridSize;
    int m_nGridUnit;
    COLORREF m_crGridColor;
    int m_nRulerUnit;
    int m_bShowRulers;
    int m_bShowGuides;
    int m_bSnap;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    std::function<CImageObjectView*()> m_activeView;
};
