/*
 * Shared base of the layers, channels and paths palettes: it owns the row records, their pictures
 * and the buttons, and decides when rows are built. Change messages only set flags in WindowProc;
 * the idle pass then rebuilds, syncs or empties the list through functions the palettes supply. A
 * list row, its record in m_items and its picture in m_images belong together, so EmptyList clears
 * all three. Rows exist only while the palette is shown and a document is active.
 */
#include "palettes/DocumentListPalette.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "controls/command_images.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "palettes/ChannelListItem.h"
#include "palettes/LayerListItem.h"
#include "palettes/PathListItem.h"
#include "palettes/row_images.h"
#include "res/menus.h"
#include "res/palette_controls.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"
#include "view/ViewMenuBuilder.h"

template <class Item>
CDocumentListPalette<Item>::CDocumentListPalette(DocumentPalette which, QWidget* parent)
    : CPaletteBar(which, parent)
{
}

// The list is a child widget and is deleted later, by the QWidget base. Its renderer is cleared
// here so that it cannot call into a palette that is already partly destroyed.
template <class Item>
CDocumentListPalette<Item>::~CDocumentListPalette()
{
    if (m_list)
        m_list->SetRowRenderer(nullptr);
}

// --- Controls --------------------------------------------------------------------------------

template <class Item>
void CDocumentListPalette<Item>::CreateList(CImageListBox::Kind kind)
{
    m_list = new CImageListBox(kind, this);
    SetDlgCtrlID(m_list, IDC_PALETTE_LIST);
    m_list->SetImageList(&m_images);
    m_list->SetRowRenderer(this);
    connect(m_list, &CImageListBox::listMessage, this,
            [this](UINT message, WPARAM wParam, LPARAM lParam) {
                // List messages take the same entry as the palette messages; those WindowProc does
                // not handle itself go on to OnListMessage.
                WindowProc(message, wParam, lParam);
            });
}

template <class Item>
QToolButton* CDocumentListPalette<Item>::AddButton(QHBoxLayout* row, UINT id, UINT imageCommand,
                                                   const QString& tip)
{
    auto* button = new QToolButton(this);
    SetDlgCtrlID(button, static_cast<int>(id));
    button->setAutoRaise(true);
    button->setIcon(CommandImageFor(imageCommand));
    button->setToolTip(tip);
    row->addWidget(button);
    m_buttons.emplace_back(id, button);
    return button;
}

template <class Item>
QToolButton* CDocumentListPalette<Item>::Button(UINT id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

// The point is packed as two signed 16-bit halves. The casts to short keep negative positions, as
// on a monitor left of the main one: 0xFFF6 becomes -10, not 65526.
template <class Item>
QPoint CDocumentListPalette<Item>::ScreenPoint(LPARAM screenPoint)
{
    return QPoint(static_cast<short>(screenPoint & 0xFFFF),
                  static_cast<short>((screenPoint >> 16) & 0xFFFF));
}

template <class Item>
void CDocumentListPalette<Item>::PopupViewMenu(UINT menuId, LPARAM screenPoint)
{
    if (!m_doc)
        return;
    const ViewMenuBuilder& builder = GetViewMenuBuilder();
    const auto& popups = LoadMenuResource(menuId);
    if (!builder || popups.empty())
        return;
    QMenu* menu = builder(popups.front(), this);
    if (!menu)
        return;
    // popup returns at once, so the menu must outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ScreenPoint(screenPoint));
}

// --- Messages --------------------------------------------------------------------------------

template <class Item>
LRESULT CDocumentListPalette<Item>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IDLE_UPDATE:
        OnIdleUpdate();
        return 0;
    case WM_PALETTE_REBUILD:
        // Only noted here, like the change flag below: many changes between two idle passes then
        // cost a single update.
        m_rebuild = true;
        return 0;
    case WM_DOC_CHANGED:
        m_changed = true;
        return 0;
    case WM_DOC_CLOSING:
        // Another document's closing is ignored. For this one the rows go first, because their
        // records point into the document.
        if (reinterpret_cast<CImageDoc*>(wParam) == m_doc) {
            EmptyList();
            m_doc = nullptr;
            UpdateButtons();
        }
        return 0;
    case WM_ENABLE_CHILDREN:
        // Direct children are enough, since Qt passes the disabled state on to the widgets inside
        // them.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setEnabled(wParam != 0);
        return 0;
    default:
        return OnListMessage(message, wParam, lParam);
    }
}

