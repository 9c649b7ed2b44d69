// Showing the palettes, the tool options pane and the toolbars, and the frame's commands
// that do it. Other parts never touch a pane: they call these.

#include <algorithm>
#include <optional>

#include <QDockWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "app/commands/batch_commands.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "palettes/PalettePanes.h"
#include "palettes/TrayDlg.h"
#include "res/command_ids.h"
#include "res/toolbars.h"

namespace {

// Finds the dock pane that holds a palette and shows, hides or destroys it, and switches the
// toolbars and the image windows' status bars. Menu commands and requests from the document code
// both end in ShowPalette, which gets the pane from PaneOfPalette. In group mode PlaceOf gives the
// slot in m_pPalettePanes and the row inside that pane; otherwise the palette's own enum value is
// the slot. A slot may be null once its pane has been closed or destroyed, so its users have to
// check. Since g_bGroupMode decides what a slot means, it must not change while panes exist.
struct PalettePlace {
    int groupSlot;
    int groupRow;
    // The palette that rebuilds its list whenever it is shown.
    std::optional<DocumentPalette> rebuilt;
};

// Slot and row together must be unique, and the rows must follow the order of the cells in the
// pane's splitter, because ShowPalette uses the row as the splitter index.
PalettePlace PlaceOf(Palette palette)
{
    switch (palette) {
    case Palette::QuickPaint:
        return {0, 0, std::nullopt};
    case Palette::BrushMask:
        return {0, 1, std::nullopt};
    case Palette::Swatches:
        return {0, 2, std::nullopt};
    case Palette::Navigator:
        return {1, 0, DocumentPalette::Navigator};
    case Palette::Info:
        return {1, 1, std::nullopt};
    case Palette::Layers:
        return {2, 0, DocumentPalette::Layers};
    case Palette::Channels:
        return {2, 1, DocumentPalette::Channels};
    case Palette::Paths:
        return {2, 2, DocumentPalette::Paths};
    case Palette::History:
        return {3, 0, std::nullopt};
    case Palette::Tray:
        return {3, 1, std::nullopt};
    }
    // Reached only by a value outside the enum; it then shares the place of the quick paint
    // palette.
    return {0, 0, std::nullopt};
}

void EnableUnlessLocked(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked());
}

} // namespace

UINT ResetMemberMessage()
{
    // Registered at the first call only; later calls return the stored number.
    static const UINT message = RegisterWindowMessage("WM_RESETMEMBER");
    return message;
}

QDockWidget* CMainFrame::PaneOfPalette(Palette palette, int* row) const
{
    const PalettePlace place = PlaceOf(palette);
    // Channels, for example, gives slot 2 and row 1 in group mode, but its own enum value and row
    // 0 in the separate layout. The enumerators must therefore stay in step with the slots of
    // m_pPalettePanes.
    const int slot = g_bGroupMode ? place.groupSlot : static_cast<int>(palette);
    if (row)
        *row = g_bGroupMode ? place.groupRow : 0;
    return m_pPalettePanes[static_cast<size_t>(slot)];
}

void CMainFrame::ShowPalette(Palette palette)
{
    int row = 0;
    QDockWidget* pane = PaneOfPalette(palette, &row);
    if (!pane)
        return;
    pane->show();
    // Panes that share a stack of tabs come to the front.
    pane->raise();
    // Showing the pane is not enough in group mode, as the palette is one row among several. A row
    // the splitter does not have yields a null widget and is passed over.
    if (g_bGroupMode)
        if (auto* splitter = pane->findChild<QSplitter*>())
            if (QWidget* cell = splitter->widget(row)) {
                // The palette asked for shows every row, the others of its pane give way.
                if (auto* cells = dynamic_cast<CPaneSplitter*>(splitter))
                    cells->ShowCellWhole(row);
                cell->setFocus();
            }
    // Sent after the pane is shown, in both modes. The tray has no entry in PlaceOf for this, so
    // its command sends the message itself.
    if (const std::optional<DocumentPalette> rebuilt = PlaceOf(palette).rebuilt)
        SendMessage(FindDocumentPalette(*rebuilt, false), WM_PALETTE_REBUILD);
}

