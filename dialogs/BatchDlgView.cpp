/*
 * Builds the Batch dialog's widgets and carries traffic both ways between them and CBatchDlg.
 * Clicks and edits become calls of the dialog's handlers; the dialog answers through the
 * BatchDlgWindow methods, which fill, enable and repaint the widgets. The two sides share control
 * ids: each control the dialog addresses gets one by SetDlgCtrlID when it is built, and Item and
 * Button look it up again. The run executes inside a click handler on this same thread, so the
 * window stays alive during it only through PumpMessages and explicit repaints.
 */
#include "dialogs/BatchDlgView.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"
#include "controls/running_command_stop.h"
#include "dialogs/CommandTreeWidget.h"
#include "res/batch_dialogs.h"

// OnInitDialog runs after the constructor has finished, because it is handed the view as its
// window and may call back into it, which needs m_tree, m_list and m_progress to be set.
BatchDlgView* BatchDlgView::Open(std::unique_ptr<CBatchDlg> dlg, QWidget* parent)
{
    auto* view = new BatchDlgView(std::move(dlg), parent);
    view->m_dlg->OnInitDialog(*view);
    view->show();
    return view;
}

BatchDlgView::BatchDlgView(std::unique_ptr<CBatchDlg> dlg, QWidget* parent)
    : ModelessDlgView(kBatchCaption, parent), WidgetExchange(static_cast<QWidget&>(*this)),
      m_dlg(std::move(dlg))
{
    // The command area and the column with options and log share the spare width equally (stretch
    // 1 each), while the buttons keep their natural width and the progress bar spans the bottom.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildCommands(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildOptions());
    m_log = new QTreeWidget(this);
    SetDlgCtrlID(m_log, IDC_BATCH_LOG);
    m_log->header()->hide();
    m_log->setMinimumHeight(140);
    // Only the log stretches in this column, so extra height goes to it and not to the options.
    right->addWidget(m_log, 1);
    top->addLayout(right, 1);
    top->addWidget(BuildButtons());
    layout->addLayout(top, 1);
    m_progress = new CStatusProgressControl(this);
    SetDlgCtrlID(m_progress, IDC_COMMAND_PROGRESS);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);
}

// Grid columns are tree, ">", list and move buttons. Row 0 holds the labels; tree and list span
// rows 1 to 4 beside the buttons.
QWidget* BatchDlgView::BuildCommands()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Click > button to add command"), box), 0, 0);
    grid->addWidget(new QLabel(tr("Batch commands:"), box), 0, 2);
    m_tree = new QTreeWidget(box);
    SetDlgCtrlID(m_tree, IDC_COMMAND_TREE);
    m_tree->header()->hide();
    m_tree->setMinimumSize(220, 300);
    // The signal also carries the previous item, which the lambda leaves out. Qt passes null as
    // the new item when nothing is current any more.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { m_dlg->OnTreeSelChanged(CommandTreeItemData(row)); });
    grid->addWidget(m_tree, 1, 0, 4, 1);

    auto* add = new QPushButton(">", box);
    SetDlgCtrlID(add, IDC_BATCH_ADD);
    // In a QDialog, Enter would press an auto-default button; with this off, Enter in an edit
    // field does not add a command.
    add->setAutoDefault(false);
    add->setFixedWidth(32);
    connect(add, &QPushButton::clicked, this, [this] { m_dlg->OnAdd(); });
    grid->addWidget(add, 1, 1);

    m_list = new QListWidget(box);
    SetDlgCtrlID(m_list, IDC_BATCH_LIST);
    m_list->setMinimumWidth(200);
    grid->addWidget(m_list, 1, 2, 4, 1);

    const struct {
        int id;
        QStyle::StandardPixmap icon;
        void (CBatchDlg::*handler)();
    } moves[] = {{IDC_BATCH_UP, QStyle::SP_ArrowUp, &CBatchDlg::OnMoveUp},
                 {IDC_BATCH_DOWN, QStyle::SP_ArrowDown, &CBatchDlg::OnMoveDown},
                 {IDC_BATCH_REMOVE, QStyle::SP_DialogDiscardButton, &CBatchDlg::OnRemove}};
    // Starts below the label row: up lands in row 1, down in row 2, remove in row 3.
    int row = 1;
    for (const auto& move : moves) {
        auto* button = new QToolButton(box);
        SetDlgCtrlID(button, move.id);
        button->setIcon(style()->standardIcon(move.icon));
        // The lambda needs its own copy of the member pointer, since the table is gone once this
        // function returns.
        const auto handler = move.handler;
        // The get() is needed because unique_ptr has no ->* operator.
        connect(button, &QToolButton::clicked, this, [this, handler] { (m_dlg.get()->*handler)(); });
        grid->addWidget(button, row++, 3);
    }
    return box;
}

