#pragma once
// The move tool's page: "Auto-select layer ", "Move selection" and "Align to selection",
// stored at each click for the tool's next press, and four buttons that send the active image
// view an align command: to the linked layers' outermost edge, or to the selection's edge.

#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_MOVE_AUTOSELECT = 1339;
inline constexpr int IDC_MOVE_SELECTION = 1340;
inline constexpr int IDC_MOVE_ALIGN_TO_SELECTION = 1341;

class MoveDlg : public ToolOptionPage {
public:
    MoveDlg();

    // The align command button `buttonId` (9057-9060) sends with the page's values.
    UINT AlignCommand(int buttonId) const;
    // Sends it to the active image view, which takes the focus; nothing without one.
    void OnAlignButton(int buttonId);

protected:
    const PageTemplate& Template() const override { return m_template; }
    void LoadSettings() override;
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;

private:
    void OnCheckBox(const char* key, const int& value);

    PageTemplate m_template;
    int m_autoselect = 1;
    int m_moveSelection = 0;
    int m_alignToSelection = 0;
};
