#pragma once
// The preferences sheet on screen: a thin Qt view over CPreferencesSheet, one tab per page.
// A page's controls are filled when it is first shown; leaving a page, and OK, take its
// values first and stay on it when a value is refused.

#include <array>

#include <QDialog>

#include "dialogs/PreferencesSheet.h"

class PreferencePageView;
class QTabWidget;

class PreferencesSheetView : public QDialog {
public:
    explicit PreferencesSheetView(CPreferencesSheet& sheet, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    PreferencePageView* PageView(int index) const { return m_views[index]; }

    void accept() override;

    // The colour chooser of the colour buttons, starting at `color`; true after OK, with
    // `color` the chosen one. Tests answer it with a ModalScript<QColorDialog>.
    static bool ChooseColor(COLORREF* color, QWidget* parent);

protected:
    // F1 asks the help for the current page's topic.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildGeneralPage(PreferencePageView& view);
    void BuildImageEditorPage(PreferencePageView& view);
    void BuildGridPage(PreferencePageView& view);
    void BuildCommentPage(PreferencePageView& view);
    // A colour button that opens the colour chooser at `color` and keeps what OK gives.
    void ConnectColorButton(PreferencePageView& view, int id, const char* label, COLORREF& color,
                            int labelId = 0);
    void OnCurrentChanged(int index);
    void ShowPage(int index);

    CPreferencesSheet& m_sheet;
    QTabWidget* m_tabs = nullptr;
    std::array<PreferencePageView*, 4> m_views{};
    int m_current = 0;
};
