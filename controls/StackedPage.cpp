/*
 * Base for a page widget that its host creates hidden and shows later. Create attaches it to the
 * parent, lets the subclass build its controls and then runs OnInitDialog, which needs those
 * controls to exist already. Enter and Escape go to overridable hooks.
 */
#include "controls/StackedPage.h"

#include <QKeyEvent>

#include "controls/dialog_items.h"
#include "platform/string_table.h"

TStackedPage::TStackedPage(UINT templateId, QWidget* parent)
    : QWidget(parent), m_templateId(templateId)
{
}

BOOL TStackedPage::Create(QWidget* parent)
{
    setParent(parent);
    hide();
    // The page stays disabled through its setup; TStackedDialog::AddPage enables it once Create
    // has succeeded.
    setEnabled(false);
    if (!CreateControls())
        return FALSE;
    return OnInitDialog();
}

BOOL TStackedPage::OnInitDialog()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = GetDlgCtrlID(child);
        if (id != -1)
            child->setToolTip(QString::fromStdString(LoadResString(static_cast<UINT>(id))));
    }
    return TRUE;
}

void TStackedPage::keyPressEvent(QKeyEvent* event)
{
    // Taken here so that a dialog around the host never sees them either.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnCancel();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
