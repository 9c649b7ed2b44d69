/*
 * Fills a list with three colour rows followed by one row for each alpha channel, and turns clicks
 * and commands on those rows into changes to the document. Clicks arrive through OnListMessage;
 * buttons and menu entries go through RunCommand, which asks the command's rule before running it.
 * Both paths end by telling quick paint what is being edited. The document holds the true state:
 * SyncRows and RebuildRows read it back into the row records, and UpdateChannelItem redraws each
 * row from there. m_contextRow links a right click to the command chosen from its menu and is used
 * up by that command.
 */
#include "palettes/ChannelDlg.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/MaskOptionDlgs.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "palettes/preview_checks.h"
#include "palettes/row_images.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/palette_controls.h"
#include "view/ImageObjectView.h"

namespace {
// The columns of a row picture, in pixels. kThumbnailX is also the click boundary in
// OnListMessage: x = 31 still hits the eye, x = 32 selects the row.
constexpr int kEyeX = 0;
constexpr int kThumbnailX = 32;
constexpr int kNameX = kThumbnailX + kPaletteCellSize;
// The three strings have consecutive ids, so CreateRowRecord adds the row's kind: blue (2) loads
// 30251. The colour values of ChannelRowKind must therefore stay 0, 1 and 2.
constexpr UINT IDS_RED = 30249; // "Red", then "Green" and "Blue"

struct PaletteButton {
    UINT id;
    UINT imageCommand; // the command whose picture the button shows
    const char* tooltip;
};
// The first button has its own command because it finds its row differently: IDC_CHANNEL_EDIT uses
// the row pressed in the list, ID_CHANNEL_PROPERTIES the row of the context menu.
const PaletteButton kButtons[] = {
    {IDC_CHANNEL_EDIT, ID_CHANNEL_PROPERTIES, "Channel properties"},
    {IDC_CHANNEL_NEW, ID_CHANNEL_NEW, "Adds new channel"},
    {IDC_CHANNEL_UP, ID_CHANNEL_MOVE_UP, "Moves the selected channel up"},
    {IDC_CHANNEL_DOWN, ID_CHANNEL_MOVE_DOWN, "Moves the selected channel down"},
    {IDC_CHANNEL_DUPLICATE, ID_CHANNEL_DUPLICATE, "Duplicates the selected channel"},
    {IDC_CHANNEL_DELETE, ID_CHANNEL_DELETE, "Deletes the selected channel"},
};

// The name alone marks the quick mask, so renaming a channel can give it that role or take it
// away. ShowProperties handles both cases.
bool IsQuickMask(const CChannel* channel)
{
    return channel->GetName() == kQuickMaskChannelName;
}

// Channels keep their colour as blue, green, red, while RGB() takes red first. Orange, RGB(255,
// 128, 0), is stored as 0, 128, 255; ColourBytes is the inverse.
COLORREF ChannelColour(const CChannel* channel)
{
    const BYTE* bytes = channel->GetColor();
    return RGB(bytes[2], bytes[1], bytes[0]);
}

void ColourBytes(COLORREF colour, BYTE* bytes)
{
    bytes[0] = GetBValue(colour);
    bytes[1] = GetGValue(colour);
    bytes[2] = GetRValue(colour);
}

// Both directions round to the nearest value, so a percentage survives the round trip: 50 becomes
// 12800 / 100 = 128, and 128 becomes 12927 / 255 = 50.
int PercentToByte(int percent) { return (percent * 255 + 50) / 100; }
int ByteToPercent(int opacity) { return (opacity * 100 + 127) / 255; }
} // namespace

// The commands are registered before the list and buttons exist, because CreateControls ends by
// asking their rules in UpdateButtons. Rules must therefore cope with a null m_list and a null
// m_doc.
CChannelDlg::CChannelDlg(QWidget* parent)
    : CDocumentListPalette(DocumentPalette::Channels, parent)
{
    RegisterPaletteCommands();
}

CChannelDlg::~CChannelDlg() = default;

// --- Controls --------------------------------------------------------------------------------

