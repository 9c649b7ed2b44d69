/*
 * Shows the window titles in a list and passes the selected rows to CWindowsDlg when a button is
 * clicked. FillList adds the titles in the order WindowTitles gives them, so a list row is also
 * the dialog's row number; that is why the list is filled again after each Close. FollowSelection
 * keeps the buttons in step with the number of rows selected.
 */
#include "app/shell/WindowsDlgView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/modal_view.h"
#include "platform/message_box.h"

WindowsDlgView::WindowsDlgView(CWindowsDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Windows"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(QDialogButtonBox::Ok);
    m_activate = buttons->addButton(QStringLiteral("&Activate"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QStringLiteral("&Close Window(s)"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Bringing a window to the front is what the dialog was opened for: it closes.
    connect(m_activate, &QPushButton::clicked, this, [this] {
        // front() needs a selected row: FollowSelection enables this button only when exactly one
        // is selected.
        m_dlg.Activate(SelectedRows().front());
        accept();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Takes the row of the item clicked, whatever else is selected.
        m_dlg.Activate(m_list->row(item));
        accept();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { m_dlg.Save(SelectedRows()); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_dlg.Close(SelectedRows());
        FillList();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &WindowsDlgView::FollowSelection);
    FillList();
}

void WindowsDlgView::FillList()
{
    m_list->clear();
    for (const std::string& title : m_dlg.WindowTitles())
        m_list->addItem(QString::fromStdString(title));
    // ActiveIndex gives -1 without an active window; item(-1) is null, so nothing is selected.
    if (QListWidgetItem* active = m_list->item(m_dlg.ActiveIndex()))
        active->setSelected(true);
    // Called directly because a fill that selects nothing may send no selection signal, and new
    // buttons start enabled.
    FollowSelection();
}

std::vector<int> WindowsDlgView::SelectedRows() const
{
    std::vector<int> rows;
    // Rows come out in ascending order, so Save and Close work down the list, not in the order of
    // clicking.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void WindowsDlgView::FollowSelection()
{
    const int selected = static_cast<int>(SelectedRows().size());
    m_activate->setEnabled(CWindowsDlg::CanActivate(selected));
    m_save->setEnabled(CWindowsDlg::CanSaveOrClose(selected));
    m_close->setEnabled(CWindowsDlg::CanSaveOrClose(selected));
}

int CWindowsDlg::DoModal()
{
    return RunModalView<WindowsDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