void CMainFrame::InstallDocumentPaletteShower()
{
    // The callbacks installed here capture the frame, so they must not be called after it is
    // destroyed.
    SetDocumentPaletteShower([this](DocumentPalette which) {
        switch (which) {
        case DocumentPalette::Channels: return ShowPalette(Palette::Channels);
        case DocumentPalette::Layers: return ShowPalette(Palette::Layers);
        case DocumentPalette::Paths: return ShowPalette(Palette::Paths);
        case DocumentPalette::History: return ShowPalette(Palette::History);
        case DocumentPalette::Info: return ShowPalette(Palette::Info);
        case DocumentPalette::Navigator: return ShowPalette(Palette::Navigator);
        case DocumentPalette::Tray: return ShowPalette(Palette::Tray);
        case DocumentPalette::QuickPaint: return ShowPalette(Palette::QuickPaint);
        }
    });
    // The tray acts on the documents through their image windows.
    TrayShell tray;
    // The list is gathered anew at each call, so it follows windows that open and close. Windows
    // whose active document is not an image are left out.
    tray.documents = [this] {
        std::vector<CImageDoc*> documents;
        for (CDockChildWnd* window : ImageWindows())
            if (auto* doc = dynamic_cast<CImageDoc*>(window->GetActiveDocument()))
                documents.push_back(doc);
        return documents;
    };
    // The window is looked up when the call comes, so a document that no longer has one is simply
    // ignored.
    tray.activate = [this](CImageDoc* doc) {
        if (CDockChildWnd* window = ImageWindowOf(doc))
            window->ActivateFrame();
    };
    tray.destroyWindow = [this](CImageDoc* doc) {
        if (CDockChildWnd* window = ImageWindowOf(doc))
            window->DestroyWindow();
    };
    tray.runBatch = [](std::vector<CImageDoc*> documents) { OpenBatchForDocuments(documents); };
    SetTrayShell(std::move(tray));
}

CDockChildWnd* CMainFrame::ImageWindowOf(const CImageDoc* doc) const
{
    // Compares pointers without reading through `doc`. If several windows show the same document,
    // the first in ImageWindows() is returned.
    for (CDockChildWnd* window : ImageWindows())
        if (window->GetActiveDocument() == doc)
            return window;
    return nullptr;
}

void CMainFrame::HidePalette(Palette palette)
{
    // A grouped pane holds two or three palettes, so hiding it for one would take the others away
    // too.
    if (g_bGroupMode)
        return;
    if (QDockWidget* pane = PaneOfPalette(palette, nullptr))
        pane->hide();
}

void CMainFrame::HideQuickPaintPalette() { HidePalette(Palette::QuickPaint); }
void CMainFrame::HideBrushMaskPalette() { HidePalette(Palette::BrushMask); }
void CMainFrame::HideSwatchesPalette() { HidePalette(Palette::Swatches); }
void CMainFrame::HideNavigatorPalette() { HidePalette(Palette::Navigator); }
void CMainFrame::HideInfoPalette() { HidePalette(Palette::Info); }
void CMainFrame::HideLayersPalette() { HidePalette(Palette::Layers); }
void CMainFrame::HideChannelsPalette() { HidePalette(Palette::Channels); }
void CMainFrame::HidePathsPalette() { HidePalette(Palette::Paths); }
void CMainFrame::HideHistoryPalette() { HidePalette(Palette::History); }
void CMainFrame::HideTrayPalette() { HidePalette(Palette::Tray); }

