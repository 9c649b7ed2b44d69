/*
 * Shows the dialog object's folder tree in Qt widgets and passes what the user does back to it.
 * The signal handlers call the dialog first; where its answer can change the tree, the edit or the
 * buttons, Sync then copies the whole state back to the widgets. m_syncing is set during that
 * copy, so the tree signals it raises are not taken for user actions. Rows and items find each
 * other through raw item addresses, kept in the row data and in m_rows, so an item must live as
 * long as its row is in use.
 */
#include "dialogs/BrowseForFolderDlgView.h"

#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/ShellIcons.h"
#include "dialogs/modal_view.h"
#include "platform/message_box.h"
#include "res/shell_strings.h"

namespace {

// The data role under which a row carries its item's address as an integer; ItemOf reads it back.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kPathMaxChars = 259;

} // namespace

BrowseForFolderDlgView::BrowseForFolderDlgView(CBrowseForFolderDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QString::fromStdString(m_dlg.m_strTitle.empty() ? kBrowseFolderCaption
                                                                  : m_dlg.m_strTitle));
    setWindowIcon(QFileIconProvider().icon(QFileIconProvider::Folder));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setObjectName("Tree1");
    m_tree->setProperty("controlId", IDC_FOLDER_TREE);
    m_tree->setMinimumSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 20);
    layout->addWidget(m_tree, 1);

    auto* label = new QLabel(kSelectedFolderLabel, this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(kPathMaxChars);
    m_edit->setProperty("controlId", IDC_FOLDER_PATH);
    label->setBuddy(m_edit);
    m_newFolder = new QToolButton(this);
    m_newFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_newFolder->setProperty("controlId", IDC_NEW_FOLDER);
    m_newFolder->setEnabled(false);
    // The button exists even when hidden, so Sync can set its state without a null test.
    m_newFolder->setVisible(m_dlg.m_bAllowNewFolder != 0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_newFolder);
    layout->addLayout(row);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("controlId", IDC_FOLDER_SEPARATOR);
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    if (!m_dlg.m_strOkText.empty())
        m_ok->setText(QString::fromStdString(m_dlg.m_strOkText));
    layout->addWidget(buttons);

    // accept and reject are virtual, so these connections reach the overrides below, and OnOK can
    // still keep the window open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // SyncChildren expands rows itself, which raises this signal; without the test the handler
        // would start a nested Sync.
        if (m_syncing)
            return;
        m_dlg.OnItemExpanding(ItemOf(item));
        Sync();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (m_syncing)
            return;
        // No current row gives a null item here.
        m_dlg.OnSelChanged(ItemOf(current), m_edit->hasFocus());
        Sync();
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        FolderItemData* data = ItemOf(item);
        // The signal comes for a change to any of a row's data, so only a check state that differs
        // from the item's counts as a click. No Sync follows because the row already shows the new
        // state.
        if (!m_syncing && data && data->checked != (item->checkState(0) == Qt::Checked))
            m_dlg.ToggleCheck(data);
    });
    // textEdited is not raised by setText, so this handler needs no m_syncing test when Sync
    // writes the edit.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_dlg.OnEditUpdate(text.toStdString());
        Sync();
    });
    connect(m_newFolder, &QToolButton::clicked, this, [this] {
        m_dlg.OnNewFolder();
        Sync();
    });
    if (m_dlg.m_bCheckBoxMode)
        m_tree->installEventFilter(this);

    // This has to come after the widgets are made, since Sync writes to the tree, the edit and
    // both buttons.
    m_dlg.OnInitDialog();
    Sync();
}

FolderItemData* BrowseForFolderDlgView::ItemOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<FolderItemData*>(row->data(0, kItemRole).value<quintptr>())
               : nullptr;
}

// A null item is accepted and gives null, because MakeRow never enters a null key; Sync relies on
// this when nothing is selected.
QTreeWidgetItem* BrowseForFolderDlgView::RowOf(const FolderItemData* item) const
{
    const auto found = m_rows.find(item);
    return found == m_rows.end() ? nullptr : found->second;
}

