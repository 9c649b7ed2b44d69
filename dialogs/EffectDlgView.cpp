/*
 * Builds the Qt window of an effect dialog from the dialog's parameter table and carries traffic
 * both ways between the two. The constructor lays out one grid row per parameter and connects the
 * controls' signals to the dialog's handlers. In the other direction the dialog fills and reads
 * controls by id through the overrides here, which look the widget up and check its type, so a
 * wrong or absent id does nothing or gives a neutral value. Several setters block the widget's
 * signals, so that a value set by the dialog does not come back as a user's change. The picker
 * stands outside the layout: a placeholder reserves its room and the picker is moved over it at
 * each show and resize.
 */
#include "dialogs/EffectDlgView.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "controls/ButtonCombo.h"
#include "controls/ColorSwatchButton.h"
#include "controls/DigitsOnlyEdit.h"
#include "controls/FontComboBoxes.h"
#include "controls/RoundSliderCtrl.h"
#include "controls/MySliderControl.h"
#include "controls/NumSpinCtrl.h"
#include "controls/SeparatorComboBox.h"
#include "controls/dialog_items.h"
#include "controls/mode_combo.h"
#include "res/effect_dialogs.h"
#include "res/picker_controls.h"
#include "tools/gradients.h"
#include "tools/patterns.h"
#include "tools/picker_strips.h"

namespace {
// The pickers' grids and the size of their faces beside the label.
constexpr int kPickerColumns = 7;
constexpr int kPickerRows = 9;
constexpr QSize kGradientFace(60, 28);
constexpr QSize kPatternFace(40, 32);
} // namespace

EffectDlgView* EffectDlgView::Open(std::unique_ptr<CEffectDlg> dlg, const char* caption,
                                   QWidget* parent)
{
    auto* view = new EffectDlgView(std::move(dlg), caption, parent);
    // Start is a step apart from construction: by now every row's control exists, as the dialog's
    // initialisation expects.
    view->Start();
    return view;
}

// The dialog is moved into the base class first, so m_dlg is already set when BuildParamRows reads
// its table.
EffectDlgView::EffectDlgView(std::unique_ptr<CEffectDlg> dlg, const char* caption,
                             QWidget* parent)
    : EffectFrameView(std::move(dlg), caption, parent)
{
    auto* top = new QHBoxLayout;
    top->addWidget(BuildParamRows(), 1);
    top->addWidget(BuildButtons());
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { m_dlg->OnHelp(); });
    LayOut(top, 0);
}

