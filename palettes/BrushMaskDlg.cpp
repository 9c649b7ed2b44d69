/*
 * Builds the palette's controls and carries values both ways between them and BrushMaskModel. User
 * input arrives as Qt signals, as change messages from the bars or as command ids; it goes through
 * the model's setters, and the controls that show the same value are then refreshed from the
 * model. CreateControls has to run first, since the refresh methods use the widgets and bars it
 * makes. m_showing is set while values are being shown, so that a spin box filled by code is not
 * taken for user input. The preview box hands drags straight to the same model and repaints when
 * the model reports a change.
 */
#include "palettes/BrushMaskDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/state/frame_globals.h"
#include "controls/ButtonCombo.h"
#include "controls/PercentageCtrl.h"
#include "controls/SeparatorComboBox.h"
#include "controls/dialog_items.h"
#include "controls/dialog_units.h"
#include "controls/mode_combo.h"
#include "dialogs/BrushPreviewImage.h"
#include "document/image_apply_region.h"
#include "palettes/PaintSwatch.h"
#include "palettes/ScrolledBody.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/paint_palettes.h"
#include "res/picker_controls.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"
#include "tools/picker_strips.h"

CBrushMaskDlg* g_pBrushMaskPalette = nullptr;

namespace {

// A COLORREF keeps blue in its high byte, so this is red 0xC6, green 0xCE, blue 0xEF: a pale blue
// for the filled part of a bar.
constexpr COLORREF kValueColour = 0xEFCEC6;
constexpr COLORREF kRemainderColour = 0xC0C0C0;
// A printf format for a floating-point value without decimals. The hardness and angle bars get it;
// the opacity and tolerance bars get an empty label, as a text readout stands beside them.
constexpr const char* kShapeLabel = "%0.0f";

// The casts cut towards zero, so 12.9 becomes 12 and -0.4 becomes 0, which the model's bounds
// tests then count as inside the box.
POINT ToPoint(const QPointF& p)
{
    return POINT{static_cast<LONG>(p.x()), static_cast<LONG>(p.y())};
}

// The generated brush's picture, which the user drags to size and shape the brush.
class BrushPreviewBox : public QWidget {
public:
    // The model is kept by reference, so a drag here changes the palette's own model and not a
    // copy.
    BrushPreviewBox(BrushMaskModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        // Qt does not erase the background of an opaque widget, so paintEvent has to fill the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setToolTip(QStringLiteral("In customized mode, drag to change size and shape of the "
                                  "brush (Shift key to keep aspect ratio)"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Without a generated brush the box stays plain white, with neither cross nor text.
        if (!current_generated_brush)
            return;
        const QImage preview = BrushPreviewImage(current_generated_brush->GetBrush(), size());
        if (!preview.isNull())
            painter.drawImage(0, 0, preview);
        painter.setPen(Qt::black);
        // The cross sits at the halved width and height, the same centre from which the model
        // measures a drag.
        painter.drawLine(width() / 2, 0, width() / 2, height());
        painter.drawLine(0, height() / 2, width(), height() / 2);
        const float radius = current_generated_brush->GetRadius();
        if (radius != 0.0f) {
            // snprintf cuts a longer text to 31 characters and a terminator. The string table's
            // format must take exactly one double.
            char text[32];
            std::snprintf(text, sizeof text, LoadResString(IDS_BRUSH_RADIUS_FORMAT).c_str(),
                          static_cast<double>(radius));
            painter.drawText(QRect(1, 1, width() - 2, height() - 2), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromUtf8(text));
        }
    }
    // The button is tested first, so another button never starts a drag. A press the model refuses
    // goes to QWidget, which ignores the event and lets it pass to the parent.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_model.PressPreview(ToPoint(event->position()), Box()))
            QWidget::mousePressEvent(event);
    }
    // Qt keeps sending moves here while the button is held, even from outside the box, so the
    // point can be negative or beyond the size. Without a drag under way, or when the brush was
    // not reshaped, the model returns FALSE and no repaint is asked for.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_model.MovePreview(ToPoint(event->position()), Box(),
                                event->modifiers() & Qt::ShiftModifier))
            update();
    }
    // ReleasePreview returns TRUE for the end of any drag, moved or not, so a plain click repaints
    // as well.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton &&
            m_model.ReleasePreview(ToPoint(event->position()), Box()))
            update();
    }