BOOL CChannelDlg::CreateControls()
{
    CreateList(CImageListBox::Kind::Channels);

    auto* buttonRow = new QHBoxLayout;
    for (const PaletteButton& entry : kButtons) {
        QToolButton* button = AddButton(buttonRow, entry.id, entry.imageCommand,
                                        QString::fromUtf8(entry.tooltip));
        // The id is copied into the handler, which runs long after the loop variable is gone.
        connect(button, &QToolButton::clicked, this, [this, id = entry.id] { RunCommand(id); });
    }
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QString::fromUtf8("Channels:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);
    UpdateButtons();
    // Set last: OnIdleUpdate builds rows only once this is true, and building them needs m_list.
    m_initialised = true;
    return TRUE;
}

// Each button takes its state from the update rule registered for its id, the same rule RunCommand
// consults, so the two cannot disagree about the same state.
void CChannelDlg::UpdateButtons()
{
    for (const auto& [id, button] : m_buttons) {
        CCmdUI ui(id);
        CommandTarget::UpdateCommand(&ui);
        button->setEnabled(ui.enabled);
    }
}

// The rule is asked again here because a button shows the state of its last update, and the
// document may have changed since then.
BOOL CChannelDlg::RunCommand(UINT id)
{
    CCmdUI ui(id);
    CommandTarget::UpdateCommand(&ui);
    if (!ui.enabled || !ExecuteCommand(id))
        return FALSE;
    // The command handlers change the document, not the rows. Syncing here shows the result at
    // once instead of on the next idle pass, and the buttons are then judged by the new state.
    if (m_doc && m_list)
        SyncRows();
    UpdateButtons();
    TellQuickPaintOfEditTarget();
    return TRUE;
}

void CChannelDlg::TellQuickPaintOfEditTarget() const
{
    if (m_doc)
        m_doc->TellQuickPaintOfEditTarget();
}

// --- Messages --------------------------------------------------------------------------------

LRESULT CChannelDlg::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam is the row in each message handled here, but lParam varies: the x position for a drag
    // begin or drop, the packed screen point for a right press.
    const int row = static_cast<int>(wParam);
    switch (message) {
    case WM_LIST_DRAG_BEGIN:
        if (lParam < kThumbnailX)
            OnEyePress(row);
        break;
    case WM_LIST_DROP:
        if (lParam < kThumbnailX)
            OnEyeRelease(row);
        else
            OnRowToggled(row);
        break;
    // Rows 0 to 2 are the colour channels, which have no properties and no context menu; row 3 is
    // the first alpha channel.
    case WM_LIST_DBLCLK:
        if (row >= kColourChannelRows)
            ShowProperties(ItemAt(row));
        break;
    case WM_LIST_RBUTTONDOWN:
        if (row >= kColourChannelRows)
            OnContextMenu(row, lParam);
        break;
    // Forgets the row of the right press, so that a later button command falls back to the edited
    // channel.
    case WM_LIST_CONTEXTMENU:
        m_contextRow = -1;
        break;
    default:
        break;
    }
    TellQuickPaintOfEditTarget();
    return 0;
}

// --- Rows ------------------------------------------------------------------------------------

void CChannelDlg::RebuildRows(CImageDoc* doc)
{
    // Must come first: ComputePreviewExtents and CreateRowRecord read m_doc, and
    // RebuildWhenResized has set it to null before calling.
    m_doc = doc;
    PaletteListSyncScope sync;
    EmptyList();
    ComputePreviewExtents(kPaletteCellSize);
    // These pointers may belong to the previous document. They are read afresh once the rows
    // exist, and before UpdateChannelItem compares each alpha row with m_editedChannel.
    m_editedChannel = nullptr;
    m_floatingLayer = nullptr;
    // The colour rows must be added first and in this order, since the row tests elsewhere take
    // any row from kColourChannelRows on as an alpha channel.
    for (int kind : {CHANNEL_ROW_RED, CHANNEL_ROW_GREEN, CHANNEL_ROW_BLUE})
        CreateRowRecord(m_list->AddItem(0, nullptr), kind, nullptr);
    for (CChannel* channel : m_doc->GetAlphaChannels())
        CreateRowRecord(m_list->AddItem(0, nullptr), CHANNEL_ROW_ALPHA, channel);
    m_editedChannel = m_doc->GetEditedChannel();
    m_floatingLayer = m_doc->GetFloatingLayer();
    for (const auto& item : m_items)
        UpdateChannelItem(item.get());
}

