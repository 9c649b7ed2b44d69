/*
 * Keeps a row of thumbnails of the documents in image mode and runs commands on the selected ones.
 * m_items owns the records, while each list item carries a bare pointer to its record, so the two
 * are changed together. Most messages just raise flags, and the idle pass then rebuilds or
 * synchronises the list once for all of them; a closing document is removed at once. Activating,
 * closing and batch runs go through the callbacks set with SetTrayShell.
 */
#include "palettes/TrayDlg.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/command_images.h"
#include "controls/dialog_items.h"
#include "dialogs/print/PrintImageDlgView.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "palettes/PalettePanes.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "res/palette_strings.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"

namespace {

// Made on first use, so SetTrayShell may run before a tray exists. The callbacks may be unset, and
// each caller tests the one it needs.
TrayShell& Shell()
{
    static TrayShell shell;
    return shell;
}

// The document's title without the folders before it.
QString ItemText(const CImageDoc& doc)
{
    const std::string& title = doc.GetTitle();
    // Both kinds of slash count: "pics/cat.bmp" becomes "cat.bmp", and a title without a slash
    // stays whole.
    const std::size_t slash = title.find_last_of("\\/");
    return QString::fromStdString(slash == std::string::npos ? title : title.substr(slash + 1));
}

// The pointer is not owned and holds while m_items keeps the record. A null item gives null, so
// callers can pass on what item() returns for a row out of range.
TrayItem* RecordOf(const QListWidgetItem* item)
{
    return item ? static_cast<TrayItem*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

struct TrayButton {
    UINT id;
    const char* text;
    UINT tip;
    UINT picture; // the command whose picture the button shows, when it has one
};
// Left to right along the bottom; Activate is there but hidden.
constexpr TrayButton kButtons[] = {
    {IDC_TRAY_UP, "Up", IDS_TRAY_UP_TIP, 0},
    {IDC_TRAY_DOWN, "Down", IDS_TRAY_DOWN_TIP, 0},
    {IDC_TRAY_SELECT_ALL, "All", IDS_TRAY_SELECT_ALL_TIP, 0},
    {ID_TRAY_CLOSE, "Close", IDS_TRAY_CLOSE_TIP, 0},
    {IDC_TRAY_SAVE, "Save", IDS_TRAY_SAVE_TIP, ID_FILE_SAVE},
    {ID_TRAY_PRINT, "Print", IDS_TRAY_PRINT_TIP, 0},
    {ID_TRAY_BATCH, "Batch", IDS_TRAY_BATCH_TIP, 0},
    {ID_TRAY_ACTIVATE, "Activate", IDS_TRAY_ACTIVATE_TIP, 0},
};

} // namespace

void SetTrayShell(TrayShell shell)
{
    Shell() = std::move(shell);
}

int GetTraySelectionCount()
{
    return g_pTrayPalette ? g_pTrayPalette->GetSelectionCount() : 0;
}

TrayDlg::TrayDlg(QWidget* parent) : CPaletteBar(DocumentPalette::Tray, parent) {}

TrayDlg::~TrayDlg() = default;

// --- Controls --------------------------------------------------------------------------------

BOOL TrayDlg::CreateControls()
{
    m_list = new QListWidget(this);
    SetDlgCtrlID(m_list, IDC_TRAY_LIST);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kTrayCellSize, kTrayCellSize));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Icon mode alone would let items be dragged freely and wrap into rows; these settings keep
    // one fixed row, whose order the user changes with Up and Down.
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(kTrayItemSpacing - kTrayCellSize);

    auto* buttonRow = new QHBoxLayout;
    for (const TrayButton& entry : kButtons) {
        auto* button = new QToolButton(this);
        SetDlgCtrlID(button, static_cast<int>(entry.id));
        button->setAutoRaise(true);
        button->setText(QString::fromUtf8(entry.text));
        if (entry.picture)
            button->setIcon(CommandImageFor(entry.picture));
        button->setToolTip(QString::fromStdString(LoadResString(entry.tip)));
        connect(button, &QToolButton::clicked, this, [this, id = entry.id] { OnCommand(id); });
        if (entry.id == ID_TRAY_ACTIVATE)
            button->hide();
        else
            buttonRow->addWidget(button);
        m_buttons.emplace_back(entry.id, button);
    }
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QString::fromUtf8("Images:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!IsCommandLocked())
            if (const TrayItem* record = RecordOf(item))
                Activate(record->document);
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
    return TRUE;
}