// The label goes in column 0 and the controls start at column 1; a slider or dial row keeps its
// edit in column 2, and units stand in column 3. Control ties a widget to its id, by which Item
// finds it later. The handlers capture ids by value, not the loop's variables, because they run
// long after the loop has ended.
QWidget* EffectDlgView::BuildParamRows()
{
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const EffectParam& p : m_dlg->Params()) {
        auto* label = new QLabel(QString::fromUtf8(p.label), group);
        grid->addWidget(label, row, 0);
        const int id = p.id;
        switch (p.control) {
        case EffectControl::Color: {
            auto* swatch = Control(new ColorSwatchButton(group), id);
            swatch->setFixedSize(40, 20);
            connect(swatch, &QPushButton::clicked, this, [this, id] { m_dlg->OnColorButton(id); });
            grid->addWidget(swatch, row, 1, Qt::AlignLeft);
            break;
        }
        case EffectControl::Slider:
        case EffectControl::Number:
        case EffectControl::Knob:
        case EffectControl::Dial:
        case EffectControl::RealDial: {
            const int sliderId = p.sliderId;
            // Knob, Dial and RealDial share the round control; a Number row leaves column 1 empty
            // and has only its edit.
            if (p.control == EffectControl::Slider) {
                auto* slider = Control(new CMySliderControl(Qt::Horizontal, group), p.sliderId);
                connect(slider, &CMySliderControl::scrolled, this,
                        [this, sliderId](int code, int pos) { m_dlg->OnHScroll(code, pos, sliderId); });
                grid->addWidget(slider, row, 1);
            } else if (p.control != EffectControl::Number) {
                // Zero at nine o'clock, the values running counter-clockwise.
                auto* knob = Control(new CRoundSliderCtrl(group), p.sliderId);
                knob->setFixedSize(64, 64);
                knob->SetZeroAngle(90);
                knob->SetInverted(true);
                connect(knob, &CRoundSliderCtrl::scrolled, this,
                        [this, sliderId](int code, int pos) { m_dlg->OnHScroll(code, pos, sliderId); });
                grid->addWidget(knob, row, 1, Qt::AlignLeft);
            }
            auto* edit = Control(new QLineEdit(group), id);
            edit->setMaximumWidth(fontMetrics().averageCharWidth() * 7);
            if (p.digitsOnly)
                AcceptDigitsOnly(edit);
            label->setBuddy(edit);
            // Enter previews in the edits listed in m_numberEdits. A row with enterIsOk stays out
            // of the list, so Enter there acts as OK.
            if (!p.enterIsOk)
                m_numberEdits.push_back(id);
            // Qt emits textChanged for text set by code as well as for typing, so OnEditChange
            // also hears of the dialog's own writes unless the edit's signals are blocked.
            if (!p.noChangeHandler)
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id] { m_dlg->OnEditChange(id); });
            // The edit and its arrows share one cell, which leaves column 3 free for the unit.
            if (p.spinId) {
                auto* cell = new QHBoxLayout;
                cell->addWidget(edit);
                cell->addWidget(UpDown(p, edit));
                grid->addLayout(cell, row, 2);
            } else {
                grid->addWidget(edit, row, 2);
            }
            if (p.unit)
                grid->addWidget(new QLabel(QString::fromUtf8(p.unit), group), row, 3);
            break;
        }
        case EffectControl::Text: {
            auto* edit = Control(new QLineEdit(group), id);
            label->setBuddy(edit);
            // Enter in a text edit previews as in a number edit.
            m_numberEdits.push_back(id);
            connect(edit, &QLineEdit::textChanged, this, [this, id] { m_dlg->OnEditChange(id); });
            grid->addWidget(edit, row, 1, 1, 3);
            break;
        }
        case EffectControl::FontList: {
            auto* fonts = Control(new CFontComboBox(group), id);
            label->setBuddy(fonts);
            // Qt emits activated when the user chooses an entry, even the one already selected,
            // and not when code changes the selection.
            connect(fonts, &QComboBox::activated, this, [this, id] { m_dlg->OnListChange(id); });
            grid->addWidget(fonts, row, 1, 1, 3);
            break;
        }
        case EffectControl::Heading: {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            break;
        }
        case EffectControl::Button: {
            label->clear();
            auto* button = Control(new QPushButton(QString::fromUtf8(p.label), group), id);
            // A push button inside a QDialog is auto-default from the start, so Enter could press
            // it; switching that off leaves Enter to the frame's own handling.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, id] { m_dlg->OnButton(id); });
            grid->addWidget(button, row, 1, Qt::AlignLeft);
            break;
        }
        case EffectControl::BlendMode: {
            auto* combo = Control(new CSeparatorComboBox(group), id);
            label->setBuddy(combo);
            connect(combo, &QComboBox::activated, this, [this] { m_dlg->OnBlendModeChange(); });
            grid->addWidget(combo, row, 1, 1, 3);
            break;
        }
        case EffectControl::Choice: {
            auto* combo = Control(new QComboBox(group), id);
            // The order of the choices fixes the value: the third label is index 2. Reordering the
            // labels changes what an already saved setting selects.
            for (const char* item : p.choices)
                combo->addItem(QString::fromUtf8(item));
            label->setBuddy(combo);
            connect(combo, &QComboBox::activated, this, [this, id] { m_dlg->OnChoiceChange(id); });
            grid->addWidget(combo, row, 1, 1, 3);
            break;
        }
        case EffectControl::Check: {
            // The label column stays empty: the box carries its own text.
            label->clear();
            auto* box = Control(new QCheckBox(QString::fromUtf8(p.label), group), id);
            // The signal is clicked, not toggled: Qt does not emit clicked for setChecked, so a
            // box set by the dialog is not taken for a user's change.
            connect(box, &QCheckBox::clicked, this, [this] { m_dlg->OnOptionChange(); });
            grid->addWidget(box, row, 1, 1, 3);
            break;
        }
        case EffectControl::HeldCheck: {
            label->clear();
            auto* box = Control(new QCheckBox(QString::fromUtf8(p.label), group), id);
            connect(box, &QCheckBox::clicked, this, [this, id] { m_dlg->OnHeldCheck(id); });
            grid->addWidget(box, row, 1, 1, 3);
            break;
        }
        case EffectControl::LatentCheck: {
            // No handler: the box reaches the dialog at its next exchange from the controls.
            label->clear();
            Control(new QCheckBox(QString::fromUtf8(p.label), group), id);
            grid->addWidget(Item(id), row, 1, 1, 3);
            break;
        }
        case EffectControl::Spin:
        case EffectControl::TextSpin: {
            // Any text may be typed; arrows step within the range. Neither runs anything.
            auto* edit = Control(new QLineEdit(group), id);
            edit->setMaximumWidth(fontMetrics().averageCharWidth() * 7);
            label->setBuddy(edit);
            m_numberEdits.push_back(id);
            auto* spin = Control(new CNumSpinCtrl(group), p.sliderId);
            spin->SetBuddy(edit);
            spin->SetTrimTrailingZeros(false);
            // The format record decides, not the kind of control: a row that has one takes its
            // range, step and decimals from it, and a row without one steps by 1 between minValue
            // and maxValue.
            if (p.real) {
                spin->SetDecimalPlaces(p.real->decimals);
                spin->SetRangeAndDelta(p.real->minimum, p.real->maximum, p.real->step);
            } else {
                spin->SetRangeAndDelta(p.minValue, p.maxValue, 1.0);
            }
            auto* cell = new QHBoxLayout;
            cell->addWidget(edit);
            cell->addWidget(spin);
            cell->addStretch();
            grid->addLayout(cell, row, 1, 1, 2);
            if (p.unit)
                grid->addWidget(new QLabel(QString::fromUtf8(p.unit), group), row, 3);
            break;
        }
        case EffectControl::GradientPicker:
        case EffectControl::PatternPicker: {
            // The window has a single m_pickerPlace and a single m_picker, so a parameter table
            // may hold at most one picker row.
            m_pickerPlace = new QWidget(group);
            m_pickerPlace->setFixedSize(p.control == EffectControl::GradientPicker ? kGradientFace
                                                                                  : kPatternFace);
            grid->addWidget(m_pickerPlace, row, 1, Qt::AlignLeft);
            CreatePicker(p);
            break;
        }
        case EffectControl::Radio: {
            auto* buttons = new QHBoxLayout;
            // Qt makes radio buttons with the same parent exclusive, and all rows here share the
            // group box as parent. A button group for each row keeps a click in one radio row from
            // clearing the choice in another.
            auto* exclusive = new QButtonGroup(group);
            // The buttons take consecutive ids from the row's id: with id 100 and three choices
            // they are 100, 101 and 102, so no other row may use those.
            for (std::size_t i = 0; i < p.choices.size(); ++i) {
                auto* radio = Control(new QRadioButton(QString::fromUtf8(p.choices[i]), group),
                                      id + static_cast<int>(i));
                exclusive->addButton(radio);
                connect(radio, &QRadioButton::clicked, this, [this] { m_dlg->OnRadioChange(); });
                buttons->addWidget(radio);
            }
            buttons->addStretch();
            grid->addLayout(buttons, row, 1, 1, 3);
            break;
        }
        }
        ++row;
    }
    return group;
}

