/*
 * Shows the swatch table as a grid of cells above four buttons, and turns mouse presses, button
 * clicks, menu items, WM_COMMAND messages and F1 into calls on the table. The grid holds no
 * colours of its own: it reads the table when it paints and hands it the width and the clicked
 * cell. Buttons and commands meet in RunCommand, which ends in Refresh, so the load and save
 * handlers leave the repainting to it. CreateControls has to run before Refresh, which uses the
 * buttons and the grid directly.
 */
#include "palettes/Swatch.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/files/DataFolders.h"
#include "controls/dialog_items.h"
#include "controls/open_dialog.h"
#include "dialogs/MyFileDialog.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/help_topics.h"
#include "res/paint_palettes.h"

CSwatch* g_pSwatchPalette = nullptr;

namespace {

constexpr const char* kSwatchFilter = "Palette files (*.PAL)|*.PAL|";

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the parts are taken one by
// one: 0x0000FF is pure red here and would turn blue if passed on as a QRgb.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The buttons' 13-pixel pictures: a plus for Add, four web colours for the web-safe shift,
// a cross for Delete.
QIcon ButtonPicture(UINT id)
{
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    switch (id) {
    case IDC_SWATCH_ADD:
        painter.fillRect(5, 1, 3, 11, Qt::black);
        painter.fillRect(1, 5, 11, 3, Qt::black);
        break;
    case IDC_SWATCH_WEB:
        painter.fillRect(1, 1, 5, 5, QColor(255, 0, 0));
        painter.fillRect(7, 1, 5, 5, QColor(0, 204, 0));
        painter.fillRect(1, 7, 5, 5, QColor(0, 0, 255));
        painter.fillRect(7, 7, 5, 5, QColor(255, 204, 0));
        break;
    default:
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(2, 2, 10, 10);
        painter.drawLine(10, 2, 2, 10);
        break;
    }
    return QIcon(picture);
}

// The grid of cells: each a one-pixel frame (white while selected) filled with its colour, or
// with the button face past the table's count.
class SwatchGrid : public QWidget {
public:
    SwatchGrid(CSwatch& palette, QWidget* parent) : QWidget(parent), m_palette(palette)
    {
        // paintEvent fills the whole widget first, so Qt need not clear the background before it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Ten columns of cells; room for the whole grid when there is, one row at least.
        const int step = kSwatchCellSize + kSwatchGap;
        setMinimumSize(kSwatchMinColumns * step, step);
    }
    QSize sizeHint() const override
    {
        const int step = kSwatchCellSize + kSwatchGap;
        return QSize(kSwatchMinColumns * step, kSwatchRows * step);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The columns follow the width, so a colour can land in another row after a resize: cell
        // 25 is row 2, column 5 with 10 columns and row 1, column 5 with 20.
        m_palette.Table().SetWidth(width());
    }
    void paintEvent(QPaintEvent*) override
    {
        const SwatchTable& table = m_palette.Table();
        const QColor face = palette().color(QPalette::Button);
        QPainter painter(this);
        painter.fillRect(rect(), face);
        const int step = kSwatchCellSize + kSwatchGap;
        // The grid has at least 260 places, 26 rows of 10 or more columns, against at most 256
        // entries. Places past the count get the button face, and IsSelected answers false from
        // 256 on, so the table is not read out of range.
        for (int row = 0; row < kSwatchRows; ++row)
            for (int column = 0; column < table.Columns(); ++column) {
                const int cell = row * table.Columns() + column;
                painter.setPen(table.IsSelected(cell) ? Qt::white : face);
                painter.setBrush(cell < table.Count() ? ToQColor(table.Color(cell)) : face);
                // With a one-pixel pen drawRect covers one pixel more than its width and height,
                // so 11 gives a cell of exactly 12 pixels and neighbours do not overlap.
                painter.drawRect(column * step, row * step, kSwatchCellSize - 1,
                                 kSwatchCellSize - 1);
            }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const int cell = CellAt(event);
        if (cell < 0)
            return QWidget::mousePressEvent(event);
        SwatchTable& table = m_palette.Table();
        // The right button is tested before the modifiers, so a right-click sets the background
        // colour even with Ctrl or Shift held.
        if (event->button() == Qt::RightButton)
            table.RightClick(cell);
        else if (event->modifiers() & Qt::ControlModifier)
            table.CtrlClick(cell);
        else if (event->modifiers() & Qt::ShiftModifier)
            table.ShiftClick(cell);
        else if (event->button() == Qt::LeftButton)
            table.Click(cell);
        m_palette.Refresh();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt delivers a double-click as a press, a release and then this event, so the first press
        // has already gone through mousePressEvent and made the cell current. When the table
        // edited nothing it returns FALSE and nothing is repainted.
        const int cell = CellAt(event);
        if (cell >= 0 && event->button() == Qt::LeftButton && m_palette.Table().DoubleClick(cell))
            m_palette.Refresh();
    }

private:
    int CellAt(const QMouseEvent* event) const
    {
        return m_palette.Table().CellAt(static_cast<int>(event->position().x()),
                                        static_cast<int>(event->position().y()));
    }

    CSwatch& m_palette;
};

} // namespace

CSwatch::CSwatch(QWidget* parent) : CInitDialogBarF(parent) {}