// Expects the list row to exist already, added empty by the caller; this makes the matching record
// at the same index. imageIndex is still -1 while the two cells are drawn, and AddRowImage then
// supplies the real index.
void CChannelDlg::CreateRowRecord(int row, int kind, CChannel* channel)
{
    ChannelListItem& item = InsertRecord(row);
    item.doc = m_doc;
    item.channel = channel;
    item.kind = kind;
    item.row = CreateRowImage();
    item.visited = TRUE;
    item.sensitive = TRUE;
    item.name = channel ? channel->GetName() : LoadResString(IDS_RED + static_cast<UINT>(kind));
    DrawEyeCell(item);
    DrawThumbnail(item);
    item.imageIndex = AddRowImage(m_images, item.row);
    // The list keeps the record's address and hands it back to RenderRow. That works because
    // m_items holds each record by unique_ptr, so growing the vector does not move it.
    m_list->SetItem(row, item.imageIndex, &item);
}

// Colour rows hold a null channel, so the test of the kind keeps a null argument from matching one
// of them.
ChannelListItem* CChannelDlg::FindChannelItem(const CChannel* channel) const
{
    for (const auto& item : m_items)
        if (item->kind == CHANNEL_ROW_ALPHA && item->channel == channel)
            return item.get();
    return nullptr;
}

void CChannelDlg::UpdateChannelItem(ChannelListItem* item)
{
    if (!item || !m_doc)
        return;
    // An alpha row is selected when its channel is the edited one, a colour row when the document
    // marks that colour active. Red and blue can thus be selected together.
    const bool active = item->kind == CHANNEL_ROW_ALPHA ? item->channel == m_editedChannel
                                                        : m_doc->GetChannelActive(item->kind) != 0;
    const int row = RowOf(item);
    if (m_list->GetSel(row) != active)
        m_list->SetSel(row, active);
    if (item->channel)
        item->name = item->channel->GetName();
    // The eye is redrawn every time because the record does not note which state was last drawn;
    // the thumbnail has a validity flag to go by.
    DrawEyeCell(*item);
    if (IsThumbnailStale(*item))
        DrawThumbnail(*item);
    RepaintRow(item);
}

void CChannelDlg::SyncRows()
{
    if (!m_doc || !m_list)
        return;
    PaletteListSyncScope sync;
    // A new canvas size changes the scale of the thumbnails, so matching rows one by one would not
    // be enough.
    if (RebuildWhenResized())
        return;
    // The alpha rows follow the colour rows, in the document's order.
    const std::vector<CChannel*>& channels = m_doc->GetAlphaChannels();
    MatchRows(
        static_cast<int>(channels.size()), [&](int i) { return channels[static_cast<size_t>(i)]; },
        kColourChannelRows, [this](const CChannel* channel) { return FindChannelItem(channel); },
        [&](int i) {
            // The first alpha channel belongs in row 3, the second in row 4. The limit keeps the
            // position within the list: with only the colour rows present, i = 1 gives min(4, 3) =
            // 3.
            const int row = std::min(kColourChannelRows + i, static_cast<int>(m_items.size()));
            CreateRowRecord(m_list->InsertItem(row, 0, nullptr), CHANNEL_ROW_ALPHA,
                            channels[static_cast<size_t>(i)]);
        });
    // Read again before the rows are updated, since a command or click may just have switched the
    // edited channel.
    m_editedChannel = m_doc->GetEditedChannel();
    m_floatingLayer = m_doc->GetFloatingLayer();
    for (const auto& item : m_items)
        UpdateChannelItem(item.get());
}

// --- Row pictures ----------------------------------------------------------------------------

bool CChannelDlg::IsShown(const ChannelListItem& item) const
{
    if (item.kind != CHANNEL_ROW_ALPHA)
        return item.doc && item.doc->GetChannelFlag(item.kind) != 0;
    // The visibility of an alpha channel is stored in its mask image; a channel without one counts
    // as hidden.
    const CDibImage* mask = item.channel->GetImage();
    return mask && mask->IsVisible();
}