// Connected to clicked, not toggled: setting the box from code does not emit clicked, so loading
// the options into the boxes does not reach OnOptionClicked.
QAbstractButton* BatchDlgView::AddCheck(QWidget* parent, const char* text, int id)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(check, id);
    connect(check, &QCheckBox::clicked, this, [this, id] { m_dlg->OnOptionClicked(id); });
    return check;
}

QWidget* BatchDlgView::BuildOptions()
{
    auto* group = new QGroupBox(tr("Options"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(AddCheck(group, "Stop for error", IDC_BATCH_STOP_FOR_ERROR), 0, 0, 1, 3);
    grid->addWidget(AddCheck(group, "Save as a copy", IDC_BATCH_SAVE_COPY), 1, 0, 1, 3);
    grid->addWidget(AddCheck(group, "Different folder:", IDC_BATCH_DIFFERENT_FOLDER), 2, 0);
    auto* folder = new QLineEdit(group);
    SetDlgCtrlID(folder, IDC_BATCH_FOLDER);
    folder->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    // Unlike clicked on the check boxes, textChanged is also emitted when code sets the text, so
    // OnFolderChanged runs for those changes too. The quality field below behaves the same.
    connect(folder, &QLineEdit::textChanged, this, [this] { m_dlg->OnFolderChanged(); });
    grid->addWidget(folder, 2, 1);
    auto* browse = new QPushButton(tr("Browse"), group);
    SetDlgCtrlID(browse, IDC_BATCH_BROWSE);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { m_dlg->OnBrowse(); });
    grid->addWidget(browse, 2, 2);
    grid->addWidget(AddCheck(group, "Save all to JPEG", IDC_BATCH_ALL_JPEG), 3, 0, 1, 3);
    grid->addWidget(AddCheck(group, "Save files without encoder to JPEG", IDC_BATCH_SOME_JPEG),
                    4, 0, 1, 3);
    grid->addWidget(new QLabel(tr("JPEG quality:"), group), 5, 0);
    auto* quality = new QLineEdit(group);
    SetDlgCtrlID(quality, IDC_BATCH_QUALITY);
    quality->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
    connect(quality, &QLineEdit::textChanged, this, [this] { m_dlg->OnQualityChanged(); });
    grid->addWidget(quality, 5, 1, Qt::AlignLeft);
    return group;
}

// Entries marked `runs` go through Run, which puts the stop guard around the handler. "Close"
// calls OnClose directly, as it must act while one of the others is still executing.
QWidget* BatchDlgView::BuildButtons()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    const struct {
        const char* text;
        int id;
        void (CBatchDlg::*handler)();
        bool runs;
    } buttons[] = {{"Run", IDC_COMMAND_RUN, &CBatchDlg::OnRun, true},
                   {"Run and Save", IDC_COMMAND_RUN_2, &CBatchDlg::OnRunAndSave, true},
                   {"Close", IDC_BATCH_CLOSE, &CBatchDlg::OnClose, false}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), column);
        SetDlgCtrlID(button, b.id);
        button->setAutoDefault(false);
        const auto handler = b.handler;
        if (b.runs)
            connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
        else
            connect(button, &QPushButton::clicked, this,
                    [this, handler] { (m_dlg.get()->*handler)(); });
        layout->addWidget(button);
    }
    layout->addStretch();
    return column;
}

