/*
 * Builds the filters browser's Qt window and carries calls both ways. Button clicks and tree
 * selections go to the CPreviewFilterDlg the window owns, and that dialog acts on the window
 * through the PreviewFilterDlgWindow methods implemented here. The size of the last picture is
 * remembered, so a following one of equal size can replace it without a new layout. Tree changes
 * made on the dialog's behalf have their signals blocked, so they do not come back as a user's
 * choice.
 */
#include "dialogs/PreviewFilterDlgView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/BitmapCtrl.h"
#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"
#include "dialogs/CommandTreeWidget.h"
#include "dialogs/DisplayBitmap.h"
#include "platform/message_box.h"
#include "res/batch_dialogs.h"

namespace {
constexpr int kPreviewWidth = 360;
constexpr int kPreviewHeight = 280;
} // namespace

PreviewFilterDlgView* PreviewFilterDlgView::Open(std::unique_ptr<CPreviewFilterDlg> dlg,
                                                 QWidget* parent)
{
    auto* view = new PreviewFilterDlgView(std::move(dlg), parent);
    // Runs after the constructor, so every widget exists when the dialog calls back, and before
    // show, so the window appears already filled.
    view->m_dlg->OnInitDialog(*view);
    view->show();
    return view;
}

PreviewFilterDlgView::PreviewFilterDlgView(std::unique_ptr<CPreviewFilterDlg> dlg,
                                           QWidget* parent)
    : ModelessDlgView(kFiltersBrowserCaption, parent), m_dlg(std::move(dlg))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_tree = new QTreeWidget(this);
    SetDlgCtrlID(m_tree, IDC_COMMAND_TREE);
    m_tree->header()->hide();
    m_tree->setMinimumWidth(220);
    // The lambda drops the signal's second argument, the previous item. The row is null when the
    // tree loses its current item.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { m_dlg->OnTreeSelChanged(CommandTreeItemData(row)); });
    top->addWidget(m_tree);
    auto* right = new QVBoxLayout;
    m_previewArea = new CBitmapCtrl(this);
    SetDlgCtrlID(m_previewArea, IDC_BROWSER_PREVIEW);
    m_previewArea->m_bCenter = true;
    // The fixed size takes effect at once, so PreviewClientSize gives 360 by 280 even before the
    // window is first shown.
    m_previewArea->setFixedSize(kPreviewWidth, kPreviewHeight);
    right->addWidget(m_previewArea);
    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    AddButton("Back", IDC_BROWSER_BACK, &CPreviewFilterDlg::OnBack);
    AddButton("Next", IDC_BROWSER_NEXT, &CPreviewFilterDlg::OnNext);
    AddButton("Apply", IDC_COMMAND_RUN, &CPreviewFilterDlg::OnApply);
    AddButton("Go To", IDC_COMMAND_RUN_2, &CPreviewFilterDlg::OnGoTo);
    AddButton("Close", IDCANCEL, &CPreviewFilterDlg::OnClose);
    right->addWidget(m_buttons);
    right->addStretch();
    top->addLayout(right);
    layout->addLayout(top, 1);
    m_progress = new CStatusProgressControl(this);
    SetDlgCtrlID(m_progress, IDC_COMMAND_PROGRESS);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);
}

QPushButton* PreviewFilterDlgView::AddButton(const char* text, int id,
                                             void (CPreviewFilterDlg::*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(text), m_buttons);
    SetDlgCtrlID(button, id);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
    // that off.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { (m_dlg.get()->*handler)(); });
    m_buttons->layout()->addWidget(button);
    return button;
}

QPushButton* PreviewFilterDlgView::Button(int id) const
{
    // Null when the control with this id is not a push button.
    return qobject_cast<QPushButton*>(GetDlgItem(this, id));
}

void PreviewFilterDlgView::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void PreviewFilterDlgView::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

CProgressCtrl* PreviewFilterDlgView::Progress()
{
    return m_progress;
}

void PreviewFilterDlgView::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    // Paints immediately; during a long computation on this thread the text would otherwise wait
    // for the event loop.
    m_progress->repaint();
}

SIZE PreviewFilterDlgView::PreviewClientSize() const
{
    return {m_previewArea->width(), m_previewArea->height()};
}

void PreviewFilterDlgView::ShowPreview(const CDibImage& image, bool inPlace)
{
    const QImage bitmap = CreateDisplayBitmap(image);
    // After a 360 by 240 picture, another of that size with inPlace keeps the scroll position; one
    // of 300 by 240 starts afresh.
    if (inPlace && bitmap.size() == m_shownSize)
        m_previewArea->ReplaceBitmap(bitmap);
    else
        m_previewArea->SetBitmap(bitmap);
    m_shownSize = bitmap.size();
}

void PreviewFilterDlgView::ClearPreview()
{
    m_previewArea->SetBitmap(QImage());
    // A default QSize is -1 by -1, which no bitmap has, so the next picture always gets a new
    // layout.
    m_shownSize = QSize();
}

void PreviewFilterDlgView::ShowCommandTree(const CommandTree& tree)
{
    // Filling the tree can change its current item, which would otherwise reach OnTreeSelChanged.
    const QSignalBlocker block(m_tree);
    ShowCommandTreeIn(m_tree, tree);
}

void PreviewFilterDlgView::SelectTreeCommand(int commandId)
{
    const QSignalBlocker block(m_tree);
    QTreeWidgetItem* row = FindCommandTreeRow(m_tree, commandId);
    // For a command without a row this passes null, which leaves no current item; the highlight is
    // then dropped separately.
    m_tree->setCurrentItem(row);
    if (!row)
        m_tree->clearSelection();
    m_tree->setFocus();
}

void PreviewFilterDlgView::MoveTo(int x, int y)
{
    move(x, y);
}
