// The window of CResetColorDlg, on the form window: the contents, the chosen colour's
// swatch, the pattern picker, the opacity with its slider and the paint-mode list.

#include <memory>

#include <QAbstractButton>
#include <QApplication>

#include "controls/ButtonCombo.h"
#include "controls/SeparatorComboBox.h"
#include "controls/mode_combo.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/ResetColorDlg.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "res/document_dialogs.h"
#include "res/picker_controls.h"
#include "tools/patterns.h"
#include "tools/picker_strips.h"

namespace {

constexpr int kPickerWidth = 40;
constexpr int kPickerHeight = 32;

// The picker of the current pattern; picking in it changes the program's pattern. Null when
// the pattern strip cannot be made.
QWidget* PatternPicker(QWidget* parent)
{
    HGLOBAL strip = CreatePatternStripBitmap();
    if (!strip)
        return nullptr;
    auto picker = std::make_unique<CButtonCombo2>();
    if (!picker->Create(QRect(0, 0, kPickerWidth, kPickerHeight), kPatternPickerColumns,
                        kPatternPickerRows, strip, PATTERN_SLOT_COUNT, parent, IDC_PATTERN_PICKER,
                        patterns_get_name_list(patterns_list)))
        return nullptr;
    picker->setFixedSize(kPickerWidth, kPickerHeight);
    return picker.release();
}

} // namespace

int CResetColorDlg::DoModal()
{
    if (const auto& script = ModalScript<CResetColorDlg>::Current())
        return script(*this);
    FormDlgView view(kFillTitle, "dialog", QApplication::activeWindow());
    view.AddRadios(IDC_FILL_CONTENT, "",
                   {"White", "Black", "&Select color:", "Foreground color", "Background color",
                    "Pattern:", "Transparent", "Opened image"});
    // "Opened image" is part of the list but not shown.
    view.RadioButton(IDC_FILL_CONTENT, kFillContentOpenedImage)->hide();
    view.RadioButton(IDC_FILL_CONTENT, kFillContentOpenedImage)
        ->setEnabled(m_bOtherImageOpen != FALSE);
    auto* swatch = new ColorSwatchButton;
    swatch->SetColor(m_crColor);
    view.AddBesideRadio(IDC_FILL_CONTENT, FILL_CONTENT_CHOSEN, IDC_FILL_COLOR, swatch);
    QObject::connect(swatch, &QAbstractButton::clicked, &view, [this, swatch, &view] {
        COLORREF color = m_crColor;
        if (SelectColorDialog(&color, &view) == 1) {
            m_crColor = color;
            swatch->SetColor(color);
        }
    });
    if (QWidget* picker = PatternPicker(&view))
        view.AddBesideRadio(IDC_FILL_CONTENT, FILL_CONTENT_PATTERN, IDC_PATTERN_PICKER, picker);
    view.AddSliderEdit(IDC_FILL_OPACITY, IDC_FILL_OPACITY_SLIDER, "&Opacity:", 0, 100, true,
                       IDC_FILL_OPACITY_SPIN);
    auto* blend = new CSeparatorComboBox;
    mode_combo_fill_paint_modes(*blend);
    mode_combo_select_paint_mode(*blend, m_nBlend);
    view.AddControl(IDC_FILL_BLEND, "Blend mode:", blend);

    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    view.SetOkCheck([this, &view, blend] {
        return OnOK(view, mode_combo_get_mode(*blend, blend->currentIndex())) != FALSE;
    });
    return view.Run();
}
