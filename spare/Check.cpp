/*
 * Shows the question and stores the check box whichever way it is answered. CheckDlgView owns the
 * controls and CCheck the value. The view fills the box from the settings at creation; on closing
 * it copies the box back before CCheck writes it.
 */
#include "spare/Check.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "platform/message_box.h"
#include "res/spare_dialogs.h"

void CCheck::OnInitDialog()
{
    // The last argument is the value used when nothing is stored, so the box starts ticked.
    m_check = GetProfileInt(kAssociationSection, kAssociationKey, 1);
}

void CCheck::Store() const
{
    WriteProfileInt(kAssociationSection, kAssociationKey, m_check);
}

int CCheck::OnOK()
{
    Store();
    return IDOK;
}

int CCheck::OnCancel()
{
    Store();
    return IDCANCEL;
}

CheckDlgView::CheckDlgView(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kSpareDialogCaption);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* question = new QLabel(kDefaultEditorQuestion, this);
    question->setWordWrap(true);
    m_always = new QCheckBox(kAlwaysCheckText, this);
    SetDlgCtrlID(m_always, IDC_ALWAYS_CHECK);
    auto* yes = new QPushButton("Yes", this);
    SetDlgCtrlID(yes, IDOK);
    yes->setDefault(true);
    auto* no = new QPushButton("No", this);
    SetDlgCtrlID(no, IDCANCEL);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(question, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_always);
    layout->addLayout(buttons);

    m_logic.OnInitDialog();
    m_always->setChecked(m_logic.m_check != 0);
}

void CheckDlgView::TakeBox()
{
    m_logic.m_check = m_always->isChecked() ? 1 : 0;
}

// TakeBox must come first, because OnOK writes the value it finds in the logic. The dialog's
// result is IDOK or IDCANCEL, so a caller compares with those.
void CheckDlgView::accept()
{
    TakeBox();
    done(m_logic.OnOK());
}

// QDialog also comes here for Escape and the close box, so both count as No and still store the
// box.
void CheckDlgView::reject()
{
    TakeBox();
    done(m_logic.OnCancel());
}