void CChannelDlg::SetShown(ChannelListItem& item, bool shown)
{
    if (item.kind != CHANNEL_ROW_ALPHA) {
        item.doc->SetChannelFlag(item.kind, shown ? 1 : 0);
    } else if (CDibImage* mask = item.channel->GetImage()) {
        mask->SetVisible(shown);
    }
    // Updates the picture only. The caller must still call RepaintRow to bring it to the screen.
    DrawEyeCell(item);
}

// A thumbnail is stale when it was never drawn or when the source's own cached preview is no
// longer valid: the document's for a colour row, the mask's for an alpha row.
bool CChannelDlg::IsThumbnailStale(const ChannelListItem& item) const
{
    if (item.thumbnail.isNull())
        return true;
    if (item.kind != CHANNEL_ROW_ALPHA)
        return !m_doc->IsChannelThumbnailValid(item.kind);
    const CDibImage* mask = item.channel->GetImage();
    return !mask || !mask->m_bPreviewCacheValid;
}

void CChannelDlg::DrawEyeCell(ChannelListItem& item)
{
    CopyBitmapInto(item.row, SharedRowIcon(IsShown(item) ? ROW_ICON_EYE : ROW_ICON_FRAME), kEyeX,
                   0, 32, 32);
    ReplaceRow(item);
}

void CChannelDlg::DrawThumbnail(ChannelListItem& item)
{
    if (item.thumbnail.isNull())
        item.thumbnail = QImage(32, 32, QImage::Format_RGB32);
    CDibImage* preview = nullptr;
    // Stays -1 for alpha rows. Colour rows pass a byte position instead: red (kind 0) gives 2,
    // green 1 and blue 0.
    int channelIndex = -1;
    if (item.kind == CHANNEL_ROW_ALPHA) {
        const CDibImage* mask = item.channel->GetImage();
        // The mask is scaled by the canvas ratio. At least one pixel is kept, so a very narrow or
        // missing mask still asks for a valid size.
        item.thumbnailWidth = std::max(static_cast<int>((mask ? mask->GetWidth() : 0) * m_ratio), 1);
        item.thumbnailHeight = std::max(static_cast<int>((mask ? mask->GetHeight() : 0) * m_ratio), 1);
        preview = item.channel->GetThumbnail(item.thumbnailWidth, item.thumbnailHeight);
    } else {
        item.thumbnailWidth = m_previewWidth;
        item.thumbnailHeight = m_previewHeight;
        preview = m_doc->GetChannelComposite(item.kind, m_previewWidth, m_previewHeight);
        // The byte of the colour in the stored pixels.
        channelIndex = 2 - item.kind;
    }
    // The composed picture is owned here and freed on return, after it has been copied into the
    // cell; the preview it is made from is not deleted here.
    std::unique_ptr<CDibImage> composed(
        preview ? RenderPreviewOverChecks(preview, m_previewWidth, m_previewHeight, 0, 0,
                                          channelIndex, TRUE)
                : nullptr);
    DrawImageCentered(item.thumbnail, composed.get(), 32, 32);
    CopyBitmapInto(item.row, item.thumbnail, kThumbnailX, 0, 32, 32);
    ReplaceRow(item);
}

void CChannelDlg::DrawChannelRowText(ChannelListItem* item, COLORREF textColor)
{
    if (!item)
        return;
    DrawRowLabel(item->row, kNameX, false, item->name, textColor);
    ReplaceRow(*item);
}

// The cast is valid because CreateRowRecord gives the list nothing but ChannelListItem addresses
// as row data.
void CChannelDlg::RenderRow(void* rowData, COLORREF textColor)
{
    DrawChannelRowText(static_cast<ChannelListItem*>(rowData), textColor);
}

// --- Eyes and selection ----------------------------------------------------------------------

