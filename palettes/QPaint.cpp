/*
 * Builds the controls of the colour editor and keeps them in step with the model, which holds the
 * editing logic. Clicks, spin changes and bar or selector messages become calls on m_model. The
 * model changes the shared colours and then calls back through the refresh function to ShowValues,
 * which writes components, texts and brightness into the widgets. Colours for the selector take a
 * separate path, the sink set in CreateControls. Until the selector has been made, neither path
 * shows anything.
 */
#include "palettes/QPaint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/state/frame_globals.h"
#include "controls/GTColorSelectorWnd.h"
#include "controls/PercentageCtrl.h"
#include "controls/dialog_items.h"
#include "controls/dialog_units.h"
#include "document/ImageDoc.h"
#include "palettes/PaintSwatch.h"
#include "palettes/ScrolledBody.h"
#include "res/paint_palettes.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"

QPaint* g_pQuickPaintPalette = nullptr;

namespace {

// The palette opens showing its swatches, cells and colour field; the bars below scroll.
constexpr int kMinimumHeight = 150;
constexpr COLORREF kRemainderColour = 0xC0C0C0;
// A COLORREF is 0x00BBGGRR, so 0x9494FF has red 0xFF with green and blue 0x94, a light red. The
// order here is red, green, blue.
constexpr COLORREF kComponentColours[3] = {0x9494FF, 0x39F784, 0xFF8484};
constexpr COLORREF kBrightnessColour = 0xEFCEC6;
// The brightness bar's colours after a drag of a component bar.
constexpr COLORREF kBrightnessDragColour = 0x808080;
constexpr COLORREF kBrightnessDragRemainder = 0xFFDEDE;

// The index into this array and the next three is the component number, 0 red, 1 green, 2 blue,
// which the model also uses to pick the byte it changes. Reordering one array alone would send a
// value to the wrong channel.
constexpr UINT kComponentBars[3] = {IDC_QPAINT_RED_BAR, IDC_QPAINT_GREEN_BAR,
                                    IDC_QPAINT_BLUE_BAR};
constexpr UINT kReadouts[3] = {IDC_QPAINT_RED_TEXT, IDC_QPAINT_GREEN_TEXT, IDC_QPAINT_BLUE_TEXT};
constexpr UINT kSpins[3] = {IDC_QPAINT_RED_SPIN, IDC_QPAINT_GREEN_SPIN, IDC_QPAINT_BLUE_SPIN};
constexpr const char* kComponentTips[3] = {
    "Slide to change red value of the selected color",
    "Slide to change green value of the selected color",
    "Slide to change blue value of the selected color",
};

// Segment 0 is the value and segment 1 fills the bar up to `maximum`: 200 of 255 gives 200 and 55.
// The min keeps the unsigned subtraction from wrapping to a huge remainder when `value` is above
// `maximum`.
void SetBar(CPercentageCtrl* bar, UINT value, UINT maximum, COLORREF colour, COLORREF rest)
{
    bar->SetSegment(value, "", 0, colour);
    bar->SetSegment(maximum - std::min(value, maximum), "", 1, rest);
}

// Two arrows, one each way: the swap button's picture.
QIcon SwapIcon()
{
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawLine(2, 3, 10, 3);
    painter.drawLine(8, 1, 10, 3);
    painter.drawLine(8, 5, 10, 3);
    painter.drawLine(2, 9, 10, 9);
    painter.drawLine(4, 7, 2, 9);
    painter.drawLine(4, 11, 2, 9);
    return QIcon(picture);
}

} // namespace

QPaint::QPaint(QWidget* parent) : CPaletteBar(DocumentPalette::QuickPaint, parent)
{
    m_model.SetRefresh([this] { ShowValues(); });
}