template <class Item>
void CDocumentListPalette<Item>::OnIdleUpdate()
{
    CImageDoc* previous = m_doc;
    CImageObjectView* view = ActiveImageView();
    m_doc = view ? view->GetImageDoc() : nullptr;
    if (!m_doc) {
        EmptyList();
    } else if (m_initialised && isVisible()) {
        // A different document or a rebuild request needs all rows anew; a mere change lets
        // SyncRows keep the rows that still fit.
        if (m_doc != previous || m_rebuild)
            RebuildRows(m_doc);
        else if (m_changed)
            SyncRows();
        m_rebuild = m_changed = false;
    } else {
        // Hidden rows would drift from the document; showing the palette again rebuilds them.
        EmptyList();
        // With m_doc null, the first pass after the palette is shown sees a different document and
        // rebuilds, whatever the flags say.
        m_doc = nullptr;
    }
    UpdateButtons();
}

// --- Rows ------------------------------------------------------------------------------------

template <class Item>
void CDocumentListPalette<Item>::EmptyList()
{
    // The list goes first, as its rows hold addresses of the records cleared next.
    if (m_list)
        m_list->ResetContent();
    m_items.clear();
    m_images.RemoveAll();
}

template <class Item>
void CDocumentListPalette<Item>::ComputePreviewExtents(int cellSize)
{
    m_canvasWidth = m_doc->GetWidth();
    m_canvasHeight = m_doc->GetHeight();
    // The longer side fills the cell: with cellSize 32, a 1024 x 512 canvas gives 0.03125 and a 32
    // x 16 preview. The 1 in the list prevents division by zero, and the limits below keep a thin
    // canvas from shrinking to 0.
    m_ratio = static_cast<double>(cellSize) / std::max({m_canvasWidth, m_canvasHeight, 1});
    m_previewWidth = std::max(static_cast<int>(m_canvasWidth * m_ratio), 1);
    m_previewHeight = std::max(static_cast<int>(m_canvasHeight * m_ratio), 1);
}

template <class Item>
bool CDocumentListPalette<Item>::RebuildWhenResized()
{
    if (m_doc->GetWidth() == m_canvasWidth && m_doc->GetHeight() == m_canvasHeight)
        return false;
    CImageDoc* doc = m_doc;
    m_doc = nullptr;
    RebuildRows(doc);
    return true;
}

// The position is clamped to the vector, and the returned reference stays valid through later
// insertions because only the owning pointers move.
template <class Item>
Item& CDocumentListPalette<Item>::InsertRecord(int row)
{
    auto owned = std::make_unique<Item>();
    Item& item = *owned;
    m_items.insert(m_items.begin() + std::clamp(row, 0, static_cast<int>(m_items.size())),
                   std::move(owned));
    return item;
}

template <class Item>
int CDocumentListPalette<Item>::RowOf(const Item* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// Returns null outside the list, so callers may pass -1 for "no row".
template <class Item>
Item* CDocumentListPalette<Item>::ItemAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(row)].get()
                                                               : nullptr;
}

// Redraws the row on screen; ReplaceRow below only updates its picture in the image list.
template <class Item>
void CDocumentListPalette<Item>::RepaintRow(const Item* item)
{
    m_list->InvalidateItem(RowOf(item));
}

template <class Item>
void CDocumentListPalette<Item>::ReplaceRow(Item& item)
{
    ReplaceRowImage(m_images, item.imageIndex, item.row);
}

// The template's bodies are in this source file, so each record type needs its instantiation here,
// or its palette will not link.
template class CDocumentListPalette<LayerListItem>;
template class CDocumentListPalette<ChannelListItem>;
template class CDocumentListPalette<PathListItem>;
