/*
 * Connects the shared controls of the adjustment dialogs to their CAdjustToolDlg. Clicks and the
 * window's cancel, move and destroy events go straight to the dialog, which decides what they
 * mean. In the other direction the view offers helpers for file choice, for disabling the controls
 * during work and for filling channel lists.
 */
#include "dialogs/AdjustDlgView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "dialogs/AdjustToolDlg.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

AdjustDlgView::AdjustDlgView(CAdjustToolDlg& dlg, const char* caption, QWidget* parent)
    : ModelessDlgView(caption, parent), m_base(dlg)
{
}

void AdjustDlgView::AddButtonColumn(QBoxLayout* row, std::initializer_list<ColumnButton> own,
                                    const std::function<void(QVBoxLayout* column)>& beforePreview)
{
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The buttons are stored through the caller's pointers before `beforePreview` runs, so that
    // callback may already use them.
    for (const ColumnButton& entry : own)
        *entry.button = new QPushButton(QString::fromUtf8(entry.text), this);
    m_ok->setDefault(true);
    column->addWidget(m_ok);
    column->addWidget(m_cancel);
    for (const ColumnButton& entry : own)
        column->addWidget(*entry.button);
    if (beforePreview)
        beforePreview(column);
    m_preview = new QCheckBox(QStringLiteral("Preview"), this);
    column->addWidget(m_preview);
    column->addStretch();
    // The handlers keep this plain pointer, so the dialog must live as long as the controls can
    // signal.
    CAdjustToolDlg* d = &m_base;
    connect(m_preview, &QCheckBox::toggled, this, [d](bool on) { d->OnPreviewCheck(on); });
    connect(m_ok, &QPushButton::clicked, this, [d] { d->OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [d] { d->OnCancel(); });
}

void AdjustDlgView::CancelDialog()
{
    m_base.OnCancel();
}

void AdjustDlgView::DialogDestroyed()
{
    m_base.OnDestroy();
}

void AdjustDlgView::DialogMoved(int x, int y)
{
    m_base.OnMoved(x, y);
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
    // On cancel `path` keeps its old value.
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    // A typed name may lack the extension. With "abc", "soft" becomes "soft.abc", while "soft.ABC"
    // stays as it is.
    if (!load && !chosen.endsWith(QStringLiteral(".") + ext, Qt::CaseInsensitive))
        path += "." + ext.toStdString();
    return true;
}

void AdjustDlgView::EnableChildren(bool enable, const QWidget* keep)
{
    // Read before the loop, because a widget that is disabled loses the focus.
    if (!enable)
        m_focusWhileBusy = focusWidget();
    // The search goes through all levels, so controls inside group boxes are switched as well.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != keep)
            child->setEnabled(enable);
    // The QPointer is null if the widget was deleted in the meantime.
    if (enable && m_focusWhileBusy)
        m_focusWhileBusy->setFocus();
}

void AdjustDlgView::FillChannelList(QComboBox* list, bool alpha, int index)
{
    // Without the block, clearing and refilling would reach the list's slots as if the user had
    // chosen a channel.
    const QSignalBlocker block(list);
    list->clear();
    for (UINT id : {IDS_CHANNEL_VALUE, IDS_CHANNEL_RED, IDS_CHANNEL_GREEN, IDS_CHANNEL_BLUE})
        list->addItem(QString::fromStdString(LoadResString(id)));
    if (alpha)
        list->addItem(QString::fromStdString(LoadResString(IDS_CHANNEL_ALPHA)));
    // Index 0 is value, 1 to 3 are red, green and blue, and 4 exists only with alpha.
    list->setCurrentIndex(index);
}