private:
    SIZE Box() const { return SIZE{width(), height()}; }

    BrushMaskModel& m_model;
};

// Shows a value as two segments that fill the bar together: 55 of 255 gives 55 and 200. The
// std::min keeps the unsigned subtraction from wrapping round to a huge remainder if the value
// exceeds the maximum.
void SetBar(CPercentageCtrl* bar, UINT value, UINT maximum, const char* label)
{
    bar->SetSegment(value, label, 0, kValueColour);
    bar->SetSegment(maximum - std::min(value, maximum), "", 1, kRemainderColour);
}

} // namespace

CBrushMaskDlg::CBrushMaskDlg(QWidget* parent) : CInitDialogBarF(parent) {}

// Uses find rather than the map's index operator, which would add a null entry for an unknown id.
// Callers that use the result without a test rely on CreateControls having made that bar.
CPercentageCtrl* CBrushMaskDlg::Bar(UINT id) const
{
    const auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

// Makes the widgets from the model's present values. Starting values are set before the signals
// are connected, so that building the palette does not write settings back. The widgets have Qt
// parents, which delete them.
BOOL CBrushMaskDlg::CreateControls()
{
    QWidget* body = MakeScrolledBody(this, 0);
    // Makes a bar with a value segment and a remainder segment and files it under its id for
    // Bar(). The value must not exceed the maximum, because the subtraction is unsigned; the model
    // clamps the settings it reads to these same limits.
    auto makeBar = [this, body](UINT id, int style, UINT value, UINT maximum, const char* label,
                          const char* tip) {
        auto* bar = new CPercentageCtrl(body);
        SetDlgCtrlID(bar, static_cast<int>(id));
        bar->SetStyle(style);
        bar->AddSegment(value, label, kValueColour);
        bar->AddSegment(maximum - value, "", kRemainderColour);
        // Changes to the bar are reported to this palette, where WindowProc passes them to
        // OnBarChanged.
        bar->SetNotifyWindow(this);
        bar->setToolTip(QString::fromUtf8(tip));
        m_bars[id] = bar;
        return bar;
    };
    // The maximum matches the limit the model clamps to, so a number the spin box accepts is
    // stored unchanged.
    auto makeSpin = [body](UINT id, int maximum) {
        auto* spin = new QSpinBox(body);
        SetDlgCtrlID(spin, static_cast<int>(id));
        spin->setRange(0, maximum);
        return spin;
    };

    // The generated brush: its box, hardness, angle and menu.
    m_preview = new BrushPreviewBox(m_model, body);
    SetDlgCtrlID(m_preview, static_cast<int>(IDC_BRUSH_PREVIEW));
    m_preview->setFixedSize(DialogUnitsToPixels(0, 0, 81, 62).size());
    auto* hardness = makeBar(IDC_BRUSH_HARDNESS_BAR, PERCENTAGE_VERTICAL | PERCENTAGE_ROTATED_LABELS |
                                                         PERCENTAGE_CLIP_LABELS,
                             m_model.Hardness(), 100, kShapeLabel,
                             "Slides to change hardness of the brush");
    hardness->setFixedWidth(14);
    auto* angle = makeBar(IDC_BRUSH_ANGLE_BAR, PERCENTAGE_CLIP_LABELS, m_model.Angle(), 180,
                          kShapeLabel, "Slides to change angle of the brush");
    // The angle bar takes the preview's width to line up beneath it, so the preview must have been
    // given its fixed size before this.
    angle->setFixedSize(m_preview->width(), 14);
    auto* brushGrid = new QGridLayout;
    brushGrid->setSpacing(2);
    brushGrid->addWidget(m_preview, 0, 0);
    brushGrid->addWidget(hardness, 0, 1);
    brushGrid->addWidget(angle, 1, 0);
    // The empty third column takes the spare width, which keeps the preview and its two bars
    // together at the left.
    brushGrid->setColumnStretch(2, 1);

    auto* menuButton = new QToolButton(body);
    SetDlgCtrlID(menuButton, static_cast<int>(IDC_BRUSH_MENU_BUTTON));
    menuButton->setText(QStringLiteral(">"));
    // The menu is built anew for each click, so its save items are enabled by the brush's state at
    // that moment. The unique_ptr deletes it when the handler ends; otherwise the menus would pile
    // up as children of the palette. exec returns null when the menu is dismissed, and then no
    // command runs.
    connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
        if (!current_generated_brush)
            return;
        std::unique_ptr<QMenu> menu(BuildBrushMenu());
        if (QAction* chosen = menu->exec(menuButton->mapToGlobal(menuButton->rect().topRight())))
            RunCommand(chosen->data().toUInt());
    });
    auto* presetLabel = new QLabel(QStringLiteral("Preset brush:"), body);
    SetDlgCtrlID(presetLabel, static_cast<int>(IDC_BRUSH_PRESET_LABEL));
    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(menuButton);
    presetRow->addWidget(presetLabel);
    // If no strip can be made, the picker is left out and Picker() returns null.
    if (HGLOBAL strip = CreateBrushStripBitmap()) {
        m_picker = new CButtonCombo1;
        m_picker->Create(QRect(0, 0, 40, 32), kBrushPickerColumns, kBrushPickerRows, strip,
                         static_cast<int>(kBuiltinBrushCount), body, IDC_BRUSH_PICKER_BRUSH_MASK,
                         "");
        m_picker->setFixedSize(40, 32);
        presetRow->addWidget(m_picker);
    }
    presetRow->addStretch();

    // Opacity and paint mode.
    m_opacityText = new QLabel(body);
    SetDlgCtrlID(m_opacityText, static_cast<int>(IDC_BRUSH_OPACITY_TEXT));
    auto* opacity = makeBar(IDC_BRUSH_OPACITY_BAR, 0, m_model.Opacity(), 100, "",
                            "Slide to change opacity");
    opacity->setFixedHeight(10);
    m_opacitySpin = makeSpin(IDC_BRUSH_OPACITY_SPIN, 100);
    // ShowValues also sets this spin box, which emits the same signal. The test of m_showing stops
    // that from storing the value again and calling ShowValues from within itself.
    connect(m_opacitySpin, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        m_model.SetOpacity(value);
        ShowValues();
    });
    m_mode = new CSeparatorComboBox(body);
    SetDlgCtrlID(m_mode, static_cast<int>(IDC_BRUSH_MODE));
    m_mode->setToolTip(QStringLiteral("Select to change paint mode"));
    mode_combo_fill_paint_modes(*m_mode);
    // The stored mode is selected before the signal is connected, so this first selection does not
    // reach SetPaintMode.
    mode_combo_select_paint_mode(*m_mode, m_model.PaintMode());
    // The model is given the mode that belongs to the row, not the row's index.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_model.SetPaintMode(mode_combo_get_mode(*m_mode, index));
    });
    auto* paintGrid = new QGridLayout;
    paintGrid->addWidget(m_opacityText, 0, 0);
    paintGrid->addWidget(opacity, 0, 1);
    paintGrid->addWidget(m_opacitySpin, 0, 2);
    paintGrid->addWidget(new QLabel(QStringLiteral("Mode:"), body), 1, 0);
    paintGrid->addWidget(m_mode, 1, 1, 1, 2);

    // Pressure.
    auto* pressure = new QGroupBox(QStringLiteral("Pressure Sensitive"), body);
    auto* pressureGrid = new QGridLayout(pressure);
    int switchIndex = 0;
    // Qt takes the letter after "&" as the keyboard shortcut, so these must stay distinct from
    // each other and from "&Anti-aliased" below.
    const struct {
        UINT id;
        const char* text;
        const char* tip;
        PressureSwitch which;
    } switches[] = {
        {IDC_BRUSH_PRESSURE_SIZE, "&Size", "Increases pressure to make brush broader",
         PressureSwitch::Size},
        {IDC_BRUSH_PRESSURE_OPACITY, "&Opacity", "Increases pressure to make the paint more opaque",
         PressureSwitch::Opacity},
        {IDC_BRUSH_PRESSURE, "&Pressure", "Increases pressure to make the paint more intense",
         PressureSwitch::Pressure},
    };
    for (const auto& entry : switches) {
        auto* box = new QCheckBox(QString::fromUtf8(entry.text), pressure);
        SetDlgCtrlID(box, static_cast<int>(entry.id));
        box->setToolTip(QString::fromUtf8(entry.tip));
        box->setChecked(m_model.Pressure(entry.which));
        // The handler copies `which`, as the table is a local that is gone by the time a box is
        // toggled.
        connect(box, &QCheckBox::toggled, this,
                [this, which = entry.which](bool on) { m_model.SetPressure(which, on); });
        // Fills a grid two columns wide: indices 0, 1 and 2 land in cells (0,0), (0,1) and (1,0).
        pressureGrid->addWidget(box, switchIndex / 2, switchIndex % 2);
        ++switchIndex;
    }

    // The brush mask.
    auto* mask = new QGroupBox(QStringLiteral("Mask"), body);
    auto* maskGrid = new QGridLayout(mask);
    // A row's position is its mask type: 0, 1 and 2 here must agree with the numbers RunCommand
    // derives from the same ids and with the indices of m_maskButtons.
    const struct {
        UINT id;
        const char* text;
        const char* tip;
    } types[] = {{IDC_MASK_NONE, "S", "No mask"},
                 {IDC_MASK_PROTECT, "W", "Mask to protect mask color"},
                 {IDC_MASK_ONLY, "C", "Re-mask to paint on mask color only"}};
    auto* typeRow = new QHBoxLayout;
    for (int type = 0; type < 3; ++type) {
        auto* button = new QToolButton(mask);
        SetDlgCtrlID(button, static_cast<int>(types[type].id));
        button->setText(QString::fromUtf8(types[type].text));
        button->setToolTip(QString::fromUtf8(types[type].tip));
        button->setCheckable(true);
        // A click toggles a checkable button by itself, so clicking the checked one would clear
        // it. RunCommand ends in ShowMaskButtons, which sets the buttons again from the stored
        // type. The id is copied because the table is a local.
        connect(button, &QToolButton::clicked, this, [this, id = types[type].id] { RunCommand(id); });
        m_maskButtons[type] = button;
        typeRow->addWidget(button);
    }
    typeRow->addWidget(new QLabel(QStringLiteral("Color:"), mask));
    // The swatch is given a function that reads the shared setting, so after a colour change it
    // needs a repaint but no new value.
    m_maskColor = new PaintSwatch([] { return g_brushMaskSettings.color; }, mask);
    SetDlgCtrlID(m_maskColor, static_cast<int>(IDC_MASK_COLOR));
    m_maskColor->setFixedSize(20, 14);
    m_maskColor->setToolTip(QStringLiteral("Click to set mask color"));
    connect(m_maskColor, &PaintSwatch::clicked, this, [this] { RunCommand(IDC_MASK_COLOR); });
    typeRow->addWidget(m_maskColor);
    typeRow->addStretch();
    m_antialias = new QCheckBox(QStringLiteral("&Anti-aliased"), mask);
    SetDlgCtrlID(m_antialias, static_cast<int>(IDC_MASK_ANTIALIAS));
    m_antialias->setToolTip(QStringLiteral("Clicks to set the Anti-aliased for selecting mask"));
    m_antialias->setChecked(g_brushMaskSettings.antialias != 0);
    connect(m_antialias, &QCheckBox::toggled, this, [this](bool on) { m_model.SetMaskAntialias(on); });
    m_toleranceText = new QLabel(mask);
    SetDlgCtrlID(m_toleranceText, static_cast<int>(IDC_MASK_TOLERANCE_TEXT));
    auto* tolerance = makeBar(IDC_MASK_TOLERANCE_BAR, 0, m_model.Tolerance(), 255, "",
                              "Slides to set the tolerance for selecting mask");
    tolerance->setFixedHeight(10);
    m_toleranceSpin = makeSpin(IDC_MASK_TOLERANCE_SPIN, 255);
    // Guarded like the opacity spin box, because ShowValues sets this one too.
    connect(m_toleranceSpin, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        m_model.SetTolerance(value);
        ShowValues();
    });
    maskGrid->addLayout(typeRow, 0, 0, 1, 3);
    maskGrid->addWidget(m_antialias, 1, 0, 1, 3);
    maskGrid->addWidget(m_toleranceText, 2, 0);
    maskGrid->addWidget(tolerance, 2, 1);
    maskGrid->addWidget(m_toleranceSpin, 2, 2);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addLayout(brushGrid);
    layout->addLayout(presetRow);
    layout->addLayout(paintGrid);
    layout->addWidget(pressure);
    layout->addWidget(mask);
    layout->addStretch();
    // A squeezed palette still shows the brush, its hardness and angle and the presets; the
    // paint, pressure and mask controls below scroll.
    const QMargins margins = layout->contentsMargins();
    // With the margins and spacing set above, this is the preferred heights of the two rows plus 9
    // pixels: 3 above, 3 between and 3 below.
    SetScrolledBodyMinimumHeight(this, margins.top() + brushGrid->sizeHint().height() +
                                           layout->spacing() + presetRow->sizeHint().height() +
                                           margins.bottom());

    // Brings the shared index into the range of the built-in brushes before anything uses it as a
    // position there; a negative or too large one becomes the first brush.
    if (current_brush_index < 0 || current_brush_index >= static_cast<int>(kBuiltinBrushCount))
        current_brush_index = 0;
    // These two come last, as they use the mask buttons, readouts, spin boxes and bars made above.
    ShowMaskButtons();
    ShowValues();
    return TRUE;
}

