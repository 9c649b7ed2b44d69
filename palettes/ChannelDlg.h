#pragma once
// The "Channels" palette: the red, green and blue channels of the active document and its
// alpha channels, each row with an eye and a thumbnail. The eye shows or hides a channel
// (Shift: that one alone, or all again); the row's selection says which colour channels pixel
// work changes, or which alpha channel is edited. Add, Properties, Up, Down, Duplicate and
// Delete below, and a context menu that also combines an alpha channel with the selection.
// Like the layers palette it follows the document on the idle pass, only while shown.

#include "palettes/ChannelListItem.h"
#include "palettes/DocumentListPalette.h"
#include "platform/command_router.h"

class CChannel;
class CImageDoc;
class CSprite;
class QMenu;
enum ChannelOp : int;

class CChannelDlg : public CDocumentListPalette<ChannelListItem>, public CommandTarget {
public:
    explicit CChannelDlg(QWidget* parent = nullptr);
    ~CChannelDlg() override;

    // Whether the palette window is shown.
    bool IsVisible() const { return isVisible(); }
    // Brings the rows in line with the channel list (rebuilds when the canvas size changed).
    void SyncRows() override;
    void UpdateChannelItem(ChannelListItem* item);
    // Redraws the name part of the row in `textColor`.
    void DrawChannelRowText(ChannelListItem* item, COLORREF textColor);
    // Runs a palette command when its rule allows it; FALSE when it did not run.
    BOOL RunCommand(UINT id);

    // --- Read by tests ----------------------------------------------------------------------
    int ContextRow() const { return m_contextRow; }
    // The context menu while it is open, else null.
    QMenu* OpenContextMenu() const { return m_contextMenu; }

    // ImageListRowRenderer
    void RenderRow(void* rowData, COLORREF textColor) override;

protected:
    BOOL CreateControls() override;
    void RebuildRows(CImageDoc* doc) override;
    void UpdateButtons() override;
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Rows.
    void CreateRowRecord(int row, int kind, CChannel* channel);
    ChannelListItem* FindChannelItem(const CChannel* channel) const;

    // Row pictures.
    bool IsShown(const ChannelListItem& item) const;
    void SetShown(ChannelListItem& item, bool shown);
    bool IsThumbnailStale(const ChannelListItem& item) const;
    void DrawEyeCell(ChannelListItem& item);
    void DrawThumbnail(ChannelListItem& item);

    // Input.
    void OnEyePress(int row);
    void OnEyeRelease(int row);
    void OnRowToggled(int row);
    void OnContextMenu(int row, LPARAM screenPoint);
    void RegisterPaletteCommands();
    // The channel a command acts on: the context row's, else the edited one; the context row
    // is used up.
    CChannel* TakeCommandChannel();
    CChannel* TakeContextChannel();
    void CombineWithSelection(ChannelOp op);
    void AfterSelectionCommand();
    void AddNewChannel();
    void ShowProperties(ChannelListItem* item);
    // After each click and command: a channel, or the layer again, may now be what painting
    // goes into.
    void TellQuickPaintOfEditTarget() const;

    QMenu* m_contextMenu = nullptr;

    CChannel* m_editedChannel = nullptr;
    CSprite* m_floatingLayer = nullptr;
    int m_contextRow = -1;
    // The eye press being tracked.
    bool m_shownAtPress = false;
    bool m_exclusive = false;
};