QToolButton* TrayDlg::Button(UINT id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

TrayItem* TrayDlg::ItemAt(int row) const
{
    return m_list ? RecordOf(m_list->item(row)) : nullptr;
}

// --- Messages --------------------------------------------------------------------------------

LRESULT TrayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_IDLE_UPDATE:
        OnIdleUpdate();
        return 0;
    case WM_PALETTE_REBUILD:
        m_bRebuild = TRUE;
        return 0;
    case WM_DOC_CHANGED:
        m_bChanged = TRUE;
        return 0;
    case WM_DOC_IMAGE_CHANGED:
        if (TrayItem* record = FindRecord(reinterpret_cast<CImageDoc*>(wParam))) {
            // The old thumbnail stays on show until Synchronise finds the record invalid and makes
            // a new one.
            record->valid = FALSE;
            m_bChanged = TRUE;
        }
        return 0;
    case WM_DOC_CLOSING:
        // Its record must not outlive the document, not even until the next idle pass.
        RemoveItem(reinterpret_cast<CImageDoc*>(wParam));
        return 0;
    default:
        return 0;
    }
}

void TrayDlg::OnIdleUpdate()
{
    const CImageObjectView* active = ActiveImageView();
    // Set before everything else, since GetSelectionCount, and through it the state of the
    // buttons, counts nothing as selected without an active document.
    m_activeDoc = active ? active->GetImageDoc() : nullptr;
    if (!m_activeDoc) {
        Clear();
        return;
    }
    // The flags stay raised while the palette is hidden, and the pending work is done at the first
    // idle pass after it is shown.
    if (!isVisible())
        return;
    if (m_bRebuild) {
        // A rebuild leaves m_bChanged alone, so a change reported as well is worked off by
        // Synchronise in a later pass.
        m_bRebuild = FALSE;
        Rebuild();
    } else if (m_bChanged) {
        m_bChanged = FALSE;
        Synchronise();
    }
    UpdateButtons();
}

int TrayDlg::GetSelectionCount() const
{
    return m_activeDoc && m_list ? static_cast<int>(m_list->selectedItems().size()) : 0;
}

bool TrayDlg::IsCommandEnabled(UINT id) const
{
    const int count = m_list ? m_list->count() : 0;
    const bool selection = GetSelectionCount() > 0;
    // Up and Down look at the first selected row alone, as that is the item MoveSelected moves:
    // with rows 1 and 2 of three selected, both are enabled.
    int first = -1;
    for (int row = 0; row < count && first < 0; ++row)
        if (m_list->item(row)->isSelected())
            first = row;
    switch (id) {
    case IDC_TRAY_SELECT_ALL:
        return count > 0;
    case IDC_TRAY_UP:
        return selection && count > 1 && first != 0;
    case IDC_TRAY_DOWN:
        return selection && count > 1 && first != count - 1;
    default:
        return selection;
    }
}

void TrayDlg::UpdateButtons()
{
    for (const auto& [id, button] : m_buttons)
        button->setEnabled(IsCommandEnabled(id));
}

// --- The items -------------------------------------------------------------------------------

std::vector<CImageDoc*> TrayDlg::ImageModeDocuments() const
{
    std::vector<CImageDoc*> documents;
    if (Shell().documents)
        for (CImageDoc* doc : Shell().documents())
            if (doc && doc->IsImageMode())
                documents.push_back(doc);
    return documents;
}

TrayItem* TrayDlg::FindRecord(const CImageDoc* doc) const
{
    // Compares addresses and does not touch the document, so it may be asked about one that is
    // already gone.
    for (const auto& record : m_items)
        if (record->document == doc)
            return record.get();
    return nullptr;
}

int TrayDlg::RowOf(const TrayItem* record) const
{
    // Rows and m_items can run in different orders once MoveSelected has moved an item, so the row
    // has to be searched for.
    for (int row = 0; row < m_list->count(); ++row)
        if (RecordOf(m_list->item(row)) == record)
            return row;
    return -1;
}

QListWidgetItem* TrayDlg::NewListItem(const TrayItem& record) const
{
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(record.thumbnail)),
                                     ItemText(*record.document));
    // The address stays valid when m_items grows, because the vector holds unique_ptrs and moves
    // those, not the records.
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(const_cast<TrayItem*>(&record)));
    return item;
}

bool TrayDlg::AddItem(CImageDoc* doc)
{
    auto record = std::make_unique<TrayItem>();
    record->document = doc;
    // Marked as seen, so that the sweep in Synchronise does not remove a record it has just added.
    record->seen = TRUE;
    // A document without a composite is tried again at the next rebuild or synchronisation.
    if (!record->MakeThumbnail())
        return false;
    m_list->addItem(NewListItem(*record));
    m_items.push_back(std::move(record));
    return true;
}

void TrayDlg::RemoveItem(CImageDoc* doc)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [doc](const auto& record) { return record->document == doc; });
    if (it == m_items.end())
        return;
    // takeItem hands the item over, hence the delete. It goes before the record it points to.
    delete m_list->takeItem(RowOf(it->get()));
    m_items.erase(it);
    UpdateButtons();
}

void TrayDlg::Clear()
{
    m_list->clear();
    m_items.clear();
    // Whatever becomes active next finds the list as it then is.
    m_bRebuild = TRUE;
    UpdateButtons();
}

void TrayDlg::Rebuild()
{
    // Drops the selection and the order made with Up and Down; Synchronise keeps both for
    // documents that stay.
    m_list->clear();
    m_items.clear();
    for (CImageDoc* doc : ImageModeDocuments())
        AddItem(doc);
}