QToolButton* CSwatch::Button(UINT id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

BOOL CSwatch::CreateControls()
{
    m_grid = new SwatchGrid(*this, this);
    const struct {
        UINT id;
        const char* text;
        const char* tip;
    } buttons[] = {
        {IDC_SWATCH_ADD, "", "Add foreground color"},
        {IDC_SWATCH_WEB, "", "Shift to web safe colors "},
        {IDC_SWATCH_DELETE, "", "Delete selected colors"},
        {IDC_SWATCH_MORE, ">", "Pop-up menu for more functions "},
    };
    auto* row = new QHBoxLayout;
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(this);
        SetDlgCtrlID(button, static_cast<int>(entry.id));
        button->setAutoRaise(true);
        button->setFixedSize(20, 18); // flat buttons for 13-pixel pictures
        if (*entry.text)
            button->setText(QString::fromUtf8(entry.text));
        else
            button->setIcon(ButtonPicture(entry.id));
        button->setToolTip(QString::fromUtf8(entry.tip));
        connect(button, &QToolButton::clicked, this, [this, id = entry.id] { RunCommand(id); });
        row->addWidget(button);
        m_buttons.emplace_back(entry.id, button);
    }
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    return TRUE;
}

void CSwatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        RunCommand(ID_HELP);
    else
        CInitDialogBarF::keyPressEvent(event);
}

BOOL CSwatch::OnInitDialogBar()
{
    if (!CInitDialogBarF::OnInitDialogBar())
        return FALSE;
    m_table.LoadAtStartup();
    Refresh();
    return TRUE;
}

LRESULT CSwatch::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    // WM_COMMAND carries the command id in the low word of wParam. The answer is 1 for each
    // command, also for an id that RunCommand ignores.
    if (message != WM_COMMAND)
        return 0;
    RunCommand(static_cast<UINT>(wParam & 0xFFFF));
    return 1;
}

QMenu* CSwatch::BuildMoreMenu()
{
    auto* menu = new QMenu(this);
    // Each item runs its function and then Refresh, which the items that call the table directly
    // need to show their change; those that go through RunCommand are refreshed there as well.
    auto add = [this, menu](const char* text, std::function<void()> run) {
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, run = std::move(run)] {
                    run();
                    Refresh();
                });
    };
    add("Select All Colors", [this] { m_table.SelectAll(); });
    add("Select All Web Safe Colors", [this] { m_table.SelectWebSafe(true); });
    add("Select All Non-Web Safe Colors", [this] { m_table.SelectWebSafe(false); });
    add("Deselect All Colors", [this] { m_table.DeselectAll(); });
    menu->addSeparator();
    add("Load Web Safe Swatches", [this] { m_table.LoadWebSafe(); });
    add("Load Windows Swatches", [this] { m_table.LoadWindows(); });
    add("Load Swatches...", [this] { RunCommand(ID_SWATCHES_LOAD); });
    add("Save Swatches...", [this] { RunCommand(ID_SWATCHES_SAVE); });
    menu->addSeparator();
    add("Sort by Hue", [this] { RunCommand(ID_SWATCHES_SORT_BY_HUE); });
    add("Sort by Luminance", [this] { RunCommand(ID_SWATCHES_SORT_BY_LUMINANCE); });
    return menu;
}

void CSwatch::RunCommand(UINT id)
{
    switch (id) {
    case IDC_SWATCH_ADD:
        m_table.Add();
        break;
    case IDC_SWATCH_DELETE:
        // The test is the current cell, not the selection flags, the same condition by which
        // Refresh enables the button. A command that comes in as WM_COMMAND does not pass the
        // button, so it is tested here too.
        if (m_table.HasCurrent())
            m_table.Delete();
        break;
    case IDC_SWATCH_WEB:
        if (m_table.HasCurrent())
            m_table.ShiftToWebSafe();
        break;
    case IDC_SWATCH_MORE: {
        QToolButton* more = Button(IDC_SWATCH_MORE);
        // exec blocks until the menu closes; the unique_ptr then deletes the menu, which as a
        // child of the palette would otherwise pile up with each opening.
        std::unique_ptr<QMenu> menu(BuildMoreMenu());
        menu->exec(more->mapToGlobal(more->rect().topRight()));
        break;
    }
    case ID_SWATCHES_LOAD:
        OnLoadSwatches();
        break;
    case ID_SWATCHES_SAVE:
        OnSaveSwatches();
        break;
    case ID_SWATCHES_SORT_BY_HUE:
        m_table.SortByHue();
        break;
    case ID_SWATCHES_SORT_BY_LUMINANCE:
        m_table.SortByLuminance();
        break;
    case ID_HELP:
        ShowHelpTopic(kHelpTopicSwatches);
        break;
    default:
        break;
    }
    Refresh();
}

void CSwatch::Refresh()
{
    Button(IDC_SWATCH_ADD)->setEnabled(m_table.CanAdd());
    Button(IDC_SWATCH_DELETE)->setEnabled(m_table.HasCurrent());
    Button(IDC_SWATCH_WEB)->setEnabled(m_table.HasCurrent());
    m_grid->update();
}

void CSwatch::OnLoadSwatches()
{
    OpenDialogRequest request;
    request.folder = GetColorTablesFolder();
    // The constant ends in one bar, and the second one makes the double bar that closes a filter
    // list in this notation.
    request.filter = std::string(kSwatchFilter) + "|";
    const OpenDialogAnswer answer = RunOpenDialog(this, request);
    if (answer.ok && !answer.files.empty())
        m_table.LoadFile(answer.files.front());
}

void CSwatch::OnSaveSwatches()
{
    const std::string filter = std::string(kSwatchFilter) + "|";
    MyFileDialog dlg(FALSE, std::string(), 0, "PAL", "*.PAL",
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, 0, filter.c_str(), this);
    dlg.m_ofn.lpstrInitialDir = GetColorTablesFolder();
    if (dlg.DoModal() != IDOK || dlg.GetPathName().empty())
        return;
    m_table.SaveFile(dlg.GetPathName());
}