CPercentageCtrl* QPaint::Bar(UINT id) const
{
    const auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

PaintSwatch* QPaint::Swatch(UINT id) const
{
    const auto it = m_swatches.find(id);
    return it == m_swatches.end() ? nullptr : it->second;
}

BOOL QPaint::CreateControls()
{
    QWidget* body = MakeScrolledBody(this, kMinimumHeight);
    // Makes a swatch and files it under its command id. It gets a function and not a fixed colour,
    // so a changed global needs no more than a repaint. Its click runs the same RunCommand that
    // WM_COMMAND uses.
    auto addSwatch = [this, body](UINT id, std::function<COLORREF()> colour, const char* tip, QSize size) {
        auto* swatch = new PaintSwatch(std::move(colour), body);
        SetDlgCtrlID(swatch, static_cast<int>(id));
        swatch->setFixedSize(size);
        if (tip)
            swatch->setToolTip(QString::fromUtf8(tip));
        connect(swatch, &PaintSwatch::clicked, this, [this, id] { RunCommand(id); });
        m_swatches[id] = swatch;
        return swatch;
    };

    auto* top = new QHBoxLayout;
    top->addWidget(addSwatch(IDC_QPAINT_FOREGROUND, [] { return g_foregroundColor; },
                             "Click to select foreground color and click again to choose color",
                             QSize(30, 22)));
    top->addWidget(addSwatch(IDC_QPAINT_BACKGROUND, [] { return g_backgroundColor; },
                             "Click to select background color and click again to choose color",
                             QSize(30, 22)));
    auto* swap = new QToolButton(body);
    SetDlgCtrlID(swap, static_cast<int>(IDC_QPAINT_SWAP));
    swap->setAutoRaise(true);
    swap->setIcon(SwapIcon());
    swap->setToolTip(QStringLiteral("Click to swap background and foreground colors"));
    connect(swap, &QToolButton::clicked, this, [this] { RunCommand(IDC_QPAINT_SWAP); });
    top->addWidget(swap);
    top->addWidget(addSwatch(IDC_QPAINT_WHITE, [] { return RGB(255, 255, 255); },
                             "Select white color", QSize(11, 11)));
    top->addWidget(addSwatch(IDC_QPAINT_BLACK, [] { return RGB(0, 0, 0); }, "Select black color",
                             QSize(11, 11)));
    top->addStretch();

    auto* cells = new QGridLayout;
    cells->setSpacing(1);
    // Cell ids run on from IDC_QPAINT_FIRST_CELL, and RunCommand subtracts that base to get the
    // index back. Eight cells make a row: cell 10 lands in row 1, column 2, both counted from 0.
    // `i` is captured by value because the function outlives the loop.
    for (int i = 0; i < kCustomColorCount; ++i)
        cells->addWidget(addSwatch(IDC_QPAINT_FIRST_CELL + i, [i] { return g_crCustomColors[i]; },
                                   "Click+ Shift to set", QSize(12, 12)),
                         i / 8, i % 8);

    m_selector = new GTColorSelectorWnd(body);
    const QRect field = DialogUnitsToPixels(0, 0, 81, 62);
    m_selector->Create(QRect(0, 0, field.width(), field.height()), body, IDC_QPAINT_SELECTOR);
    m_selector->setFixedSize(field.size());
    m_selector->SetMode(133);
    m_selector->SetLinkedWindow(0, this);
    // Set once m_selector exists, since the function dereferences it. Until then the model's
    // PushToSelector does nothing.
    m_model.SetSelectorSink([this](COLORREF colour) { m_selector->SetColor(colour); });

    // A bar starts with 0 in segment 0 and the whole range in segment 1, the two segments that
    // SetBar rewrites. The palette is the notify window, so drags arrive in WindowProc.
    auto makeBar = [this, body](UINT id, int style, UINT maximum, COLORREF colour, const char* tip) {
        auto* bar = new CPercentageCtrl(body);
        SetDlgCtrlID(bar, static_cast<int>(id));
        bar->SetStyle(style);
        bar->AddSegment(0, "", colour);
        bar->AddSegment(maximum, "", kRemainderColour);
        bar->SetNotifyWindow(this);
        bar->setToolTip(QString::fromUtf8(tip));
        m_bars[id] = bar;
        return bar;
    };
    auto* brightness = makeBar(IDC_QPAINT_BRIGHTNESS_BAR, PERCENTAGE_VERTICAL, 100,
                               kBrightnessColour,
                               "Slide to change value or brightness of the selected color");
    brightness->setFixedWidth(12);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_selector);
    fieldRow->addWidget(brightness);
    fieldRow->addStretch();

    auto* components = new QGridLayout;
    for (int c = 0; c < 3; ++c) {
        m_readouts[c] = new QLabel(body);
        SetDlgCtrlID(m_readouts[c], static_cast<int>(kReadouts[c]));
        m_readouts[c]->setMinimumWidth(m_readouts[c]->fontMetrics().horizontalAdvance("R: 255 "));
        auto* bar = makeBar(kComponentBars[c], 0, 255, kComponentColours[c], kComponentTips[c]);
        bar->setFixedHeight(10);
        m_spins[c] = new QSpinBox(body);
        SetDlgCtrlID(m_spins[c], static_cast<int>(kSpins[c]));
        // The model casts a spin value to a byte; this range keeps the cast from changing it.
        m_spins[c]->setRange(0, 255);
        // QSpinBox emits valueChanged for setValue too. Without the m_showing test, ShowValues
        // after a component bar drag would come back through OnSpin into SetColor, which clears
        // the drag look of the brightness bar.
        connect(m_spins[c], &QSpinBox::valueChanged, this, [this, c](int value) {
            if (!m_showing)
                m_model.OnSpin(c, value);
        });
        components->addWidget(m_readouts[c], c, 0);
        components->addWidget(bar, c, 1);
        components->addWidget(m_spins[c], c, 2);
    }

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Click + Shift to set"), body));
    layout->addLayout(cells);
    layout->addLayout(fieldRow);
    layout->addLayout(components);
    layout->addStretch();
    return TRUE;
}