// Called for rows with a nonzero spinId. The spin is returned unplaced, and the caller puts it in
// the layout beside the edit.
QWidget* EffectDlgView::UpDown(const EffectParam& p, QLineEdit* edit)
{
    // The arrows write the edit's text, which then takes the edit's own road.
    auto* spin = Control(new CNumSpinCtrl(edit->parentWidget()), p.spinId);
    spin->SetBuddy(edit);
    spin->SetDecimalPlaces(0);
    // The arrows are bounded by spinMin and spinMax, which are separate from the row's minValue
    // and maxValue.
    spin->SetRangeAndDelta(p.spinMin, p.spinMax, 1.0);
    return spin;
}

// Fills m_picker, or leaves it empty when the strip or the control cannot be made. PlacePicker and
// RefreshGradientPreviews both allow for an empty m_picker, and the placeholder still keeps its
// room in the row.
void EffectDlgView::CreatePicker(const EffectParam& p)
{
    const bool gradient = p.control == EffectControl::GradientPicker;
    HGLOBAL strip = gradient ? CreateGradientStripBitmap() : CreatePatternStripBitmap();
    // Without a strip the dialog works without its picker.
    if (!strip)
        return;
    std::unique_ptr<CButtonCombo> picker;
    if (gradient)
        picker = std::make_unique<CButtonCombo3>();
    else
        picker = std::make_unique<CButtonCombo2>();
    // The gradient count follows the loaded list and is 0 while there is none; the pattern count
    // is a fixed number of slots.
    const int count = gradient ? (gradients_list ? gradients_list->GetCount() : 0)
                               : PATTERN_SLOT_COUNT;
    const std::string names =
        gradient ? gradients_get_name_list() : patterns_get_name_list(patterns_list);
    if (!picker->Create(QRect(QPoint(0, 0), m_pickerPlace->size()), kPickerColumns, kPickerRows,
                        strip, count, this, gradient ? IDC_GRADIENT_PICKER : IDC_PATTERN_PICKER,
                        names))
        return;
    // The plain pointer must be taken before the move, since afterwards the local pointer is null.
    // m_picker is the owner; m_controls only refers to the picker.
    m_controls.push_back(picker.get());
    m_picker = std::move(picker);
}