// The guard is a local, so it holds for exactly as long as the handler executes and is released on
// every way out of it.
void BatchDlgView::Run(void (CBatchDlg::*run)())
{
    // "Stop" (the Close button during a run) and the close box reach the run even while a
    // file of it loads or saves.
    const RunningCommandStop stop(this, Button(IDC_BATCH_CLOSE));
    (m_dlg.get()->*run)();
}

QWidget* BatchDlgView::Item(int id) const
{
    return GetDlgItem(this, id);
}

// Gives null both for an unknown id and for a control that is no button: IDC_BATCH_FOLDER, a line
// edit, yields null here although Item finds it.
QAbstractButton* BatchDlgView::Button(int id) const
{
    return qobject_cast<QAbstractButton*>(Item(id));
}

// The type is written ::CommandTree because the class has a method CommandTree that hides it.
void BatchDlgView::ShowCommandTree(const ::CommandTree& tree)
{
    // Without the blocker, filling the tree could emit currentItemChanged and call
    // OnTreeSelChanged halfway through.
    const QSignalBlocker block(m_tree);
    ShowCommandTreeIn(m_tree, tree);
}

// Items are appended in the order of `rows`, so a list row number is also an index into that
// vector, which SelectedRow relies on.
void BatchDlgView::ShowCommandRows(const std::vector<BatchCommandRow>& rows)
{
    m_list->clear();
    for (const BatchCommandRow& row : rows) {
        auto* item = new QListWidgetItem(QString::fromStdString(row.text), m_list);
        item->setData(Qt::UserRole, row.id);
    }
    m_list->setCurrentRow(-1);
}

// Asks for the selection and not the current row, since Qt can have a current item that is not
// selected.
int BatchDlgView::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

void BatchDlgView::EnableItem(int id, bool enable)
{
    if (QWidget* w = Item(id))
        w->setEnabled(enable);
}

void BatchDlgView::SetButtonText(int id, const std::string& text)
{
    if (QAbstractButton* button = Button(id))
        button->setText(QString::fromStdString(text));
}

void BatchDlgView::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

CProgressCtrl* BatchDlgView::Progress()
{
    return m_progress;
}

void BatchDlgView::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    // A run keeps the event loop busy, so an ordinary queued update would not show until the next
    // PumpMessages.
    m_progress->repaint();
}

// For depths 0, 1, 2 with "a.png", "Blur", "Error", "Error" ends up below "Blur" below "a.png".
// When the wanted level does not exist yet the entry moves up: with no root it becomes one, and
// depth 2 under a root without entries goes directly under that root.
void BatchDlgView::AddLogItem(int depth, const std::string& text)
{
    const QString label = QString::fromStdString(text);
    QTreeWidgetItem* item = nullptr;
    const int roots = m_log->topLevelItemCount();
    if (depth == 0 || roots == 0) {
        item = new QTreeWidgetItem(m_log, {label});
    } else {
        QTreeWidgetItem* root = m_log->topLevelItem(roots - 1);
        QTreeWidgetItem* parent =
            depth == 1 || root->childCount() == 0 ? root : root->child(root->childCount() - 1);
        item = new QTreeWidgetItem(parent, {label});
        // A new parent starts collapsed; both levels are opened so the entry can be seen. At depth
        // 1 they are the same item.
        parent->setExpanded(true);
        root->setExpanded(true);
    }
    m_log->scrollToItem(item);
    m_log->repaint();
}

// Handlers for "Stop" or for a closing document can run inside this call, so a caller must check
// its cancel and closed flags again afterwards, as RunCommands does.
void BatchDlgView::PumpMessages()
{
    QCoreApplication::processEvents();
}

void BatchDlgView::ShowWindow()
{
    show();
}

void BatchDlgView::MoveTo(int x, int y)
{
    move(x, y);
}
