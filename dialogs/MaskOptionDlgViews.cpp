// The windows of CQMaskDlg and CChannelOption.

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>

#include "controls/ColorSwatchButton.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "platform/string_table.h"
#include "res/mask_dialogs.h"

namespace {
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}
} // namespace

int CQMaskDlg::DoModal()
{
    // A script set for this dialog type replaces the window: it works on the object directly and
    // its return value becomes the result.
    if (const auto& script = ModalScript<CQMaskDlg>::Current())
        return script(*this);
    FormDlgView view(kQuickMaskOptionsTitle, "qmask", QApplication::activeWindow());
    ColorSwatchButton* swatch = view.AddSwatch(IDC_MASK_OVERLAY_COLOR, "Color:", m_crColor);
    view.AddSliderEdit(IDC_MASK_OPACITY, IDC_MASK_OPACITY_SLIDER, "&Opacity: (%)", 0, 100);
    // The colour goes into m_crColor as soon as it is picked, without waiting for OK. Callers
    // therefore need DoModal's result before using it. The captured references hold because the
    // view outlives its signals within this function.
    QObject::connect(swatch, &QPushButton::clicked, &view, [this, swatch, &view] {
        COLORREF color = m_crColor;
        if (SelectColorDialog(&color, &view) == 1) {
            m_crColor = color;
            swatch->SetColor(color);
        }
    });
    // FALSE copies from the members to the controls, so the controls must already have been added.
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}

int CChannelOption::DoModal()
{
    if (const auto& script = ModalScript<CChannelOption>::Current())
        return script(*this);
    FormDlgView view(kChannelPropertiesTitle, nullptr, QApplication::activeWindow());
    view.AddEdit(IDC_CHANNEL_NAME, "Name:");
    view.SetItemText(IDC_CHANNEL_NAME, m_strName);
    view.AddSliderEdit(IDC_MASK_OPACITY, IDC_MASK_OPACITY_SLIDER, "&Opacity:", 0, 100, true,
                       IDC_CHANNEL_OPACITY_SPIN);
    ColorSwatchButton* swatch = view.AddSwatch(IDC_MASK_OVERLAY_COLOR, "Color:", m_crColor);
    QComboBox* source = view.AddList(IDC_CHANNEL_COLOR_SOURCE, "",
                                     {LoadResString(IDS_COLOR_SOURCE_FOREGROUND),
                                      LoadResString(IDS_COLOR_SOURCE_BACKGROUND)});
    QObject::connect(swatch, &QPushButton::clicked, &view, [this, swatch, &view] {
        const QColor chosen = QColorDialog::getColor(ToQColor(m_crColor), &view);
        // A cancelled colour dialog returns an invalid colour, which leaves the member and swatch
        // alone.
        if (chosen.isValid()) {
            m_crColor = RGB(chosen.red(), chosen.green(), chosen.blue());
            swatch->SetColor(m_crColor);
        }
    });
    // This signal also fires when code changes the selection, so a change made by the loading
    // exchange below would pass through here too. The swatch is set after OnColorSourceChosen, to
    // show whatever colour that leaves in m_crColor.
    QObject::connect(source, &QComboBox::currentIndexChanged, &view, [this, swatch](int index) {
        OnColorSourceChosen(index);
        swatch->SetColor(m_crColor);
    });
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    // OnOK's verdict is handed over as a bool, and has to be installed before Run starts.
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