void CChannelDlg::OnEyePress(int row)
{
    ChannelListItem* item = ItemAt(row);
    if (!item || !m_doc)
        return;
    // Both values are kept for OnEyeRelease, which needs to know what the press changed and
    // whether Shift was down at that time.
    m_shownAtPress = IsShown(*item);
    m_exclusive = m_list->m_wShiftState != 0;
    if (!m_exclusive) {
        SetShown(*item, !m_shownAtPress);
        RepaintRow(item);
        return;
    }
    // Shift: this channel alone, or every channel again when it was already alone.
    bool othersShown = false;
    // With all channels shown, Shift on red finds others visible and leaves red alone. A second
    // Shift press finds none and shows every channel again.
    for (const auto& each : m_items)
        othersShown |= each.get() != item && IsShown(*each);
    for (const auto& each : m_items)
        if (each->kind != CHANNEL_ROW_ALPHA)
            each->doc->SetChannelFlag(each->kind, !othersShown || each.get() == item);
        else if (CDibImage* mask = each->channel->GetImage())
            mask->SetVisible(!othersShown || each.get() == item);
    for (const auto& each : m_items) {
        DrawEyeCell(*each);
        RepaintRow(each.get());
    }
}

void CChannelDlg::OnEyeRelease(int row)
{
    ChannelListItem* item = ItemAt(row);
    if (!item || !m_doc)
        return;
    // Nothing to redraw when the press had no effect, as on an alpha channel without a mask, which
    // stays hidden.
    if (!m_exclusive && IsShown(*item) == m_shownAtPress)
        return;
    m_doc->InvalidateImageAreas(RECT{0, 0, m_doc->GetWidth(), m_doc->GetHeight()});
    // A Shift press may have changed every eye, so all rows are brought in line, not just this
    // one.
    if (m_exclusive)
        SyncRows();
    m_exclusive = false;
    RepaintRow(item);
}

void CChannelDlg::OnRowToggled(int row)
{
    ChannelListItem* item = ItemAt(row);
    if (!item || !m_doc)
        return;
    const bool selected = !m_list->GetSel(row);
    m_list->SetSel(row, selected);
    // While the palette itself is syncing its rows, a selection change must not be written back to
    // the document it came from.
    if (g_nPaletteListSync != 0)
        return;
    if (item->kind == CHANNEL_ROW_ALPHA) {
        if (selected)
            m_doc->SetEditedChannel(item->channel);
        else
            m_doc->EndChannelEditing();
    } else {
        m_doc->SetChannelActive(item->kind, selected ? 1 : 0);
    }
    m_doc->NotifyPalettes();
    // Choosing another alpha channel leaves the old row selected in the list; this sync deselects
    // it, because its channel is no longer the edited one.
    SyncRows();
}

// --- Commands --------------------------------------------------------------------------------

void CChannelDlg::OnContextMenu(int row, LPARAM screenPoint)
{
    const auto& popups = LoadMenuResource(IDR_CHANNEL_POPUP_MENU);
    if (!m_doc || popups.empty())
        return;
    // Set before the entries are made, since their update rules look at this row.
    m_contextRow = row;
    QMenu menu(this);
    for (const MenuItem& entry : popups.front().items) {
        if (entry.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(entry.text));
        CCmdUI ui(entry.id);
        CommandTarget::UpdateCommand(&ui);
        // An entry without a registered handler is greyed even if its rule would allow it.
        action->setEnabled(ui.enabled && HasCommandHandler(entry.id));
        connect(action, &QAction::triggered, this, [this, id = entry.id] { RunCommand(id); });
    }
    m_contextMenu = &menu;
    // exec returns only after the menu has closed, and a chosen action runs before that. The
    // context row must stay set until then, or the command would lose its target.
    menu.exec(ScreenPoint(screenPoint));
    m_contextMenu = nullptr;
    // The menu took the button's release: nothing else forgets the row.
    m_contextRow = -1;
}

// Returns null for an unset row (-1) and for a colour row, which has no channel. The row is
// cleared first, so it serves one command only.
CChannel* CChannelDlg::TakeContextChannel()
{
    ChannelListItem* item = ItemAt(m_contextRow);
    m_contextRow = -1;
    return item ? item->channel : nullptr;
}