void TrayDlg::Synchronise()
{
    // Marks and sweeps: records still unseen after the walk over the documents belong to ones that
    // went or left image mode.
    for (const auto& record : m_items)
        record->seen = FALSE;
    const std::vector<CImageDoc*> documents = ImageModeDocuments();
    for (CImageDoc* doc : documents) {
        if (TrayItem* record = FindRecord(doc))
            record->seen = TRUE;
        else
            AddItem(doc);
    }
    // Collected first, because RemoveItem erases from m_items and would invalidate a loop over it.
    std::vector<CImageDoc*> gone;
    for (const auto& record : m_items)
        if (!record->seen)
            gone.push_back(record->document);
    for (CImageDoc* doc : gone)
        RemoveItem(doc);
    for (const auto& record : m_items) {
        if (record->CanvasChanged())
            record->valid = FALSE;
        if (record->valid)
            continue;
        record->MakeThumbnail();
        if (QListWidgetItem* item = m_list->item(RowOf(record.get())))
            item->setIcon(QIcon(QPixmap::fromImage(record->thumbnail)));
    }
}

// --- Commands --------------------------------------------------------------------------------

std::vector<CImageDoc*> TrayDlg::SelectedDocuments() const
{
    // Walks the rows, so the result follows the order on screen, which selectedItems() does not
    // promise. The list is a copy, which lets CloseSelected remove items while it goes through it.
    std::vector<CImageDoc*> documents;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            if (const TrayItem* record = RecordOf(m_list->item(row)))
                documents.push_back(record->document);
    return documents;
}

bool TrayDlg::CheckSelection() const
{
    if (GetSelectionCount() > 0)
        return true;
    AfxMessageBox(IDS_TRAY_NO_SELECTION);
    return false;
}

void TrayDlg::OnCommand(UINT id)
{
    switch (id) {
    case ID_TRAY_ACTIVATE:
        // CheckSelection has to come first, since front() needs at least one document.
        if (CheckSelection())
            Activate(SelectedDocuments().front());
        break;
    case IDC_TRAY_SAVE:
        SaveSelected();
        break;
    case ID_TRAY_CLOSE:
        CloseSelected();
        break;
    case ID_TRAY_PRINT:
        PrintSelected();
        break;
    case ID_TRAY_BATCH:
        BatchSelected();
        break;
    case IDC_TRAY_SELECT_ALL:
        m_list->selectAll();
        break;
    case IDC_TRAY_UP:
        MoveSelected(-1);
        break;
    case IDC_TRAY_DOWN:
        MoveSelected(1);
        break;
    default:
        break;
    }
}

void TrayDlg::Activate(CImageDoc* doc)
{
    if (doc && Shell().activate)
        Shell().activate(doc);
}

void TrayDlg::SaveSelected()
{
    if (IsCommandLocked() || !CheckSelection())
        return;
    for (CImageDoc* doc : SelectedDocuments())
        SendMessage(doc->GetImageView(), WM_COMMAND, ID_FILE_SAVE);
}

void TrayDlg::CloseSelected()
{
    if (IsCommandLocked() || !CheckSelection())
        return;
    // Every selected document is asked, also after earlier ones went.
    for (CImageDoc* doc : SelectedDocuments()) {
        // The order counts: FindRecord compares addresses, so a document whose record went while
        // an earlier one closed is skipped before SaveModified would use it. When SaveModified
        // answers no, the document stays open and the loop goes on.
        if (!FindRecord(doc) || !doc->SaveModified())
            continue;
        if (Shell().destroyWindow)
            Shell().destroyWindow(doc);
        // Does nothing when WM_DOC_CLOSING has already removed the record during destroyWindow.
        RemoveItem(doc);
    }
}

void TrayDlg::PrintSelected()
{
    // A true answer from OpenPhotoPrintDialog() ends the command before the selection is checked,
    // so no message appears then.
    if (IsCommandLocked() || OpenPhotoPrintDialog() || !CheckSelection())
        return;
    OpenPhotoPrint(SelectedDocuments(), window());
}

void TrayDlg::BatchSelected()
{
    if (IsCommandLocked() || !CheckSelection())
        return;
    if (Shell().runBatch)
        Shell().runBatch(SelectedDocuments());
}

// Moves just the first selected item and leaves it as the only one selected. With A B C D in the
// list and B and D selected, delta 1 takes B out, which leaves A C D, and inserts it at 2, giving
// A C B D. A move past either end does nothing, and m_items keeps its order.
void TrayDlg::MoveSelected(int delta)
{
    int row = -1;
    for (int i = 0; i < m_list->count() && row < 0; ++i)
        if (m_list->item(i)->isSelected())
            row = i;
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // The item takes its record, and with it its own picture, to the new place.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->clearSelection();
    m_list->setCurrentItem(item);
    item->setSelected(true);
    UpdateButtons();
}
