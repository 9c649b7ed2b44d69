/*
 * Lays out the Layer Location window and routes its buttons and keys to CObjectOptionDlg. It also
 * serves as the control side of the data exchange, finding the x and y edits by their ids. Apply
 * and Enter lead to OnApply, Close and the close box to OnClose, and Cancel and Escape to
 * OnCancel. The edits are filled once during construction and read again on each Apply.
 */
#include "dialogs/ObjectOptionDlgView.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "controls/NumSpinCtrl.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/modal_view.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "res/document_dialogs.h"
#include "res/help_topics.h"

ObjectOptionDlgView::ObjectOptionDlgView(CObjectOptionDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QString::fromUtf8(kLayerLocationTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_x = new QLineEdit(this);
    m_y = new QLineEdit(this);
    m_xSpin = NewWholeNumberSpin(m_x, -kLocationLimit, kLocationLimit, this);
    m_ySpin = NewWholeNumberSpin(m_y, -kLocationLimit, kLocationLimit, this);
    // Both rows are built alike: the edit takes the spare width and its arrows follow it.
    for (auto [label, edit, spin] : {std::tuple{"X:", m_x, m_xSpin}, std::tuple{"Y:", m_y, m_ySpin}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(spin);
        form->addRow(QString::fromUtf8(label), row);
    }
    layout->addLayout(form);
    layout->addWidget(new QLabel(QString::fromStdString(m_dlg.SizeText()), this));

    auto* buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    // Being the default button makes Enter press Apply.
    m_apply->setDefault(true);
    m_close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(QDialogButtonBox::Help);
    layout->addWidget(buttons);
    connect(m_apply, &QPushButton::clicked, this, [this] { m_dlg.OnApply(*this); });
    // Connected to Close() directly rather than to accept(), which in this class applies the typed
    // place and leaves the window open.
    connect(m_close, &QPushButton::clicked, this, [this] { Close(); });
    // reject is virtual, so this reaches the override below and takes the moves back.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(kHelpTopicLayerLocation); });

    // FALSE copies from members to controls. This needs both edits, since Edit(id) returns them to
    // the exchange.
    CDataExchange load(*this, FALSE);
    m_dlg.DoDataExchange(load);
    KeepDialogPosition(this);
}

// QDialog::accept is deliberately not called, so the window stays open.
void ObjectOptionDlgView::accept()
{
    m_dlg.OnApply(*this);
}

void ObjectOptionDlgView::reject()
{
    m_dlg.OnCancel();
    QDialog::reject();
}

// Ends with done(), because accept() would apply once more instead of closing.
void ObjectOptionDlgView::Close()
{
    m_dlg.OnClose();
    done(QDialog::Accepted);
}

// QDialog's own handler would call reject() and so undo the moves; this one keeps them.
void ObjectOptionDlgView::closeEvent(QCloseEvent* event)
{
    Close();
    event->accept();
}

// Returns null for an id other than the two locations; the callers then read an empty text or do
// nothing.
QLineEdit* ObjectOptionDlgView::Edit(int id) const
{
    return id == IDC_LOCATION_X ? m_x : id == IDC_LOCATION_Y ? m_y : nullptr;
}

std::string ObjectOptionDlgView::GetItemText(int id) const
{
    const QLineEdit* edit = Edit(id);
    return edit ? edit->text().toStdString() : std::string();
}

void ObjectOptionDlgView::SetItemText(int id, const std::string& text)
{
    if (QLineEdit* edit = Edit(id))
        edit->setText(QString::fromStdString(text));
}

void ObjectOptionDlgView::FocusItem(int id)
{
    if (QLineEdit* edit = Edit(id))
        edit->setFocus();
}

int CObjectOptionDlg::DoModal()
{
    return RunModalView<ObjectOptionDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
