#pragma once
// The "Image Editor" page of the preferences: resampling, how new image windows start and
// what they paint around and under the image, and how much undo the documents keep.

#include "dialogs/PreferencePage.h"
#include "platform/win_types.h"
#include "res/help_topics.h"

class CImageOptionPage : public CPreferencePage {
public:
    CImageOptionPage();

    const char* Title() const override { return "Image Editor"; }
    int HelpTopic() const override { return kHelpTopicImageEditorPages; }
    // OK: the undo limit, colours, display mode and interpolation become the program's;
    // the colours, display mode and interpolation are written to the settings at once.
    void OnOK() override;
    // "Default": the built-in values on the page.
    void OnDefault(DataExchangeControls& controls);
    // The colour that colour button `id` shows and edits; null for another id.
    COLORREF* ColorOfButton(int id);

    int m_nInterpolation;
    int m_nDisplayMode;
    COLORREF m_crWorkspace;
    COLORREF m_crChecker1;
    COLORREF m_crChecker2;
    int m_nUndoMode; // 0 unlimited, 1 limited to the level
    int m_nUndoLevel;
    int m_nDithering;
    int m_nPaletteType;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
