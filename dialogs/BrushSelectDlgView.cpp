/*
 * Shows the brush list as icons and passes Select and Delete to the dialog object by row number.
 * The list widget is filled once, from Items(), and afterwards changes only when a deletion
 * succeeds, which keeps row n equal to item n.
 */
#include "dialogs/BrushSelectDlgView.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/dialog_items.h"
#include "dialogs/BrushSelectDlg.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "res/paint_palettes.h"

BrushSelectDlgView::BrushSelectDlgView(CBrushSelectDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Brushes"));
    m_list = new QListWidget(this);
    SetDlgCtrlID(m_list, static_cast<int>(IDC_BRUSH_SELECT_LIST));
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(dlg.CellWidth(), dlg.CellHeight()));
    m_list->setResizeMode(QListView::Adjust);
    // Static movement keeps the icons from being dragged about.
    m_list->setMovement(QListView::Static);
    for (const BrushChoice& item : dlg.Items())
        m_list->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(item.preview)),
                                            QString::fromStdString(item.label)));

    auto* select = new QPushButton(QStringLiteral("Select"), this);
    SetDlgCtrlID(select, IDOK);
    select->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgCtrlID(cancel, IDCANCEL);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    SetDlgCtrlID(remove, static_cast<int>(IDC_BRUSH_SELECT_DELETE));
    connect(select, &QPushButton::clicked, this, &BrushSelectDlgView::accept);
    connect(cancel, &QPushButton::clicked, this, &BrushSelectDlgView::reject);
    connect(remove, &QPushButton::clicked, this, &BrushSelectDlgView::OnDelete);
    // The double-clicked item itself is not used; accept reads the selection, which the first
    // click has set.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &BrushSelectDlgView::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(360, 280);
}

// The selection is asked, not the current row, because a list can have a current row with nothing
// selected. The -1 makes the dialog object show its message.
int BrushSelectDlgView::SelectedRow() const
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    return chosen.isEmpty() ? -1 : m_list->row(chosen.front());
}

// The window closes only when OnSelect took a name.
void BrushSelectDlgView::accept()
{
    if (m_dlg.OnSelect(SelectedRow()))
        QDialog::accept();
}

void BrushSelectDlgView::OnDelete()
{
    const int row = SelectedRow();
    // OnDelete returns nothing, so a shorter list is the sign that the row must go.
    const std::size_t before = m_dlg.Items().size();
    m_dlg.OnDelete(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (m_dlg.Items().size() < before)
        delete m_list->takeItem(row);
}

int CBrushSelectDlg::DoModal()
{
    // A current script replaces the window and gives the result. It runs before OnInitDialog, so
    // the list has not been filled by this call.
    if (const auto& script = ModalScript<CBrushSelectDlg>::Current())
        return script(*this);
    // An empty list has been reported and closes the dialog at once.
    if (!OnInitDialog())
        return IDCANCEL;
    // The view copies Items() in its constructor, so it must be made after OnInitDialog. An owner
    // that is no QWidget gives a null parent.
    BrushSelectDlgView view(*this, dynamic_cast<QWidget*>(GetParent()));
    return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
