/*
 * Shows a document's layers as rows and passes clicks, and the controls above the list, on to the
 * layers. A row is a LayerListItem holding a copy of the layer's state and a picture made of
 * 32-pixel cells. RebuildRows makes the rows; SyncRows compares the copies with the layers and
 * redraws what differs, so input handlers change the layer first and the row follows. Drawing goes
 * into the row's picture, which ReplaceRow then hands to the image list. m_opacityGuard keeps the
 * opacity field and the layer from answering each other.
 */
#include "palettes/LayerDlg.h"

#include <algorithm>

#include <utility>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/settings/profile.h"
#include "controls/SeparatorComboBox.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "controls/mode_combo.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "palettes/LayerButtonRules.h"
#include "palettes/preview_checks.h"
#include "palettes/row_images.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/palette_controls.h"

namespace {
// Left edges of the row's cells, used both for drawing and for telling what was clicked: x 70 is
// the layer's thumbnail, x 100 the mask's.
constexpr int kEyeX = 0;
constexpr int kLinkX = 32;
constexpr int kThumbnailX = 64;
constexpr int kMaskX = 96;

std::string RowName(const CSprite* layer)
{
    std::string name = layer->GetName();
    if (name.size() > kLayerRowNameLength)
        name.resize(kLayerRowNameLength);
    return name;
}

void FrameRect(QImage& row, int x, int inset, COLORREF color)
{
    QPainter painter(&row);
    painter.setPen(QColor(ToQRgb(color)));
    // A one-pixel outline covers one pixel more than the rectangle's width, so 31 frames the
    // 32-pixel cell edge to edge. Inset 1 gives 29, a 30-pixel frame just inside the outer one.
    painter.drawRect(QRect(x + inset, inset, 31 - 2 * inset, 31 - 2 * inset));
}
} // namespace

CLayerDlg::CLayerDlg(QWidget* parent) : CDocumentListPalette(DocumentPalette::Layers, parent) {}

CLayerDlg::~CLayerDlg() = default;

// --- Controls --------------------------------------------------------------------------------