// The placeholder's position is relative to the group box and the picker's to the window, hence
// the mapping. If a gradient placeholder's corner maps to (90, 120), the picker is put at (90,
// 120) with the face's size, 60 by 28.
void EffectDlgView::PlacePicker()
{
    if (m_picker && m_pickerPlace)
        m_picker->setGeometry(QRect(m_pickerPlace->mapTo(this, QPoint(0, 0)), m_pickerPlace->size()));
}

void EffectDlgView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout manages the picker, so it has to be moved by hand whenever the rows may have
    // shifted.
    PlacePicker();
}

void EffectDlgView::showEvent(QShowEvent* event)
{
    ModelessDlgView::showEvent(event);
    // The picker was created at (0, 0), and before the first show the layout need not have given
    // the placeholder its final position, so the picker is placed again here.
    PlacePicker();
}

void EffectDlgView::RefreshGradientPreviews(int count)
{
    // The cast gives null both for a pattern picker and for no picker at all, so either case ends
    // here. The call below needs its leading colons: without them the name would resolve to this
    // member instead of the free function.
    if (!dynamic_cast<CButtonCombo3*>(m_picker.get()))
        return;
    ::RefreshGradientPreviews(m_picker->GetStripBitmap(), count);
    // The strip's pixels were changed in place, so the picker is told of it before it draws;
    // repaint then draws at once instead of waiting for the event loop.
    m_picker->StripChanged();
    m_picker->repaint();
}

LRESULT EffectDlgView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_dlg->WindowProc(message, wParam, lParam);
}

void EffectDlgView::SetSpinPos(int spinId, double value)
{
    if (auto* spin = qobject_cast<CNumSpinCtrl*>(Item(spinId)))
        spin->SetPos(value);
}

// A missing spin reads as 0, which the caller cannot tell from a spin that stands at 0.
double EffectDlgView::GetSpinPos(int spinId) const
{
    const auto* spin = qobject_cast<CNumSpinCtrl*>(Item(spinId));
    return spin ? spin->GetPos() : 0.0;
}

void EffectDlgView::SetSliderRange(int id, int min, int max)
{
    if (auto* knob = qobject_cast<CRoundSliderCtrl*>(Item(id)))
        knob->SetRange(min, max);
    if (auto* slider = qobject_cast<QSlider*>(Item(id))) {
        // Narrowing the range can move the value, for example from 80 to 50 when the maximum drops
        // to 50, and Qt would signal that as a change. The blocker keeps it from the dialog's
        // handlers.
        const QSignalBlocker block(slider);
        slider->setRange(min, max);
    }
}

// Set the range first: a QSlider holds a new value to its current range, so with Qt's initial
// range of 0 to 99 a position of 180 would end at 99.
void EffectDlgView::SetSliderPos(int id, int pos)
{
    if (auto* knob = qobject_cast<CRoundSliderCtrl*>(Item(id)))
        knob->SetPos(pos);
    if (auto* slider = qobject_cast<QSlider*>(Item(id))) {
        const QSignalBlocker block(slider);
        slider->setValue(pos);
    }
}

int EffectDlgView::GetSliderPos(int id) const
{
    if (const auto* knob = qobject_cast<CRoundSliderCtrl*>(Item(id)))
        return knob->GetPos();
    const auto* slider = qobject_cast<QSlider*>(Item(id));
    return slider ? slider->value() : 0;
}

void EffectDlgView::FillBlendModes(int comboId)
{
    if (auto* combo = dynamic_cast<CSeparatorComboBox*>(Item(comboId)))
        mode_combo_fill_layer_modes(*combo);
}

// Gives index 0 when the id is no blend-mode combo, the same number as the first entry's index.
int EffectDlgView::SelectBlendMode(int comboId, int mode)
{
    auto* combo = dynamic_cast<CSeparatorComboBox*>(Item(comboId));
    if (!combo)
        return 0;
    const QSignalBlocker block(combo);
    return mode_combo_select_layer_mode(*combo, mode);
}