CChannel* CChannelDlg::TakeCommandChannel()
{
    if (m_contextRow >= 0)
        return TakeContextChannel();
    return m_doc ? m_doc->GetEditedChannel() : nullptr;
}

void CChannelDlg::RegisterPaletteCommands()
{
    // Follows the same choice as TakeCommandChannel but leaves m_contextRow alone, because it runs
    // for several entries before any command is chosen.
    const auto hasChannel = [this](CCmdUI* ui) {
        ui->Enable(m_doc && (m_contextRow >= 0 ? ItemAt(m_contextRow) != nullptr
                                               : m_doc->GetEditedChannel() != nullptr));
    };
    OnCommand(ID_CHANNEL_DELETE, [this] {
        if (CChannel* channel = TakeCommandChannel()) {
            // The quick mask leaves by its own route, not by the plain delete used for other alpha
            // channels.
            if (IsQuickMask(channel))
                m_doc->DisableQuickMask(channel);
            else
                m_doc->DeleteChannel(channel);
        }
    });
    OnCommand(ID_CHANNEL_MOVE_UP, [this] {
        if (CChannel* channel = TakeCommandChannel())
            m_doc->RaiseChannel(channel);
    });
    OnCommand(ID_CHANNEL_MOVE_DOWN, [this] {
        if (CChannel* channel = TakeCommandChannel())
            m_doc->LowerChannel(channel);
    });
    // Enabled like Delete: a duplicate needs a document and a channel.
    OnCommand(ID_CHANNEL_DUPLICATE, [this] {
        if (CChannel* channel = TakeCommandChannel())
            if (CChannel* copy = channel->Duplicate())
                m_doc->AddChannel(copy);
    });
    for (UINT id : {ID_CHANNEL_DELETE, ID_CHANNEL_MOVE_UP, ID_CHANNEL_MOVE_DOWN,
                    ID_CHANNEL_DUPLICATE})
        OnUpdateCommand(id, hasChannel);

    // The context menu's "New..." is the add button's dialog.
    for (UINT id : {IDC_CHANNEL_NEW, ID_CHANNEL_NEW}) {
        OnCommand(id, [this] {
            // A new channel does not depend on a row, so the context row is dropped before the
            // dialog opens and cannot steer a later command.
            m_contextRow = -1;
            AddNewChannel();
        });
        OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(m_doc != nullptr); });
    }

    OnCommand(ID_CHANNEL_REPLACE_SELECTION, [this] {
        // The selection commands act on the context row alone and, unlike Delete or Duplicate, do
        // not fall back to the edited channel.
        CChannel* channel = TakeContextChannel();
        if (!channel || !m_doc->GetSelection())
            return;
        channel->LoadInto(m_doc->GetSelection(), TRUE);
        AfterSelectionCommand();
    });
    OnCommand(ID_CHANNEL_ADD_TO_SELECTION, [this] { CombineWithSelection(CHANNEL_OP_ADD); });
    OnCommand(ID_CHANNEL_SUBTRACT_FROM_SELECTION,
              [this] { CombineWithSelection(CHANNEL_OP_SUBTRACT); });
    OnCommand(ID_CHANNEL_INTERSECT_WITH_SELECTION,
              [this] { CombineWithSelection(CHANNEL_OP_INTERSECT); });

    OnCommand(ID_CHANNEL_PROPERTIES, [this] {
        // The record is fetched before the row is cleared, and the clearing comes before the modal
        // dialog. The record is needed, not just the channel, because its name is updated too.
        ChannelListItem* item = ItemAt(m_contextRow);
        m_contextRow = -1;
        ShowProperties(item);
    });
    OnUpdateCommand(ID_CHANNEL_PROPERTIES, [this](CCmdUI* ui) {
        const ChannelListItem* item = ItemAt(m_contextRow);
        ui->Enable(item && item->kind == CHANNEL_ROW_ALPHA);
    });
    OnCommand(IDC_CHANNEL_EDIT, [this] { ShowProperties(ItemAt(m_list->m_nPressedItem)); });
    OnUpdateCommand(IDC_CHANNEL_EDIT, [this](CCmdUI* ui) {
        // This rule can be asked before CreateControls has made the list. Without a list the
        // command stays disabled, so RunCommand never reaches the handler above, which reads
        // m_list directly.
        const ChannelListItem* item = m_list ? ItemAt(m_list->m_nPressedItem) : nullptr;
        ui->Enable(item && item->kind == CHANNEL_ROW_ALPHA);
    });
}

