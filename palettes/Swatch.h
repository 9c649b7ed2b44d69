#pragma once
// The "Swatches" palette: the window of SwatchTable, its grid of colour cells above a row of
// four buttons (add, shift to web-safe, delete, and the "More" menu).

#include <functional>
#include <vector>

#include "controls/InitDialogBarF.h"
#include "palettes/SwatchTable.h"
#include "platform/window_messages.h"

class QMenu;
class QToolButton;

class CSwatch : public CInitDialogBarF, public MessageTarget {
public:
    explicit CSwatch(QWidget* parent = nullptr);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The "More" menu, its actions running their items when triggered; the caller owns it.
    QMenu* BuildMoreMenu();
    // A command of the buttons or the menu (38001, 38002, 10809, 10810), or help (F1).
    void RunCommand(UINT id);
    // The buttons' rules and the grid again, after a change of the table.
    void Refresh();

    SwatchTable& Table() { return m_table; }
    QWidget* Grid() const { return m_grid; }
    QToolButton* Button(UINT id) const;

protected:
    BOOL CreateControls() override;
    BOOL OnInitDialogBar() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnLoadSwatches();
    void OnSaveSwatches();

    SwatchTable m_table;
    QWidget* m_grid = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;
};

// The palette; null before its pane cell made it and after it went.
extern CSwatch* g_pSwatchPalette;