int EffectDlgView::BlendModeAt(int comboId, int index) const
{
    const auto* combo = dynamic_cast<const CSeparatorComboBox*>(Item(comboId));
    return combo ? mode_combo_get_mode(*combo, index) : 0;
}

bool EffectDlgView::FocusOnRadio() const
{
    // focusWidget is this window's own focus child, which Qt remembers even while another window
    // is active.
    return qobject_cast<const QRadioButton*>(focusWidget()) != nullptr;
}

void EffectDlgView::EnableItem(int id, bool enable)
{
    QWidget* item = Item(id);
    if (!item)
        return;
    item->setEnabled(enable);
    // The label is found through its buddy link, so only rows that set a buddy have their label
    // greyed. Swatch, check box, radio, push button and picker rows set none. In a slider or dial
    // row the buddy is the edit: the edit's id greys the label, the slider's id does not.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == item)
            label->setEnabled(enable);
    }
}

POINT EffectDlgView::CentredOverMainWindow() const
{
    const QWidget* main = parentWidget();
    // Without a parent the rectangle starts empty and is replaced by the primary screen's free
    // area. If there is no screen either, it stays empty and both results below come out as 0.
    QRect client = main ? QRect(main->mapToGlobal(QPoint(0, 0)), main->size()) : QRect();
    if (!main && QGuiApplication::primaryScreen())
        client = QGuiApplication::primaryScreen()->availableGeometry();
    // Before the first show the layout's wish is the size the dialog will have.
    const QSize size = isVisible() ? this->size() : sizeHint();
    // A 400 by 300 dialog over a 1000 by 800 window at (100, 50) gives 100 + 300 = 400 and 50 +
    // 250 = 300. Over a window 300 wide at x = 0 the same dialog would start at -50, which is
    // raised to 0 so that its left edge stays reachable.
    return {std::max(0, client.left() + (client.width() - size.width()) / 2),
            std::max(0, client.top() + (client.height() - size.height()) / 2)};
}

int EffectDlgView::PopupMenuAtButton(int buttonId, const std::vector<std::string>& items)
{
    QWidget* button = Item(buttonId);
    if (!button)
        return 0;
    QMenu menu(this);
    // Each action carries its index plus one, so the first item yields 1 and 0 is left to mean
    // that nothing was chosen.
    for (std::size_t i = 0; i < items.size(); ++i)
        menu.addAction(QString::fromStdString(items[i]))->setData(int(i) + 1);
    const QAction* chosen = menu.exec(button->mapToGlobal(QPoint(button->width(), 0)));
    // The chosen action belongs to the menu on this stack frame, so its number is read out before
    // the function returns.
    return chosen ? chosen->data().toInt() : 0;
}

void EffectDlgView::FillFontList(int id, const std::string& face, BYTE charset)
{
    if (auto* fonts = dynamic_cast<CFontComboBox*>(Item(id))) {
        const QSignalBlocker block(fonts);
        // The list is filled before the face is selected, since the selection needs an entry to
        // find.
        fonts->EnumerateFonts();
        fonts->SelectFont(face, charset);
    }
}

std::string EffectDlgView::GetListText(int id) const
{
    const auto* list = dynamic_cast<const CLocalComboBox*>(Item(id));
    return list ? list->GetCurrentName() : std::string();
}

void EffectDlgView::SelectListName(int id, const std::string& name, bool exact)
{
    if (auto* list = dynamic_cast<CLocalComboBox*>(Item(id))) {
        const QSignalBlocker block(list);
        list->SelectName(name, exact);
    }
}

// The three outputs are written only when the entry is found; on false the caller's variables keep
// their former values.
bool EffectDlgView::FindFontEntry(int id, const std::string& name, std::string& face,
                                  BYTE& charset, BYTE& pitchAndFamily) const
{
    const auto* fonts = dynamic_cast<const CFontComboBox*>(Item(id));
    const FontDesc* entry = fonts ? fonts->FindEntry(name) : nullptr;
    if (!entry)
        return false;
    face = entry->face;
    charset = entry->charset;
    pitchAndFamily = entry->pitchAndFamily;
    return true;
}

// Each swatch holds its own copy of the colour, so the dialog's values are pushed into the
// swatches first. The value table stores colours as int, hence the cast to COLORREF.
void EffectDlgView::Repaint()
{
    for (const EffectParam& p : m_dlg->Params()) {
        if (p.control == EffectControl::Color) {
            if (auto* swatch = dynamic_cast<ColorSwatchButton*>(Item(p.id)))
                swatch->SetColor(static_cast<COLORREF>(m_dlg->Value(p.key)));
        }
    }
    update();
}

