#include "dialogs/AdjustDlgView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QMoveEvent>
#include <QSignalBlocker>

#include "dialogs/AdjustToolDlg.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

AdjustDlgView::AdjustDlgView(CAdjustToolDlg& dlg, const char* caption, QWidget* parent)
    : QDialog(parent), m_base(dlg)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QString::fromUtf8(caption));
}

void AdjustDlgView::DestroyDialogWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    m_base.OnDestroy();
    if (!m_inCloseEvent)
        close();
}

bool AdjustDlgView::ChooseSettingsFile(bool load, const std::string& folder,
                                       const char* extension, std::string& path)
{
    const QString ext = QString::fromUtf8(extension);
    const QString filter = QStringLiteral("*.") + ext;
    const QString dir = QString::fromStdString(folder);
    const QString chosen =
        load ? QFileDialog::getOpenFileName(this, QStringLiteral("Get File Name"), dir, filter)
             : QFileDialog::getSaveFileName(this, QStringLiteral("Get List File Name"),
                                            dir + QStringLiteral("/*.") + ext, filter);
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    if (!load && !chosen.endsWith(QStringLiteral(".") + ext, Qt::CaseInsensitive))
        path += "." + ext.toStdString();
    return true;
}

void AdjustDlgView::EnableChildren(bool enable, const QWidget* keep)
{
    if (!enable)
        m_focusWhileBusy = focusWidget();
    for (QWidget* child : findChildren<QWidget*>())
        if (child != keep)
            child->setEnabled(enable);
    if (enable && m_focusWhileBusy)
        m_focusWhileBusy->setFocus();
}

void AdjustDlgView::reject()
{
    // Escape asks the dialog; once it is closing, the base only hides the window.
    if (m_closing)
        QDialog::reject();
    else
        m_base.OnCancel();
}

void AdjustDlgView::closeEvent(QCloseEvent* event)
{
    // A close from outside (the title bar, the frame) is a Cancel.
    if (!m_closing) {
        m_inCloseEvent = true;
        m_base.OnCancel();
        m_inCloseEvent = false;
    }
    QDialog::closeEvent(event);
}

void AdjustDlgView::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        m_base.OnMoved(x(), y());
}

void AdjustDlgView::FillChannelList(QComboBox* list, bool alpha, int index)
{
    const QSignalBlocker block(list);
    list->clear();
    for (UINT id : {IDS_CHANNEL_VALUE, IDS_CHANNEL_RED, IDS_CHANNEL_GREEN, IDS_CHANNEL_BLUE})
        list->addItem(QString::fromStdString(LoadResString(id)));
    if (alpha)
        list->addItem(QString::fromStdString(LoadResString(IDS_CHANNEL_ALPHA)));
    list->setCurrentIndex(index);
}
