/*
 * Shows an undo history model as a list with a count label and three buttons. Messages and button
 * clicks change the model first, then ShowHistory copies its lines, selection, label and button
 * states to the controls. Choosing a row goes the other way, from the list into the model, and
 * m_showing keeps these two directions from feeding each other. The model works without the
 * controls, so notices arriving before they are created still count.
 */
#include "palettes/UndoHistoryDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/command_images.h"
#include "controls/dialog_items.h"
#include "res/document_commands.h"
#include "res/palette_controls.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"

namespace {
QToolButton* IconButton(QWidget* parent, UINT id, UINT imageCommand, const char* tooltip)
{
    auto* button = new QToolButton(parent);
    SetDlgCtrlID(button, static_cast<int>(id));
    button->setAutoRaise(true);
    button->setIcon(CommandImageFor(imageCommand));
    button->setToolTip(QString::fromUtf8(tooltip));
    return button;
}
} // namespace

CUndoHistoryDlg::CUndoHistoryDlg(QWidget* parent) : CPaletteBar(DocumentPalette::History, parent)
{
}

BOOL CUndoHistoryDlg::CreateControls()
{
    m_label = new QLabel(this);
    SetDlgCtrlID(m_label, IDC_HISTORY_LABEL);
    m_list = new QListWidget(this);
    SetDlgCtrlID(m_list, IDC_PALETTE_LIST);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_undoTo = IconButton(this, IDC_HISTORY_UNDO_TO, ID_EDIT_UNDO,
                          "Clicks to undo to the selected item");
    m_redo = IconButton(this, IDC_HISTORY_REDO, ID_EDIT_REDO,
                        "Clicks to redo the previously undone item");
    m_purge = IconButton(this, IDC_HISTORY_PURGE, ID_EDIT_PURGE_UNDO,
                         "Clicks to purge all undo items");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_undoTo);
    buttons->addWidget(m_redo);
    buttons->addWidget(m_purge);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_undoTo, &QToolButton::clicked, this, [this] { OnUndoToSelection(); });
    connect(m_redo, &QToolButton::clicked, this, [this] { OnRedo(); });
    connect(m_purge, &QToolButton::clicked, this, [this] { OnPurge(); });
    // Only a row change made by the user may reach the model. No refresh follows, because neither
    // the label nor the enabling of the buttons depends on which line is selected.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            m_history.Select(row);
    });
    ShowHistory();
    return TRUE;
}

LRESULT CUndoHistoryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // wParam carries the document and lParam the notice; a null notice is ignored. A notice from a
    // document other than the shown one switches the list to it, until the next idle update
    // returns to the active document.
    case WM_DOC_CHANGED:
        if (const auto* notify = reinterpret_cast<const UndoHistoryNotify*>(lParam)) {
            m_history.OnHistoryNotify(reinterpret_cast<CImageDoc*>(wParam), *notify);
            ShowHistory();
        }
        return 0;
    // Runs often, so the controls are refreshed only when FollowDocument reports a different
    // document. Without an active view it is given null, which empties the list.
    case WM_IDLE_UPDATE:
        if (CImageObjectView* view = ActiveImageView();
            m_history.FollowDocument(view ? view->GetImageDoc() : nullptr))
            ShowHistory();
        return 0;
    case WM_DOC_CLOSING:
        m_history.OnDocClosing(reinterpret_cast<CImageDoc*>(wParam));
        ShowHistory();
        return 0;
    default:
        return 0;
    }
}

void CUndoHistoryDlg::OnUndoToSelection()
{
    m_history.UndoToSelection();
    ShowHistory();
}

void CUndoHistoryDlg::OnRedo()
{
    m_history.Redo();
    ShowHistory();
}

void CUndoHistoryDlg::OnPurge()
{
    m_history.Purge();
    ShowHistory();
}

void CUndoHistoryDlg::ShowHistory()
{
    // Notices can come before CreateControls has made the list; the model has already taken them,
    // and CreateControls ends by showing it.
    if (!m_list)
        return;
    // Removing rows and setting the current row both emit currentRowChanged. Unguarded, a removal
    // could write a passing row into the model's selection before it is read below.
    m_showing = true;
    const auto& lines = m_history.Lines();
    // Lines are only appended or taken from either end, so most updates touch one row.
    while (m_list->count() > static_cast<int>(lines.size()))
        delete m_list->takeItem(m_list->count() - 1);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const QString name = QString::fromStdString(lines[static_cast<size_t>(i)].name);
        if (i < m_list->count())
            m_list->item(i)->setText(name);
        else
            m_list->addItem(name);
    }
    // A selection of -1 leaves no current row, and clearSelection then drops any highlight that
    // remains.
    m_list->setCurrentRow(m_history.Selection());
    if (m_history.Selection() < 0)
        m_list->clearSelection();
    m_showing = false;
    m_label->setText(QString::fromStdString(m_history.Label()));
    m_undoTo->setEnabled(m_history.CanUndoToSelection());
    m_purge->setEnabled(m_history.CanPurge());
    m_redo->setEnabled(m_history.CanRedo());
}