BOOL QPaint::OnInitDialogBar()
{
    if (!CPaletteBar::OnInitDialogBar())
        return FALSE;
    // The model pushes the foreground colour to the selector and refreshes the widgets here, which
    // needs the controls in place, so it follows the base class's set-up.
    m_model.Initialise();
    return TRUE;
}

void QPaint::SetColor(COLORREF colour, BOOL updateSelector, BOOL foreground, BOOL fromOutside)
{
    m_model.SetColor(colour, updateSelector, foreground, fromOutside);
}

LRESULT QPaint::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CPercentageCtrl::ChangedMessage()) {
        if (lParam == 0)
            OnBarChanged(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        RunCommand(static_cast<UINT>(wParam & 0xFFFF));
        return 1;
    case WM_DOC_CHANGED:
        m_model.OnDocChanged(wParam);
        return 0;
    case WM_IDLE_UPDATE: {
        // With no active view the model gets a null document, which counts as colour editing and
        // so ends grey mode.
        const CImageObjectView* view = ActiveImageView();
        return m_model.OnIdleUpdate(view ? view->GetImageDoc() : nullptr);
    }
    case WM_COLORSELECTOR_CHANGED:
        // The selector already shows this colour, so it is not pushed back. With `foreground` and
        // `fromOutside` both FALSE, the model applies it to whichever colour is being edited.
        if (const auto* notify = reinterpret_cast<const ColorSelectorNotify*>(lParam))
            m_model.SetColor(notify->color, FALSE, FALSE, FALSE);
        return 1;
    default:
        return 0;
    }
}

void QPaint::RunCommand(UINT id)
{
    switch (id) {
    case IDC_QPAINT_FOREGROUND:
        return m_model.OnForegroundSwatch();
    case IDC_QPAINT_BACKGROUND:
        return m_model.OnBackgroundSwatch();
    case IDC_QPAINT_SWAP:
        return m_model.OnSwap();
    case IDC_QPAINT_WHITE:
        return m_model.OnWhite();
    case IDC_QPAINT_BLACK:
        return m_model.OnBlack();
    default:
        if (id >= IDC_QPAINT_FIRST_CELL && id < IDC_QPAINT_FIRST_CELL + kCustomColorCount) {
            // The Shift state is read from the swatch itself, because the command id carries no
            // modifiers. Without a swatch the command counts as a plain click.
            const PaintSwatch* cell = Swatch(id);
            m_model.OnCell(static_cast<int>(id - IDC_QPAINT_FIRST_CELL),
                           cell && (cell->ClickModifiers() & Qt::ShiftModifier));
        }
        return;
    }
}

void QPaint::OnBarChanged(HWND bar)
{
    for (int c = 0; c < 3; ++c)
        if (bar == Bar(kComponentBars[c]))
            return m_model.OnComponentBar(c, Bar(kComponentBars[c])->GetSegmentValue(0));
    if (bar == Bar(IDC_QPAINT_BRIGHTNESS_BAR))
        m_model.OnBrightness(Bar(IDC_QPAINT_BRIGHTNESS_BAR)->GetSegmentValue(0));
}

void QPaint::ShowValues()
{
    // The model can refresh before CreateControls, for instance through SetColor, when the bars,
    // spins and swatches used below do not exist yet.
    if (!m_selector)
        return;
    m_showing = true;
    const int values[3] = {m_model.Red(), m_model.Green(), m_model.Blue()};
    const std::string* texts[3] = {&m_model.RedText(), &m_model.GreenText(), &m_model.BlueText()};
    for (int c = 0; c < 3; ++c) {
        m_readouts[c]->setText(QString::fromStdString(*texts[c]));
        m_spins[c]->setValue(values[c]);
        SetBar(Bar(kComponentBars[c]), static_cast<UINT>(values[c]), 255, kComponentColours[c],
               kRemainderColour);
    }
    const bool dragLook = m_model.BrightnessBarDragLook();
    SetBar(Bar(IDC_QPAINT_BRIGHTNESS_BAR), static_cast<UINT>(m_model.Brightness()), 100,
           dragLook ? kBrightnessDragColour : kBrightnessColour,
           dragLook ? kBrightnessDragRemainder : kRemainderColour);
    Swatch(IDC_QPAINT_FOREGROUND)->SetEdited(!m_model.IsEditingBackground());
    Swatch(IDC_QPAINT_BACKGROUND)->SetEdited(m_model.IsEditingBackground());
    // The custom cells are repainted as well, since storing a colour or switching grey mode
    // changes them without any other notice to their swatches.
    for (auto& [id, swatch] : m_swatches)
        swatch->update();
    m_showing = false;
}