LRESULT CMainFrame::OnPressCloseButton(QDockWidget* pane)
{
    // The tool options pane and any dock widget outside the palette slots are refused with 0; a
    // result of 1 means the pane's contents are gone.
    if (!pane || pane == m_wndToolOptions ||
        std::find(m_pPalettePanes.begin(), m_pPalettePanes.end(), pane) == m_pPalettePanes.end())
        return 0;
    // The pane's object name carries its control id as decimal text. It is read here, while the
    // pane surely exists, since the last step passes on the id and not the pointer.
    const UINT controlId = pane->objectName().toUInt();
    if (pane->isVisible())
        pane->hide();
    // The entry goes before the pane's contents are deleted, so the list keeps no pointer to a
    // pane that is being taken apart.
    std::erase_if(m_lstCommandPanes, [pane](const CommandPane& p) { return p.widget == pane; });
    // The pane's contents take their palettes with them.
    delete pane->widget();
    SendMessage(this, ResetMemberMessage(), controlId);
    return 1;
}

LRESULT CMainFrame::OnResetMember(UINT controlId)
{
    // The two modes number their panes from different bases. The id first + 2 means slot 2, which
    // in group mode is the pane with layers, channels and paths; ids outside the range return 0
    // and delete nothing.
    const UINT first = g_bGroupMode ? IDW_FIRST_GROUP_PANE : IDW_FIRST_SEPARATE_PANE;
    const UINT count = g_bGroupMode ? kPaletteGroups : kPaletteSlots;
    if (controlId < first || controlId >= first + count)
        return 0;
    // A reference to the slot itself, so that setting it to null below clears the array and not a
    // copy. Deleting an already empty slot does nothing.
    QDockWidget*& pane = m_pPalettePanes[controlId - first];
    delete pane;
    pane = nullptr;
    return 1;
}

void CMainFrame::SetStatusText(BOOL second, const std::string& text)
{
    // Any non-zero `second` picks entry 1. The text is only stored here, for GetStatusText to hand
    // out.
    m_statusTexts[second ? 1 : 0] = text;
}

std::string CMainFrame::GetStatusText(BOOL second) const
{
    return m_statusTexts[second ? 1 : 0];
}

void CMainFrame::ShowQuickPaintPalette() { ShowPalette(Palette::QuickPaint); }
void CMainFrame::ShowBrushMaskPalette() { ShowPalette(Palette::BrushMask); }
void CMainFrame::ShowSwatchesPalette() { ShowPalette(Palette::Swatches); }
void CMainFrame::ShowNavigatorPalette() { ShowPalette(Palette::Navigator); }
void CMainFrame::ShowInfoPalette() { ShowPalette(Palette::Info); }
void CMainFrame::ShowLayersPalette() { ShowPalette(Palette::Layers); }
void CMainFrame::ShowChannelsPalette() { ShowPalette(Palette::Channels); }
void CMainFrame::ShowPathsPalette() { ShowPalette(Palette::Paths); }
void CMainFrame::ShowHistoryPalette() { ShowPalette(Palette::History); }
void CMainFrame::ShowTrayPalette() { ShowPalette(Palette::Tray); }

BOOL CMainFrame::IsToolOptionsVisible() const
{
    // Qt reports a pane as visible only when its parents are too, so the answer is also false
    // while the whole frame is hidden.
    return m_wndToolOptions && m_wndToolOptions->isVisible();
}

void CMainFrame::ShowToolOptions()
{
    if (m_wndToolOptions && !IsToolOptionsVisible())
        m_wndToolOptions->show();
}

void CMainFrame::HideToolOptions()
{
    if (m_wndToolOptions)
        m_wndToolOptions->hide();
}

void CMainFrame::HideImageToolbar()
{
    if (m_wndImageToolbar)
        m_wndImageToolbar->hide();
}

void CMainFrame::DestroyPalettePanes()
{
    // Iterates by reference so that each slot becomes null along with its pane; ShowPalette and
    // HidePalette then do nothing instead of using a deleted pane.
    for (QDockWidget*& pane : m_pPalettePanes) {
        delete pane;
        pane = nullptr;
    }
}