void CChannelDlg::CombineWithSelection(ChannelOp op)
{
    // Taken before the other checks, so the context row is used up even when there is no selection
    // to combine with.
    CChannel* channel = TakeContextChannel();
    CChannel* selection = m_doc ? m_doc->GetSelection() : nullptr;
    if (!channel || !selection)
        return;
    // The combination is worked out in a temporary copy, and the selection changes only in the
    // final LoadInto. If no copy can be made, the selection stays as it was.
    std::unique_ptr<CChannel> copy(selection->Duplicate());
    if (!copy)
        return;
    channel->CombineInto(copy.get(), op, 0, 0);
    copy->LoadInto(selection, TRUE);
    AfterSelectionCommand();
}

void CChannelDlg::AfterSelectionCommand()
{
    m_doc->RefreshViews(FALSE);
    // The cast gives null when the document has no view or one of another type; the outline is
    // then left alone.
    if (auto* view = dynamic_cast<CImageObjectView*>(m_doc->GetImageView()))
        view->RefreshSelectionOutline();
}

void CChannelDlg::AddNewChannel()
{
    CChannelOption dlg; // the shared defaults of new channels
    dlg.m_strName = "Alpha Channel";
    // m_doc is tested after the dialog because the document can close while it is open, which sets
    // m_doc to null.
    if (dlg.DoModal() != IDOK || !m_doc)
        return;
    BYTE colour[3];
    ColourBytes(dlg.m_crColor, colour);
    CChannel* channel =
        CChannel::NewChannel(m_doc->GetWidth(), m_doc->GetHeight(), dlg.m_strName.c_str(),
                             PercentToByte(dlg.m_nOpacity), colour, m_doc);
    if (!channel)
        return;
    channel->GetImage()->SetVisible(TRUE);
    m_doc->AddChannel(channel);
    // The user may have typed the quick mask's name, in which case the document's overlay takes
    // the chosen opacity, as a percentage, and colour.
    if (IsQuickMask(channel))
        m_doc->SetChannelOverlay(dlg.m_nOpacity, dlg.m_crColor);
    // Asks for a full rebuild on the next idle pass that finds the palette shown.
    m_rebuild = true;
}

void CChannelDlg::ShowProperties(ChannelListItem* item)
{
    // Callers pass the result of ItemAt unchecked, so a missing row and a colour row both end
    // here.
    if (!item || item->kind != CHANNEL_ROW_ALPHA)
        return;
    CChannel* channel = item->channel;
    // Noted before the dialog's name is applied, since afterwards the old role could no longer be
    // told from the name.
    const bool wasQuickMask = m_doc && IsQuickMask(channel);
    CChannelOption dlg;
    dlg.m_strName = channel->GetName();
    dlg.m_nOpacity = ByteToPercent(channel->GetOpacity());
    dlg.m_crColor = ChannelColour(channel);
    if (dlg.DoModal() != IDOK)
        return;
    BYTE colour[3];
    ColourBytes(dlg.m_crColor, colour);
    channel->SetOpacityPercent(dlg.m_nOpacity);
    channel->SetColor(colour);
    channel->SetName(dlg.m_strName.c_str());
    item->name = channel->GetName();
    // A hidden mask does not show in the image, so only a visible one needs its area redrawn.
    if (CDibImage* mask = channel->GetImage(); mask && mask->IsVisible())
        mask->InvalidateRect(0, 0, mask->GetWidth(), mask->GetHeight());
    if (m_doc) {
        // A channel that now has the quick mask's name updates the overlay; one that had the name
        // and lost it switches the flag off. Other channels leave both alone.
        if (IsQuickMask(channel))
            m_doc->SetChannelOverlay(dlg.m_nOpacity, dlg.m_crColor);
        else if (wasQuickMask)
            m_doc->SetQuickMaskFlag(FALSE);
    }
    RepaintRow(item);
}
