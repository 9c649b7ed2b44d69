#pragma once
// The "Channels" palette: the red, green and blue channels of the active document and its
// alpha channels, each row with an eye and a thumbnail. The eye shows or hides a channel
// (Shift: that one alone, or all again); the row's selection says which colour channels pixel
// work changes, or which alpha channel is edited. Add, Properties, Up, Down, Duplicate and
// Delete below, and a context menu that also combines an alpha channel with the selection.
// Like the layers palette it follows the document on the idle pass, only while shown.

#include <memory>
#include <vector>

#include "controls/ImageList.h"
#include "controls/ImageListBox.h"
#include "palettes/ChannelListItem.h"
#include "palettes/PaletteBar.h"
#include "platform/command_router.h"

class CChannel;
class CImageDoc;
class CSprite;
class QMenu;
class QToolButton;
enum ChannelOp : int;

class CChannelDlg : public CPaletteBar, public ImageListRowRenderer, public CommandTarget {
public:
    explicit CChannelDlg(QWidget* parent = nullptr);
    ~CChannelDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether the palette window is shown.
    bool IsVisible() const { return isVisible(); }
    // Brings the rows in line with the channel list (rebuilds when the canvas size changed).
    void SyncChannelList();
    void UpdateChannelItem(ChannelListItem* item);
    // Redraws the name part of the row in `textColor`.
    void DrawChannelRowText(ChannelListItem* item, COLORREF textColor);
    // Runs a palette command when its rule allows it; FALSE when it did not run.
    BOOL RunCommand(UINT id);

    // --- Read by tests ----------------------------------------------------------------------
    CImageDoc* Document() const { return m_doc; }
    CImageListBox* List() const { return m_list; }
    const std::vector<std::unique_ptr<ChannelListItem>>& Items() const { return m_items; }
    QToolButton* Button(UINT id) const;
    int ContextRow() const { return m_contextRow; }
    // The context menu while it is open, else null.
    QMenu* OpenContextMenu() const { return m_contextMenu; }

    // ImageListRowRenderer
    void RenderRow(void* rowData, COLORREF textColor) override;

protected:
    BOOL CreateControls() override;

private:
    // Rows.
    void RebuildChannelList(CImageDoc* doc);
    void EmptyList();
    void ComputePreviewExtents();
    void CreateRowRecord(int row, int kind, CChannel* channel);
    int RowOf(const ChannelListItem* item) const;
    ChannelListItem* ItemAt(int row) const;
    ChannelListItem* FindChannelItem(const CChannel* channel) const;
    void RepaintRow(const ChannelListItem* item);

    // Row pictures.
    bool IsShown(const ChannelListItem& item) const;
    void SetShown(ChannelListItem& item, bool shown);
    bool IsThumbnailStale(const ChannelListItem& item) const;
    void DrawEyeCell(ChannelListItem& item);
    void DrawThumbnail(ChannelListItem& item);
    void ReplaceRow(ChannelListItem& item);

    // Input.
    void OnIdleUpdate();
    void OnEyePress(int row);
    void OnEyeRelease(int row);
    void OnRowToggled(int row);
    void OnContextMenu(int row, LPARAM screenPoint);
    void RegisterPaletteCommands();
    void UpdateButtons();
    // The channel a command acts on: the context row's, else the edited one; the context row
    // is used up.
    CChannel* TakeCommandChannel();
    CChannel* TakeContextChannel();
    void CombineWithSelection(ChannelOp op);
    void AfterSelectionCommand();
    void AddNewChannel();
    void ShowProperties(ChannelListItem* item);

    CImageList m_images;
    CImageListBox* m_list = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;
    QMenu* m_contextMenu = nullptr;

    CImageDoc* m_doc = nullptr;
    std::vector<std::unique_ptr<ChannelListItem>> m_items;
    CChannel* m_editedChannel = nullptr;
    CSprite* m_floatingLayer = nullptr;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_previewWidth = 1;
    int m_previewHeight = 1;
    double m_ratio = 1.0;
    bool m_rebuild = false;
    bool m_changed = false;
    int m_contextRow = -1;
    // The eye press being tracked.
    bool m_shownAtPress = false;
    bool m_exclusive = false;
};