BOOL CLayerDlg::CreateControls()
{
    m_mode = new CSeparatorComboBox(this);
    SetDlgCtrlID(m_mode, IDC_LAYER_MODE);
    m_mode->setToolTip(QString::fromStdString(LoadResString(IDC_LAYER_MODE)));
    mode_combo_fill_layer_modes(*m_mode);
    mode_combo_select_layer_mode(*m_mode, 0);

    m_opacity = new wcSliderButton(this);
    SetDlgCtrlID(m_opacity, IDC_LAYER_OPACITY);
    m_opacity->setToolTip(QString::fromUtf8("Layer overlay opacity"));
    m_opacity->SetRange(0, 100);
    m_opacity->SetPos(100);

    m_lockTransparency = new QCheckBox(QString::fromUtf8("Lock transparency"), this);
    SetDlgCtrlID(m_lockTransparency, IDC_LAYER_LOCK_TRANSPARENCY);
    m_lockTransparency->setToolTip(
        QString::fromStdString(LoadResString(IDC_LAYER_LOCK_TRANSPARENCY)));
    m_lockPosition = new QCheckBox(this);
    SetDlgCtrlID(m_lockPosition, IDC_LAYER_LOCK_POSITION);
    m_lockPosition->setIcon(QIcon(QPixmap::fromImage(SharedRowIcon(ROW_ICON_PADLOCK).copy(8, 6, 17, 21))));
    m_lockPosition->setToolTip(QString::fromStdString(LoadResString(IDC_LAYER_LOCK_POSITION)));

    CreateList(CImageListBox::Kind::Layers);
    m_list->setToolTip(QString::fromStdString(LoadResString(IDC_PALETTE_LIST)));

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QString::fromUtf8("Mode:"), this));
    modeRow->addWidget(m_mode, 1);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QString::fromUtf8("Opacity:"), this));
    opacityRow->addWidget(m_opacity, 1);
    auto* lockRow = new QHBoxLayout;
    lockRow->addWidget(m_lockTransparency);
    lockRow->addWidget(m_lockPosition);
    lockRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    for (auto [id, command] : {std::pair{IDC_LAYER_NEW, ID_LAYER_NEW},
                               std::pair{IDC_LAYER_UP, ID_LAYER_MOVE_UP},
                               std::pair{IDC_LAYER_DOWN, ID_LAYER_MOVE_DOWN},
                               std::pair{IDC_LAYER_DUPLICATE, ID_LAYER_DUPLICATE},
                               std::pair{IDC_LAYER_GLUE, ID_LAYER_ANCHOR},
                               std::pair{IDC_LAYER_DELETE, ID_LAYER_DELETE}}) {
        QToolButton* button =
            AddButton(buttonRow, id, command, QString::fromStdString(LoadResString(id)));
        connect(button, &QToolButton::clicked, this, [this, command] { PostLayerCommand(command); });
    }
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(modeRow);
    layout->addLayout(opacityRow);
    layout->addLayout(lockRow);
    layout->addWidget(new QLabel(QString::fromUtf8("Layers:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);

    // activated and clicked come from the user alone, while textChanged also fires when the code
    // sets the field; that is why the opacity handler needs m_opacityGuard and the others do not.
    connect(m_mode, &QComboBox::activated, this, [this] { OnModeChosen(); });
    connect(m_lockTransparency, &QCheckBox::clicked, this, [this] { OnTransparencyLock(); });
    connect(m_lockPosition, &QCheckBox::clicked, this, [this] { OnPositionLock(); });
    connect(m_opacity, &QLineEdit::textChanged, this, [this] { OnOpacityText(); });
    connect(m_opacity, &QLineEdit::editingFinished, this, [this] { CommitTypedOpacity(); });
    connect(m_opacity, &wcSliderButton::sliderMessage, this,
            [this](UINT message, int, int) { OnSliderMessage(message); });
    UpdateButtons();
    m_initialised = true;
    return TRUE;
}

void CLayerDlg::UpdateButtons()
{
    const LayerButtonStates states = GetLayerButtonStates(m_doc);
    Button(IDC_LAYER_NEW)->setEnabled(states.newLayer);
    Button(IDC_LAYER_DELETE)->setEnabled(states.deleteLayer);
    Button(IDC_LAYER_UP)->setEnabled(states.up);
    Button(IDC_LAYER_DOWN)->setEnabled(states.down);
    Button(IDC_LAYER_DUPLICATE)->setEnabled(states.duplicate);
    Button(IDC_LAYER_GLUE)->setEnabled(states.glue);
}

void CLayerDlg::PostLayerCommand(UINT command)
{
    if (!m_doc || !m_doc->IsImageMode())
        return;
    // Posted rather than sent, so the button's click handler has returned before the view runs the
    // command.
    if (HWND view = m_doc->GetImageView())
        PostMessage(view, WM_COMMAND, command);
}

// --- Messages --------------------------------------------------------------------------------

LRESULT CLayerDlg::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LIST_ZONE_CLICK:
        OnZoneClick(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case WM_LIST_DBLCLK:
        if (m_doc)
            if (HWND view = m_doc->GetImageView())
                SendMessage(view, WM_COMMAND, ID_LAYER_RENAME);
        break;
    case WM_LIST_CONTEXTMENU:
        PopupViewMenu(IDR_LAYER_POPUP_MENU, lParam);
        break;
    default:
        break;
    }
    // A click may have chosen another layer, or its mask, as what painting goes into.
    if (m_doc)
        m_doc->TellQuickPaintOfEditTarget();
    return 0;
}

// --- Rows ------------------------------------------------------------------------------------

void CLayerDlg::RebuildRows(CImageDoc* doc)
{
    // m_doc and the preview extents must be in place before the loop, because CreateRowRecord
    // copies m_doc and scales the thumbnails by m_ratio.
    m_doc = doc;
    PaletteListSyncScope sync;
    EmptyList();
    ComputePreviewExtents(kPaletteCellSize);
    // Pointers kept from an earlier document are dropped while the rows are made; the new ones are
    // read once the rows exist.
    m_activeLayer = m_floatingLayer = nullptr;
    m_editedChannel = nullptr;
    const CSpriteList& layers = m_doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        CreateRowRecord(m_list->AddItem(0, nullptr), layers.GetAt(i));
    m_activeLayer = m_doc->GetActiveLayer();
    m_floatingLayer = m_doc->GetFloatingLayer();
    m_editedChannel = m_doc->GetEditedChannel();
    SelectActiveLayerRow();
}

// Fills a list row that already exists: copies the layer's state, draws the cells, then ties the
// finished picture and the record to the row. The list keeps a raw pointer to the record, which
// survives reordering because MatchRows moves the owning pointers, not the records.
void CLayerDlg::CreateRowRecord(int row, CSprite* layer)
{
    LayerListItem& item = InsertRecord(row);
    item.doc = m_doc;
    item.layer = layer;
    item.row = CreateRowImage();
    item.hasMask = layer->GetLayerMask() != nullptr;
    item.applyMask = layer->IsMaskEnabled();
    item.editMask = layer->IsMaskEdited();
    item.showMask = layer->IsMaskShown();
    // MatchRows creates rows while it marks the kept ones; a new row not marked as visited would
    // be deleted again in its next pass.
    item.visited = TRUE;
    item.visible = layer->IsVisible();
    item.sensitive = 1;
    item.name = RowName(layer);
    item.activePreview = item.hasMask && item.editMask ? LAYER_PREVIEW_MASK : LAYER_PREVIEW_LAYER;
    DrawEyeCell(item);
    DrawLinkCell(item);
    DrawThumbnail(item, LAYER_PREVIEW_LAYER);
    if (item.hasMask)
        DrawThumbnail(item, LAYER_PREVIEW_MASK);
    item.imageIndex = AddRowImage(m_images, item.row);
    m_list->SetItem(row, item.imageIndex, &item);
}

// Compares pointers without following them, so the search works while rows of layers that have
// left the document are still held. Null when no row matches.
LayerListItem* CLayerDlg::FindLayerItem(const CSprite* layer) const
{
    for (const auto& item : m_items)
        if (item->layer == layer)
            return item.get();
    return nullptr;
}

bool CLayerDlg::IsRowSelected(const LayerListItem* item) const
{
    const int row = RowOf(item);
    return row >= 0 && m_list->GetCurSel() == row;
}

void CLayerDlg::SelectActiveLayerRow()
{
    const int row = RowOf(FindLayerItem(m_activeLayer));
    // While a channel is edited no layer row is selected. The frame colours depend on the
    // selection, so the rows that lose it need redrawing as much as the one that gains it.
    if (row < 0 || m_list->GetCurSel() != row) {
        m_list->SetCurSel(m_editedChannel ? -1 : row);
        for (const auto& item : m_items)
            DrawFrames(*item);
    }
    // The same row may hold other values now (a merge, an undo) or another layer; a drag of
    // the opacity slider gives its value when it ends.
    if (row >= 0 && !m_editedChannel && !m_opacityGuard)
        ShowLayerProperties(m_activeLayer);
}

void CLayerDlg::ShowLayerProperties(CSprite* layer)
{
    // Typing begun on another layer is finished before the field takes this layer's value. It has
    // to come before the guard is raised, because CommitTypedOpacity lowers the guard after
    // writing.
    if (layer != m_typedLayer)
        CommitTypedOpacity();
    // The earlier value is put back at the end rather than false, so a call made while the guard
    // is already up does not lower it.
    const bool guard = m_opacityGuard;
    m_opacityGuard = true;
    m_lockTransparency->setChecked(layer->GetLockTransparency() != FALSE);
    m_lockPosition->setChecked(layer->IsPositionLocked() != FALSE);
    mode_combo_select_layer_mode(*m_mode, layer->GetBlendMode());
    m_opacity->SetPos(layer->GetOpacity());
    m_opacityGuard = guard;
}

void CLayerDlg::UpdateLayerItem(LayerListItem* item)
{
    if (!item || !m_doc)
        return;
    CSprite* layer = item->layer;
    CSprite* floating = m_doc->GetFloatingLayer();
    // While a layer floats, its row is the only usable one.
    item->sensitive = !floating || layer == floating;
    const int row = RowOf(item);
    if (m_doc->GetEditedChannel()) {
        if (m_list->GetCurSel() == row)
            m_list->SetCurSel(-1);
    } else if (layer == m_doc->GetActiveLayer() && m_list->GetCurSel() != row) {
        m_list->SetCurSel(row);
        ShowLayerProperties(layer);
    }
    item->name = RowName(layer);
    if (layer->IsVisible() != item->visible) {
        item->visible = !item->visible;
        DrawEyeCell(*item);
    }
    bool redrawMask = false;
    const BOOL hasMask = layer->GetLayerMask() != nullptr;
    if (item->hasMask && !hasMask) {
        item->hasMask = FALSE;
        item->activePreview = LAYER_PREVIEW_LAYER;
        // The mask cell goes back to the key colour.
        FillBitmapRect(item->row, kRowKeyColor, kMaskX, 0, 32, 32);
    } else if (!item->hasMask && hasMask) {
        item->hasMask = TRUE;
        item->activePreview = LAYER_PREVIEW_MASK;
        redrawMask = true;
    }
    const CDibImage* image = layer->GetImage();
    if (!image || !image->m_bPreviewCacheValid)
        DrawThumbnail(*item, layer == floating ? LAYER_PREVIEW_FLOATING : LAYER_PREVIEW_LAYER);
    if (item->hasMask) {
        const CDibImage* mask = layer->GetLayerMask()->GetImage();
        // Compared before the copies are refreshed below. Both flags show in the mask cell's inner
        // frame, so a change needs a redraw even when the mask's pixels are the same.
        if (!mask || !mask->m_bPreviewCacheValid || item->applyMask != layer->IsMaskEnabled() ||
            item->showMask != layer->IsMaskShown())
            redrawMask = true;
        item->applyMask = layer->IsMaskEnabled();
        item->showMask = layer->IsMaskShown();
        if (item->editMask != layer->IsMaskEdited()) {
            item->editMask = layer->IsMaskEdited();
            item->activePreview = item->editMask ? LAYER_PREVIEW_MASK : LAYER_PREVIEW_LAYER;
            DrawFrames(*item);
        }
    }
    if (redrawMask)
        DrawThumbnail(*item, LAYER_PREVIEW_MASK);
    RepaintRow(item);
}

void CLayerDlg::SyncRows()
{
    if (!m_doc || !m_list)
        return;
    PaletteListSyncScope sync;
    if (RebuildWhenResized())
        return;
    const CSpriteList& layers = m_doc->GetLayerList();
    // A new layer's row starts at the top; the rows are then put in the stack's order.
    MatchRows(
        layers.GetCount(), [&](int i) { return layers.GetAt(i); }, 0,
        [this](const CSprite* layer) { return FindLayerItem(layer); },
        [&](int i) { CreateRowRecord(m_list->InsertItem(0, 0, nullptr), layers.GetAt(i)); });
    // Read before the rows are updated: DrawFrames compares with m_floatingLayer, and
    // SelectActiveLayerRow works from the other two.
    m_activeLayer = m_doc->GetActiveLayer();
    m_editedChannel = m_doc->GetEditedChannel();
    m_floatingLayer = m_doc->GetFloatingLayer();
    for (const auto& item : m_items)
        UpdateLayerItem(item.get());
    SelectActiveLayerRow();
}

void CLayerDlg::InvalidateLayerImages(CImageDoc* doc)
{
    if (!doc)
        return;
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (CDibImage* image = layers.GetAt(i)->GetImage())
            image->NotifyChanged();
}

// --- Row pictures ----------------------------------------------------------------------------

void CLayerDlg::DrawEyeCell(LayerListItem& item)
{
    // Draws from the record's copy, so item.visible must be set before the call. DrawLinkCell asks
    // the layer itself.
    CopyBitmapInto(item.row, SharedRowIcon(item.visible ? ROW_ICON_EYE : ROW_ICON_FRAME), kEyeX, 0,
                   32, 32);
    ReplaceRow(item);
}

void CLayerDlg::DrawLinkCell(LayerListItem& item)
{
    CopyBitmapInto(item.row, SharedRowIcon(item.layer->IsLinked() ? ROW_ICON_LINK : ROW_ICON_FRAME),
                   kLinkX, 0, 32, 32);
    ReplaceRow(item);
}

// Renders the thumbnail when there is no image, its preview cache is invalid or none was made yet;
// otherwise the kept one is reused. Copying it covers the whole cell, so the frame is drawn
// afterwards.
void CLayerDlg::DrawThumbnail(LayerListItem& item, int which)
{
    CSprite* layer = item.layer;
    const bool mask = which == LAYER_PREVIEW_MASK;
    if (mask && !layer->GetLayerMask())
        return;
    const CDibImage* image = mask ? layer->GetLayerMask()->GetImage() : layer->GetImage();
    QImage& thumbnail = mask ? item.maskThumbnail : item.layerThumbnail;
    if (!image || !image->m_bPreviewCacheValid || thumbnail.isNull()) {
        if (thumbnail.isNull())
            thumbnail = QImage(32, 32, QImage::Format_RGB32);
        const int width = image ? image->GetWidth() : layer->GetWidth();
        const int height = image ? image->GetHeight() : layer->GetHeight();
        // Size and offset are scaled by the same ratio, so the layer keeps its place on the canvas
        // in miniature. With m_ratio 0.125 a 200 by 6 layer at x 80 becomes 25 by 1 at x 10;
        // without the lower bound its height would be 0.
        item.thumbnailWidth = std::max(static_cast<int>(width * m_ratio), 1);
        item.thumbnailHeight = std::max(static_cast<int>(height * m_ratio), 1);
        int x = 0, y = 0;
        if (image)
            image->GetOffset(x, y);
        CDibImage* preview = mask ? layer->GetMaskPreview(item.thumbnailWidth, item.thumbnailHeight)
                                  : layer->GetPreview(item.thumbnailWidth, item.thumbnailHeight);
        // The composed picture is owned here and freed at the end of the block; the preview it is
        // made from is not freed here.
        std::unique_ptr<CDibImage> composed(
            preview ? RenderPreviewOverChecks(preview, m_previewWidth, m_previewHeight,
                                              static_cast<int>(x * m_ratio),
                                              static_cast<int>(y * m_ratio), -1, TRUE)
                    : nullptr);
        DrawImageCentered(thumbnail, composed.get(), 32, 32);
    }
    CopyBitmapInto(item.row, thumbnail, mask ? kMaskX : kThumbnailX, 0, 32, 32);
    DrawCellFrame(item, which);
    ReplaceRow(item);
}

void CLayerDlg::DrawFrames(LayerListItem& item)
{
    DrawCellFrame(item, item.layer == m_floatingLayer ? LAYER_PREVIEW_FLOATING : LAYER_PREVIEW_LAYER);
    if (item.hasMask)
        DrawCellFrame(item, LAYER_PREVIEW_MASK);
    ReplaceRow(item);
}

void CLayerDlg::DrawCellFrame(LayerListItem& item, int which)
{
    const bool active = which == item.activePreview ||
                        (which == LAYER_PREVIEW_FLOATING && item.activePreview == LAYER_PREVIEW_LAYER);
    const COLORREF outer = IsRowSelected(&item) ? (active ? RGB(255, 255, 255) : kRowKeyColor)
                                                : (active ? RGB(0, 0, 0) : RGB(255, 255, 255));
    COLORREF inner = outer;
    if (which == LAYER_PREVIEW_MASK) {
        // The inner frame turns green while the mask is shown and red while it is disabled; green
        // wins when both hold.
        if (item.layer->IsMaskShown())
            inner = RGB(0, 255, 0);
        else if (!item.layer->IsMaskEnabled())
            inner = RGB(255, 0, 0);
    }
    const int x = which == LAYER_PREVIEW_MASK ? kMaskX : kThumbnailX;
    FrameRect(item.row, x, 0, outer);
    FrameRect(item.row, x, 1, inner);
}

void CLayerDlg::DrawLayerRowText(LayerListItem* item, COLORREF textColor)
{
    if (!item)
        return;
    // The name starts at x 128 with a mask and at x 96 without. The lock state is read from the
    // layer at each drawing, so OnPositionLock needs no more than a repaint.
    DrawRowLabel(item->row, item->hasMask ? kMaskX + 32 : kThumbnailX + 32,
                 item->layer->IsPositionLocked(), item->name, textColor);
    ReplaceRow(*item);
}

void CLayerDlg::RenderRow(void* rowData, COLORREF textColor)
{
    DrawLayerRowText(static_cast<LayerListItem*>(rowData), textColor);
}

bool CLayerDlg::IsRowUsable(void* rowData) const
{
    return static_cast<const LayerListItem*>(rowData)->sensitive != 0;
}

// --- Input -----------------------------------------------------------------------------------

void CLayerDlg::OnZoneClick(int row, int x)
{
    if (IsCommandLocked() || row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    LayerListItem& item = *m_items[static_cast<size_t>(row)];
    CSprite* layer = item.layer;
    // The eye and link cells act without selecting the row, even on a row that a floating layer
    // makes unusable.
    if (x < kLinkX) {
        layer->SetVisible(!layer->IsVisible(), TRUE);
        // Refreshed before DrawEyeCell reads it; SyncRows then finds the copy equal to the layer
        // and leaves the eye alone.
        item.visible = layer->IsVisible();
        DrawEyeCell(item);
        m_doc->InvalidateChannelThumbnails();
        m_doc->RefreshViews(FALSE);
        if (CDibImage* image = layer->GetImage())
            image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
        SyncRows();
        RepaintRow(&item);
        return;
    }
    if (x < kThumbnailX) {
        layer->SetLinked(!layer->IsLinked());
        DrawLinkCell(item);
        RepaintRow(&item);
        if (item.doc)
            if (HWND view = item.doc->GetImageView())
                SendMessage(view, WM_PALETTE_REBUILD);
        return;
    }
    // The first click on a row selects it; only a click on the row already selected can choose
    // between layer and mask.
    if (m_list->GetCurSel() == row) {
        OnThumbnailClick(item, x);
        return;
    }
    if (!item.sensitive)
        return;
    m_list->SetCurSel(row);
    if (g_nPaletteListSync == 0)
        m_doc->SetActiveLayer(layer);
    m_doc->RefreshViews(FALSE);
    ShowLayerProperties(layer);
    for (const auto& each : m_items)
        DrawFrames(*each);
    UpdateButtons();
}

void CLayerDlg::OnThumbnailClick(LayerListItem& item, int x)
{
    // Past the layer's thumbnail a click counts only inside an existing mask cell: x 100 is the
    // mask when there is one and is ignored otherwise, and x 130 is ignored either way.
    if (x >= kMaskX && (!item.hasMask || x >= kMaskX + 32))
        return;
    CSprite* layer = item.layer;
    // On the floating layer both cells give the floating target, so Ctrl and Alt do nothing there.
    const int target = layer == m_doc->GetFloatingLayer() ? LAYER_PREVIEW_FLOATING
                       : x >= kMaskX                      ? LAYER_PREVIEW_MASK
                                                          : LAYER_PREVIEW_LAYER;
    // Ctrl turns the mask on or off and Alt shows or hides it, both on the mask cell alone; a
    // plain click chooses which of the two is edited. Ctrl wins when both keys are held.
    if (m_list->m_wCtrlState) {
        if (target != LAYER_PREVIEW_MASK)
            return;
        layer->ToggleMaskEnabled();
    } else if (m_list->m_wAltState) {
        if (target != LAYER_PREVIEW_MASK)
            return;
        layer->ToggleMaskShown();
    } else {
        if (target == item.activePreview)
            return;
        layer->SetMaskEdited(target == LAYER_PREVIEW_MASK);
    }
    SyncRows();
}

void CLayerDlg::OnModeChosen()
{
    if (!m_initialised)
        return;
    const LayerMode mode = mode_combo_get_mode(*m_mode, m_mode->currentIndex());
    if (m_doc)
        if (CSprite* layer = m_doc->GetActiveLayer())
            layer->SetBlendMode(mode, TRUE);
}

void CLayerDlg::OnTransparencyLock()
{
    if (!m_initialised)
        return;
    if (m_doc)
        if (CSprite* layer = m_doc->GetActiveLayer())
            layer->SetLockTransparency(m_lockTransparency->isChecked(), TRUE);
}

void CLayerDlg::OnPositionLock()
{
    if (!m_initialised)
        return;
    // The box has already changed when clicked arrives, so this is the new state. It goes into the
    // settings even when no document is open.
    const BOOL locked = m_lockPosition->isChecked();
    WriteProfileInt("image", "lock", locked);
    if (m_doc)
        if (CSprite* layer = m_doc->GetActiveLayer()) {
            layer->SetPositionLocked(locked);
            RepaintRow(FindLayerItem(layer));
        }
}

void CLayerDlg::OnOpacityText()
{
    if (!m_initialised || m_opacityGuard || !m_doc)
        return;
    CSprite* layer = m_doc->GetActiveLayer();
    if (!layer)
        return;
    // The layer follows each keystroke; the undo step waits for the end of the typing.
    if (m_typedLayer != layer) {
        // The first change on a layer closes the typing on the previous one and notes the opacity
        // to return to. Typing 5 and then 50 over 100 leaves m_opacityBeforeTyping at 100.
        CommitTypedOpacity();
        m_typedLayer = layer;
        m_opacityBeforeTyping = layer->GetOpacity();
    }
    // With the guard up, a sync set off by SetOpacity does not write the field back while the user
    // is typing.
    m_opacityGuard = true;
    layer->SetOpacity(m_opacity->GetPos(), FALSE);
    m_opacityGuard = false;
}

void CLayerDlg::CommitTypedOpacity()
{
    // Cleared before anything else, so a second call for the same typing does nothing. The layer
    // may have left the document since, so it is looked up in the list before it is used.
    CSprite* layer = std::exchange(m_typedLayer, nullptr);
    if (!layer || !m_doc || !m_doc->GetLayerList().Contains(layer))
        return;
    const int typed = layer->GetOpacity();
    if (typed == m_opacityBeforeTyping)
        return;
    m_opacityGuard = true;
    // The old value goes back without an undo step, so the step made by the next line spans the
    // whole typing: from 100 straight to 50, not through 5.
    layer->SetOpacity(m_opacityBeforeTyping, FALSE);
    layer->SetOpacity(typed, TRUE);
    m_opacityGuard = false;
}

void CLayerDlg::OnSliderMessage(UINT message)
{
    // The guard stays up during the drag, so OnOpacityText ignores the passing values. On closing
    // it must be lowered first, or the final value would be ignored too; that value is then
    // applied and committed as one undo step.
    if (message == WM_SLIDERBUTTON_CHANGING) {
        m_opacityGuard = true;
    } else if (message == WM_SLIDERBUTTON_CLOSED) {
        m_opacityGuard = false;
        OnOpacityText();
        CommitTypedOpacity();
    }
}
