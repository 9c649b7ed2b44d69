/*
 * Builds the panel's controls and carries values both ways between them and CDarkroomDlg. User
 * input goes to the dialog's handlers, directly from Qt signals or, for the bars, as messages
 * through WindowProc; ShowValues copies the dialog's values back into the widgets. The constructor
 * ends with OnInitDialog and the destructor calls OnDestroy, so the dialog must outlive the view.
 * The first showing places the panel by the frame's corner, and a colour pick grabs the mouse
 * until a left press or EndColorCastPick.
 */
#include "dialogs/DarkroomDlgView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/PercentageCtrl.h"
#include "dialogs/DialogPlacement.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"
#include "view/ImageObjectView.h"

namespace {

// The first segment in the filled colour, the rest in grey: the split sits at the value.
constexpr COLORREF kValueColour = RGB(198, 206, 239);
constexpr COLORREF kRestColour = RGB(192, 192, 192);

struct RowTexts {
    const char* caption;
    const char* barTip;
    const char* spinTip;
};

// Indexed by the kDarkroom value numbers, so the entries follow those constants and not the order
// of the rows on the panel.
constexpr RowTexts kRowTexts[kDarkroomValueCount] = {
    {"Red", "Slides between Cyan - Red", "Clicks to change between Cyan - Red"},
    {"Green", "Slides between Magenta - Green", "Clicks between Magenta - Green"},
    {"Blue", "Slides between Yellow - Blue", "Clicks between Yellow - Blue"},
    {"Brightness", "Slides to change brightness", "Clicks to change brightness"},
    {"Contrast", "Slides to change contrast", "Clicks to change contrast"},
    {"Hue", "Slides to change hue", "Clicks to change hue"},
    {"Saturation", "Slides to change saturation", "Clicks to change saturation"},
    {"Luminosity", "Slides to change value", "Clicks to change lightness"},
    {"Backlighting", "Slides to adjust backlighting", "Clicks to adjust backlighting"},
    {"Fill Flash", "Slides to brighten shadow area", "Clicks to brighten shadow area"},
};

bool is_levels_value(int which)
{
    return which == kDarkroomBacklighting || which == kDarkroomFillFlash;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString res_text(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

// The colour under a screen point: the image as the view shows it when an image view is
// there (the panel itself does not count), else the screen's pixel.
COLORREF colour_under(QPoint global, const QWidget* panel)
{
    QWidget* under = QApplication::widgetAt(global);
    if (under && under->window() == panel)
        under = nullptr;
    // widgetAt returns the innermost widget, so the walk goes up through the parents until it
    // meets an image view.
    for (QWidget* widget = under; widget; widget = widget->parentWidget())
        if (auto* view = dynamic_cast<CImageObjectView*>(widget)) {
            const QPoint local = view->mapFromGlobal(global);
            const POINT client{local.x(), local.y()};
            const LONG shown = view->PickColor(&client);
            // A negative result gives no colour to use; the loop then ends and the screen's pixel
            // is read.
            if (shown >= 0)
                return static_cast<COLORREF>(shown);
            break;
        }
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        return RGB(0, 0, 0);
    const QColor pixel =
        screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    return RGB(pixel.red(), pixel.green(), pixel.blue());
}

// The horizontal spin: two arrow buttons, and the left and right keys while it has the focus.
class SpinArrows : public QWidget {
public:
    // Hands both arrows back through the reference parameters, so the row can connect their
    // clicks; the spin keeps its own pointers for the keys.
    SpinArrows(QWidget* parent, QToolButton*& down, QToolButton*& up) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        auto* arrows = new QHBoxLayout(this);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        down = m_down = new QToolButton(this);
        m_down->setArrowType(Qt::LeftArrow);
        up = m_up = new QToolButton(this);
        m_up->setArrowType(Qt::RightArrow);
        for (QToolButton* arrow : {m_down, m_up}) {
            arrow->setAutoRepeat(true);
            // A click on an arrow doesn't move the focus to it, so the left and right keys go to
            // the spin itself and not to a button.
            arrow->setFocusPolicy(Qt::NoFocus);
            arrows->addWidget(arrow);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // click() emits the same signal as the mouse, so keys and arrows share one path. Other
        // keys go to QWidget, which ignores them, and so they travel on to the panel, where Escape
        // cancels.
        if (event->key() == Qt::Key_Left)
            m_down->click();
        else if (event->key() == Qt::Key_Right)
            m_up->click();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QToolButton* m_down;
    QToolButton* m_up;
};

} // namespace

DarkroomDlgView::DarkroomDlgView(CDarkroomDlg& dlg, QWidget* frame)
    : QWidget(frame, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      m_dlg(dlg), m_frame(frame)
{
    setWindowTitle(res_text(IDS_DARKROOM));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    m_preview = new QCheckBox(QStringLiteral("Preview"), this);
    m_preview->setToolTip(QStringLiteral("Toggles auto preview on or off "));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setToolTip(QStringLiteral("Clicks to undo"));
    buttons->addWidget(m_preview);
    for (QPushButton* button : {m_ok, m_cancel, m_reset}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addWidget(separator(this));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    // Counts the grid rows: four values take 0 to 3, a separator 4, the three colour values 5 to
    // 7, the range box and Preserve Luminosity share 8, a separator 9, the hue group 10 to 12 and
    // the channel box 13.
    int line = 0;
    for (int which : {kDarkroomBacklighting, kDarkroomFillFlash, kDarkroomBrightness,
                      kDarkroomContrast})
        BuildRow(which, grid, line++);
    grid->addWidget(separator(this), line++, 0, 1, 4);
    for (int which : {kDarkroomCyanRed, kDarkroomMagentaGreen, kDarkroomYellowBlue})
        BuildRow(which, grid, line++);
    m_range = new QComboBox(this);
    for (UINT id : {IDS_RANGE_SHADOWS, IDS_RANGE_MIDTONES, IDS_RANGE_HIGHLIGHTS})
        m_range->addItem(res_text(id));
    m_range->setToolTip(QStringLiteral("Selects type of color change applying to"));
    m_preserve = new QCheckBox(QStringLiteral("Preserve Luminosity"), this);
    grid->addWidget(m_range, line, 0, 1, 2);
    grid->addWidget(m_preserve, line++, 2, 1, 2);
    grid->addWidget(separator(this), line++, 0, 1, 4);
    for (int which : {kDarkroomHue, kDarkroomSaturation, kDarkroomLuminosity})
        BuildRow(which, grid, line++);
    m_channel = new QComboBox(this);
    // Takes seven string ids in a row, so they must stay consecutive; entry 0 is IDS_HUE_MASTER.
    for (UINT id = IDS_HUE_MASTER; id < IDS_HUE_MASTER + 7; ++id)
        m_channel->addItem(res_text(id));
    grid->addWidget(m_channel, line++, 0, 1, 4);
    layout->addLayout(grid);

    // Connected only now because a combo box selects its first item as it is filled and emits
    // currentIndexChanged, which would otherwise reach the dialog before OnInitDialog.
    connect(m_preview, &QCheckBox::toggled, this, [this](bool on) { m_dlg.OnPreviewCheck(on); });
    connect(m_preserve, &QCheckBox::toggled, this,
            [this](bool on) { m_dlg.OnPreserveLuminosity(on); });
    connect(m_range, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_dlg.OnRangeChange(index); });
    connect(m_channel, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_dlg.OnChannelChange(index); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg.OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg.OnCancel(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_dlg.OnReset(); });
    // Comes last, since the dialog gets this window here and ShowValues needs the rows, combo
    // boxes and check boxes in place.
    m_dlg.OnInitDialog(*this);
}

DarkroomDlgView::~DarkroomDlgView()
{
    m_dlg.OnDestroy();
}

void DarkroomDlgView::BuildRow(int which, QGridLayout* grid, int line)
{
    Row& row = m_rows[which];
    row.caption = new QLabel(QString::fromUtf8(kRowTexts[which].caption), this);
    row.value = new QLabel(this);
    row.value->setMinimumWidth(28);
    row.bar = new CPercentageCtrl(this);
    row.bar->setFixedSize(110, 14);
    // The order fixes the numbering: segment 0 is BarFirst and segment 1 is BarSecond, which
    // ShowValues and WindowProc rely on.
    row.bar->AddSegment(m_dlg.BarFirst(which), "", kValueColour);
    row.bar->AddSegment(m_dlg.BarSecond(which), "", kRestColour);
    row.bar->SetStyle(0);
    row.bar->SetNotifyWindow(this);
    row.bar->setToolTip(QString::fromUtf8(kRowTexts[which].barTip));
    // The spin's arrows step the value as the hidden edit's change did.
    auto* spin = new SpinArrows(this, row.down, row.up);
    spin->setToolTip(QString::fromUtf8(kRowTexts[which].spinTip));
    for (QToolButton* arrow : {row.down, row.up})
        arrow->setToolTip(QString::fromUtf8(kRowTexts[which].spinTip));
    // The step starts from the dialog's current value and is not limited here: from 20 the left
    // arrow asks for 19 and the right one for 21.
    connect(row.down, &QToolButton::clicked, this,
            [this, which] { m_dlg.OnValueEdit(which, m_dlg.Value(which) - 1); });
    connect(row.up, &QToolButton::clicked, this,
            [this, which] { m_dlg.OnValueEdit(which, m_dlg.Value(which) + 1); });
    // Backlighting and fill flash show their label in place of the caption.
    if (is_levels_value(which))
        grid->addWidget(row.caption, line, 0, 1, 2);
    else {
        grid->addWidget(row.caption, line, 0);
        grid->addWidget(row.value, line, 1);
    }
    grid->addWidget(row.bar, line, 2);
    grid->addWidget(spin, line, 3);
}

void DarkroomDlgView::ShowValues()
{
    for (int which = 0; which < kDarkroomValueCount; ++which) {
        Row& row = m_rows[which];
        // A bar that already holds both parts is left alone, so a change to one value need not
        // reset the bars of the others.
        if (row.bar->GetSegmentValue(0) != m_dlg.BarFirst(which) ||
            row.bar->GetSegmentValue(1) != m_dlg.BarSecond(which)) {
            row.bar->SetSegment(m_dlg.BarFirst(which), "", 0, kValueColour);
            row.bar->SetSegment(m_dlg.BarSecond(which), "", 1, kRestColour);
        }
        const QString label = QString::fromStdString(m_dlg.Label(which));
        (is_levels_value(which) ? row.caption : row.value)->setText(label);
    }
    // Without the blockers, setting the boxes would call the dialog's handlers as if the user had
    // made the change. They last until the end of the function.
    const QSignalBlocker rangeBlock(m_range);
    const QSignalBlocker channelBlock(m_channel);
    const QSignalBlocker previewBlock(m_preview);
    const QSignalBlocker preserveBlock(m_preserve);
    m_range->setCurrentIndex(m_dlg.Range());
    m_channel->setCurrentIndex(m_dlg.Channel());
    m_preview->setChecked(m_dlg.PreviewOn());
    m_preserve->setChecked(m_dlg.PreserveLuminosity());
}

void DarkroomDlgView::ShowPanel()
{
    // The starting place is worked out once; later showings begin from the place the panel already
    // has.
    if (!m_placed && m_frame) {
        m_placed = true;
        // Gives the panel its laid-out size before geometry() is measured below.
        adjustSize();
        const QRect client = m_frame->rect();
        // QRect::bottomRight is the last pixel inside: an 800 by 600 client gives (799, 599), and
        // adding (1, 1) gives its outer corner (800, 600).
        const QPoint bottomRight = m_frame->mapToGlobal(client.bottomRight() + QPoint(1, 1));
        const RECT frameClient{0, 0, bottomRight.x(), bottomRight.y()};
        // The corner takes the whole panel, the title bar the window system adds included.
        const QSize panel = geometry().marginsAdded(ExpectedFrameMargins(this)).size();
        bool onScreen = false;
        const POINT at =
            m_dlg.InitialPosition(frameClient, SIZE{panel.width(), panel.height()}, &onScreen);
        if (onScreen)
            move(at.x, at.y);
    }
    show();
    // Every showing lies wholly on the screen, wherever the frame or the screens went since.
    PlaceWindowOnScreen(this);
    raise();
    // Window managers give a tool window no keyboard as it maps: without asking, Escape and
    // the arrow keys would still go to the image window.
    activateWindow();
}

void DarkroomDlgView::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the panel as Cancel does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_dlg.OnCancel();
    else
        QWidget::keyPressEvent(event);
}

void DarkroomDlgView::EnableChildren(bool enable)
{
    // Direct children are enough: Qt disables the arrows inside a spin along with their parent.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enable);
}

int DarkroomDlgView::BarIndex(WPARAM bar) const
{
    // The bar is turned into an HWND before it becomes a number, because converting to a base
    // class can change the address and the comparison would then fail.
    for (int which = 0; which < kDarkroomValueCount; ++which)
        if (reinterpret_cast<WPARAM>(static_cast<HWND>(m_rows[which].bar)) == bar)
            return which;
    return -1;
}

LRESULT DarkroomDlgView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool changed = message == CPercentageCtrl::ChangedMessage();
    if (!changed && message != CPercentageCtrl::DropMessage())
        return 0;
    const int which = BarIndex(wParam);
    // An unknown bar has index -1, which must not reach m_rows; the dialog then gets -1 with a
    // first part of 0.
    const UINT first = which >= 0 ? m_rows[which].bar->GetSegmentValue(0) : 0;
    if (changed)
        m_dlg.OnBarChanged(which, static_cast<int>(lParam), first);
    else
        m_dlg.OnBarDropped(which, static_cast<int>(lParam), first);
    return 1;
}

void DarkroomDlgView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The frame's corner, where the panel goes back at the next showing.
    if (ShowsOnScreen(this))
        m_dlg.OnMoved(x(), y());
}

void DarkroomDlgView::BeginColorCastPick()
{
    // With the mouse grabbed, presses over other windows of the program come to this widget's
    // mousePressEvent too. EndColorCastPick must follow to give the mouse back.
    m_picking = true;
    grabMouse(Qt::CrossCursor);
}

void DarkroomDlgView::EndColorCastPick()
{
    // Lets the call come at any time: without a pick under way there is no grab to release.
    if (!m_picking)
        return;
    m_picking = false;
    releaseMouse();
}

void DarkroomDlgView::BeginRedEyePick(HWND imageView)
{
    // A null handle or a window of another class fails the cast, and no pick starts.
    if (auto* view = dynamic_cast<CImageObjectView*>(imageView))
        view->RequestRedEyeArea();
}

void DarkroomDlgView::mousePressEvent(QMouseEvent* event)
{
    if (!m_picking || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Frees the mouse before the dialog is told, so whatever OnColorCastPicked starts does not run
    // under this grab.
    EndColorCastPick();
    m_dlg.OnColorCastPicked(colour_under(event->globalPosition().toPoint(), this));
}