void CMainFrame::RegisterPaneCommands()
{
    struct PaletteCommand {
        UINT id;
        Palette palette;
        bool lockable;  // off while a live preview holds the image
    };
    // The layers, channels, paths and history commands are the document's; the frame
    // answers them while no document does.
    const PaletteCommand commands[] = {
        {ID_VIEW_PAINT, Palette::QuickPaint, false},
        {ID_VIEW_BRUSH_MASK, Palette::BrushMask, true},
        {ID_VIEW_SWATCHES, Palette::Swatches, false},
        {ID_VIEW_NAVIGATOR, Palette::Navigator, false},
        {ID_VIEW_INFO, Palette::Info, false},
        {ID_VIEW_LAYERS, Palette::Layers, true},
        {ID_VIEW_CHANNELS, Palette::Channels, true},
        {ID_VIEW_PATHS, Palette::Paths, false},
        {ID_VIEW_HISTORY, Palette::History, true},
    };
    for (const PaletteCommand& command : commands) {
        // The palette is copied into the handler because `commands` is a local array that is gone
        // by the time the command runs.
        OnCommand(command.id, [this, palette = command.palette] { ShowPalette(palette); });
        if (command.lockable)
            OnUpdateCommand(command.id, EnableUnlessLocked);
    }
    // The tray palette's list is rebuilt by its command, not by every show.
    OnCommand(ID_VIEW_SELECTION_TRAY, [this] {
        ShowTrayPalette();
        // Follows ShowTrayPalette, so the list is rebuilt for a palette that is already on screen.
        SendMessage(FindDocumentPalette(DocumentPalette::Tray, false), WM_PALETTE_REBUILD);
    });
    OnUpdateCommand(ID_VIEW_SELECTION_TRAY, EnableUnlessLocked);
    // The tray runs the batch on its selection.
    OnCommand(ID_FILE_BATCH_TRAY_IMAGES, [] {
        // Without a tray palette the command does nothing; the update handler below also disables
        // it while nothing is selected.
        if (g_pTrayPalette)
            g_pTrayPalette->OnCommand(ID_TRAY_BATCH);
    });
    OnUpdateCommand(ID_FILE_BATCH_TRAY_IMAGES,
                    [](CCmdUI* ui) { ui->Enable(GetTraySelectionCount() > 0); });

    OnCommand(ID_VIEW_EDITOR_TOOLBAR, [this] {
        // The new state comes from what is on screen, not from the stored flag, so the first use
        // always changes what the user sees even if the toolbar was hidden by other means.
        m_bEditorToolbar = !m_wndEditorToolbar->isVisible();
        m_wndEditorToolbar->setVisible(m_bEditorToolbar);
    });
    OnUpdateCommand(ID_VIEW_EDITOR_TOOLBAR,
                    [this](CCmdUI* ui) { ui->SetCheck(m_wndEditorToolbar->isVisible() ? 1 : 0); });

    // Shown or hidden at once; the value decides whether the next image window shows it.
    OnCommand(ID_VIEW_IMAGE_TOOLBAR, [this] {
        m_bImageToolbar = !m_wndImageToolbar->isVisible();
        m_wndImageToolbar->setVisible(m_bImageToolbar);
    });
    OnUpdateCommand(ID_VIEW_IMAGE_TOOLBAR,
                    [this](CCmdUI* ui) { ui->SetCheck(m_wndImageToolbar->isVisible() ? 1 : 0); });

    // The image windows carry the editor status bar; the setting is kept at once.
    OnCommand(ID_VIEW_EDITOR_STATUS, [this] {
        g_bEditorStatus = !g_bEditorStatus;
        // Written after the flip, so the profile holds the new state, and the windows already open
        // are then brought into line one by one.
        WriteProfileInt(DefaultSection().c_str(), "editor status", g_bEditorStatus);
        for (CDockChildWnd* window : ImageWindows())
            window->EditorStatusBar()->setVisible(g_bEditorStatus);
    });
    OnUpdateCommand(ID_VIEW_EDITOR_STATUS, [](CCmdUI* ui) { ui->SetCheck(g_bEditorStatus ? 1 : 0); });
}