// Makes the row and enters it in m_rows but leaves it detached; the caller must add it to the
// tree, which then owns it. The test for a parent comes first, so the root gets the desktop icon
// whatever its path is.
QTreeWidgetItem* BrowseForFolderDlgView::MakeRow(const FolderItemData* item)
{
    auto* row = new QTreeWidgetItem(QStringList(QString::fromStdString(item->name)));
    row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    QFileIconProvider icons;
    if (!item->parent)
        row->setIcon(0, icons.icon(QFileIconProvider::Desktop));
    else if (item->path.empty())
        row->setIcon(0, icons.icon(QFileIconProvider::Computer));
    else
        row->setIcon(0, SystemSmallIcon(GetSmallIconIndex(item->path)));
    // The flag alone draws no box: Qt shows one once a check state is set, which SyncChildren does
    // only for items below the root.
    if (m_dlg.m_bCheckBoxMode)
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    m_rows[item] = row;
    return row;
}

void BrowseForFolderDlgView::SyncChildren(const FolderItemData* parent, QTreeWidgetItem* row)
{
    // The indicator follows hasButton and not the row count, so a folder whose children are still
    // unread can be expanded.
    row->setChildIndicatorPolicy(parent->hasButton ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicator);
    if (m_dlg.m_bCheckBoxMode && parent->parent)
        row->setCheckState(0, parent->checked ? Qt::Checked : Qt::Unchecked);
    for (const auto& child : parent->children) {
        QTreeWidgetItem* childRow = RowOf(child.get());
        if (!childRow) {
            childRow = MakeRow(child.get());
            // The row must be in the tree before the recursive call, because Qt ignores
            // setExpanded on a detached row.
            row->addChild(childRow);
        }
        SyncChildren(child.get(), childRow);
    }
    if (row->isExpanded() != parent->expanded)
        row->setExpanded(parent->expanded);
}

// Rows come first, then the selection, because the selected item may have got its row only in this
// pass. The flag is a plain bool that the end clears, so calls must not nest.
void BrowseForFolderDlgView::Sync()
{
    m_syncing = true;
    const FolderItemData* root = m_dlg.Root();
    if (root) {
        QTreeWidgetItem* rootRow = RowOf(root);
        if (!rootRow) {
            rootRow = MakeRow(root);
            m_tree->addTopLevelItem(rootRow);
        }
        SyncChildren(root, rootRow);
    }
    QTreeWidgetItem* selected = RowOf(m_dlg.Selected());
    if (m_tree->currentItem() != selected) {
        m_tree->setCurrentItem(selected);
        // Without a current row the old highlight could remain, so it is removed separately.
        if (!selected)
            m_tree->clearSelection();
    }
    if (selected)
        m_tree->scrollToItem(selected);
    const QString text = QString::fromStdString(m_dlg.EditText());
    // setText moves the cursor to the end, so equal text is left alone; otherwise typing in the
    // middle of a path would lose its place at each key.
    if (m_edit->text() != text)
        m_edit->setText(text);
    m_ok->setEnabled(m_dlg.OkEnabled());
    m_newFolder->setEnabled(m_dlg.NewFolderEnabled());
    m_syncing = false;
}

bool BrowseForFolderDlgView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        m_dlg.OnKeyDownTree();
        Sync();
        // Typed characters take no part in the tree's search; moving keys still move.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // True stops the key here. Space counts as printable, so the tree cannot toggle the same
        // check box a second time; Down has no text and Enter gives a control character, so both
        // go on to the tree.
        return !typed.isEmpty() && typed.at(0).isPrint();
    }
    return QDialog::eventFilter(watched, event);
}

// The edit's text decides, not the selected row, so a typed path counts too.
void BrowseForFolderDlgView::accept()
{
    if (m_dlg.OnOK(m_edit->text().toStdString()))
        QDialog::accept();
}

// Escape and closing the window also end here, so the dialog hears of every such cancel.
void BrowseForFolderDlgView::reject()
{
    m_dlg.OnCancel();
    QDialog::reject();
}

int CBrowseForFolderDlg::DoModal()
{
    return RunModalView<BrowseForFolderDlgView>(*this, dynamic_cast<QWidget*>(m_pOwner));
}
