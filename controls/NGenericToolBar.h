#pragma once
// A toolbar that can show a text label under each button, taken from the third line of the
// command's string, and collects the keys those labels mark with "&". All such toolbars
// switch together between pictures only, labels only and pictures with labels.

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QToolBar>

#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "res/toolbars.h"

// The commands that switch every labelled toolbar.
inline constexpr UINT ID_TOOLBAR_IMAGES_ONLY = 52700;
inline constexpr UINT ID_TOOLBAR_LABELS_ONLY = 2133;
inline constexpr UINT ID_TOOLBAR_IMAGES_AND_LABELS = 52701;
inline constexpr UINT ID_TOOLBAR_APPLY_STYLE = 52703;

// Bar styles: the borders drawn round the bar, and its orientation.
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_ORIENT_VERT = 0x2000;
inline constexpr DWORD CBRS_FLOATING = 0x0002;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
inline constexpr DWORD CCS_NORESIZE = 0x0004;

class CNGenericToolBar : public QToolBar, public MessageTarget {
public:
    struct Accel {
        int key;
        UINT command;
    };

    CNGenericToolBar() = default;
    // A toolbar always leaves the shared list when it goes.
    ~CNGenericToolBar() override;

    // A flat bar under `parent` (CCS_NORESIZE added to `style`).
    virtual BOOL Create(QWidget* parent, DWORD style, UINT id);
    BOOL CreateBar(QWidget* parent, DWORD controlStyles, DWORD style, UINT id, const char* title);
    // The text of a command: its string-table entry.
    using CommandText = std::function<std::string(UINT command)>;
    // The buttons, each with its command's label when the command's text has one.
    BOOL LoadToolBar(const std::vector<ToolbarButton>& buttons, const CommandText& commandText = LoadResString);

    virtual void UpdateStyle();
    BOOL AutoSizeButtons();
    // Enables and checks the buttons from the commands' update records.
    void OnUpdateCmdUI();

    // Sets both shared modes and restyles every toolbar; images come on when both are off.
    // Returns the number of toolbars.
    static int SetLabelMode(BOOL images, BOOL labels);
    // The label mode for a non-zero argument, else the image mode.
    static BOOL GetLabelMode(int which);
    static const std::vector<CNGenericToolBar*>& Toolbars();

    BOOL ModifyExtraStyle(DWORD remove, DWORD add);
    DWORD GetExtraStyle() const { return m_dwExtraStyle; }
    DWORD GetBarStyle() const { return m_barStyle; }
    BOOL HasLabels() const { return m_bHasLabels; }
    const std::vector<Accel>& Accelerators() const { return m_arrAccel; }
    // The button of each loaded entry; null for separators.
    const std::vector<QAction*>& Buttons() const { return m_buttons; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bShowImages = TRUE;
    BOOL m_bAlwaysLabels = FALSE;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The commands that set both modes: nothing when they are so already.
    void SwitchModes(BOOL labels, BOOL images);
    void ApplyStyle();

    DWORD m_dwExtraStyle = 0;
    BOOL m_bHasLabels = FALSE;
    DWORD m_barStyle = 0;
    std::vector<QAction*> m_buttons;  // null for separators
    std::vector<int> m_arrLabels;
    std::vector<std::string> m_labels;
    std::vector<Accel> m_arrAccel;
    QWidget* m_pParentWnd = nullptr;
    bool m_created = false;
};