// Takes the items of the resource's first popup; an empty resource gives an empty menu, not null.
// The palette is the menu's Qt parent, but a caller should still delete it when done.
QMenu* CBrushMaskDlg::BuildBrushMenu()
{
    auto* menu = new QMenu(this);
    const std::vector<MenuItem>& popups = LoadMenuResource(IDR_BRUSH_MENU);
    if (popups.empty())
        return menu;
    for (const MenuItem& item : popups.front().items) {
        QAction* action = menu->addAction(QString::fromStdString(item.text));
        // The command id travels in the action's data, from which the menu button's handler reads
        // it back.
        action->setData(item.id);
        if (item.id == ID_BRUSH_SAVE)
            action->setEnabled(m_model.CanSave());
        else if (item.id == ID_BRUSH_SAVE_AS)
            action->setEnabled(m_model.CanSaveAs());
    }
    return menu;
}

LRESULT CBrushMaskDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CPercentageCtrl::ChangedMessage()) {
        // wParam carries the window of the bar that changed. A message with a non-zero lParam is
        // consumed without any effect.
        if (lParam == 0)
            OnBarChanged(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    switch (message) {
    case WM_PICKER_CHANGED: // the brush picker's pick
        return 1;
    case WM_COMMAND:
        // The low 16 bits of wParam are the command id; Windows puts a notification code in the
        // bits above, which would spoil the comparison.
        RunCommand(static_cast<UINT>(wParam & 0xFFFF));
        return 1;
    default:
        return 0;
    }
}

// The common end of the mask buttons, the colour swatch, the brush menu and WM_COMMAND. An id not
// listed here does nothing.
void CBrushMaskDlg::RunCommand(UINT id)
{
    switch (id) {
    case IDC_MASK_NONE:
    case IDC_MASK_PROTECT:
    case IDC_MASK_ONLY:
        m_model.SetMaskType(id == IDC_MASK_NONE ? 0 : id == IDC_MASK_PROTECT ? 1 : 2);
        return ShowMaskButtons();
    case IDC_MASK_COLOR:
        m_model.TakeMaskColor();
        // The swatch reads the colour only when it paints, so it has to be told to paint again.
        m_maskColor->update();
        return;
    case ID_BRUSH_SELECT:
        m_model.OnSelectBrush(this, SIZE{m_preview->width(), m_preview->height()});
        m_preview->update();
        return;
    case ID_BRUSH_SAVE:
        return m_model.OnSaveBrush();
    case ID_BRUSH_SAVE_AS:
        return m_model.OnSaveBrushAs(this);
    default:
        return;
    }
}

// Finds the sender by comparing it with the filed bars and reads segment 0, the value part.
// Opacity and tolerance also appear in a text and a spin box, so they go through ShowValues; angle
// and hardness show in the preview, which is repainted instead.
void CBrushMaskDlg::OnBarChanged(HWND bar)
{
    if (bar == Bar(IDC_BRUSH_OPACITY_BAR)) {
        m_model.SetOpacity(static_cast<int>(Bar(IDC_BRUSH_OPACITY_BAR)->GetSegmentValue(0)));
        ShowValues();
    } else if (bar == Bar(IDC_MASK_TOLERANCE_BAR)) {
        m_model.SetTolerance(static_cast<int>(Bar(IDC_MASK_TOLERANCE_BAR)->GetSegmentValue(0)));
        ShowValues();
    } else if (bar == Bar(IDC_BRUSH_ANGLE_BAR)) {
        m_model.SetAngle(Bar(IDC_BRUSH_ANGLE_BAR)->GetSegmentValue(0));
        m_preview->update();
    } else if (bar == Bar(IDC_BRUSH_HARDNESS_BAR)) {
        m_model.SetHardness(Bar(IDC_BRUSH_HARDNESS_BAR)->GetSegmentValue(0));
        m_preview->update();
    }
}

// Brings the readouts, spin boxes and bars into line with the model. For example, a bar dragged to
// 40 stores 40 and comes here; setValue(40) makes the spin box emit valueChanged, whose handler
// sees m_showing and returns. The flag must therefore be set before the first setValue and cleared
// after the last.
void CBrushMaskDlg::ShowValues()
{
    m_showing = true;
    m_opacityText->setText(QString::fromStdString(m_model.OpacityText()));
    m_toleranceText->setText(QString::fromStdString(m_model.ToleranceText()));
    m_opacitySpin->setValue(m_model.Opacity());
    m_toleranceSpin->setValue(m_model.Tolerance());
    SetBar(Bar(IDC_BRUSH_OPACITY_BAR), static_cast<UINT>(m_model.Opacity()), 100, "");
    SetBar(Bar(IDC_MASK_TOLERANCE_BAR), static_cast<UINT>(m_model.Tolerance()), 255, "");
    m_showing = false;
}

// Checks the button whose index is the stored type; a type outside 0 to 2 leaves all three
// unchecked. setChecked does not emit clicked, so this cannot run the command again.
void CBrushMaskDlg::ShowMaskButtons()
{
    for (int type = 0; type < 3; ++type)
        m_maskButtons[type]->setChecked(type == g_brushMaskSettings.type);
}
