// The window of CRawDlg: the three decoding lists, the two switches, and the factor and
// exposure boxes, which are shown and stored but not read back.

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "controls/NumSpinCtrl.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/RawDlg.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/save_dialogs.h"

namespace {

// Keeps the order of the ids, which becomes the order of the list entries.
std::vector<std::string> Strings(std::initializer_list<UINT> ids)
{
    std::vector<std::string> texts;
    for (UINT id : ids)
        texts.push_back(LoadResString(id));
    return texts;
}

// A number box with its arrows, as one row known by `id`.
CNumSpinCtrl* AddNumberBox(FormDlgView& view, int id, const char* label, double value,
                           int places, double min, double max, double step)
{
    auto* row = new QWidget(&view);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    auto* spin = new CNumSpinCtrl(row);
    layout->addWidget(edit);
    layout->addWidget(spin);
    // The arrows work on the edit box beside them, which is why the two are tied before the
    // format, range and value are set.
    spin->SetBuddy(edit);
    spin->SetDecimalPlaces(places);
    spin->SetTrimTrailingZeros(false);
    spin->SetRangeAndDelta(min, max, step);
    spin->SetPos(value);
    // The id names the whole row, not the edit inside it, so a focus check by id has to look at
    // the row's children.
    view.AddControl(id, label, row);
    return spin;
}

} // namespace

int CRawDlg::DoModal()
{
    // A script in place answers for the dialog, and no window is built.
    if (const auto& script = ModalScript<CRawDlg>::Current())
        return script(*this);
    FormDlgView view(kRawFormatTitle, kSharedDialogSection, QApplication::activeWindow());
    // An entry's position is the index stored in m_nQuality, so the ids follow the 0 to 3 order
    // given in the header, not their numeric order. The same holds for the two lists below.
    view.AddList(IDC_RAW_QUALITY, "Interpolation:", Strings({48424, 48422, 48423, 48421}));
    view.AddList(IDC_RAW_HIGHLIGHT, "Highlight clipping:", Strings({48425, 48426, 48427, 48428}));
    view.AddList(IDC_RAW_WHITE_BALANCE, "White Balance", Strings({37101, 37103, 37104, 37105}));
    view.AddCheck(IDC_RAW_CAMERA_MATRIX, "Use camera color &space");
    view.AddCheck(IDC_RAW_AUTO_EXPOSURE, "&Auto adjust exposure");
    const int factorIds[] = {IDC_RAW_MULTIPLIER_RED, IDC_RAW_MULTIPLIER_GREEN,
                             IDC_RAW_MULTIPLIER_BLUE};
    const char* factorLabels[] = {"Red:", "Green:", "Blue:"};
    CNumSpinCtrl* factors[3];
    // Each factor runs from 1.0 to 40.0 in steps of 0.1, shown with one decimal place.
    for (int i = 0; i < 3; ++i)
        factors[i] = AddNumberBox(view, factorIds[i], factorLabels[i], m_multipliers[i], 1, 1.0,
                                  40.0, 0.1);
    CNumSpinCtrl* exposure =
        AddNumberBox(view, IDC_RAW_EXPOSURE, "Compensate exposure:", m_dExposure, 2, -6, 6, 0.01);
    view.AddCheck(IDC_RAW_PREVIEW, "Preview");
    QPushButton* reset = view.AddButton("Reset");
    // FALSE copies members to controls, TRUE copies them back. This first fill has to come after
    // all the controls it names were added.
    CDataExchange toControls(view, FALSE);
    DoDataExchange(toControls);
    // The pointer array is captured by value, so the lambda has its own copy. Nothing reaches the
    // program's settings until OK.
    QObject::connect(reset, &QPushButton::clicked, &view, [this, &view, factors, exposure] {
        Reset();
        CDataExchange show(view, FALSE);
        DoDataExchange(show);
        // DoDataExchange covers just the lists and switches, so the number boxes are set by hand
        // here.
        for (int i = 0; i < 3; ++i)
            factors[i]->SetPos(m_multipliers[i]);
        exposure->SetPos(m_dExposure);
    });
    // The result decides whether the window closes; the settings are stored before the focus is
    // checked, so they are kept in both cases.
    view.SetOkCheck([this, &view] {
        CDataExchange toMembers(view, TRUE);
        DoDataExchange(toMembers);
        OnOK();
        // Enter in a number box stores the settings but leaves the window open.
        for (int id : {IDC_RAW_MULTIPLIER_RED, IDC_RAW_MULTIPLIER_GREEN, IDC_RAW_MULTIPLIER_BLUE,
                       IDC_RAW_EXPOSURE})
            if (view.Item(id)->isAncestorOf(QApplication::focusWidget()))
                return false;
        return true;
    });
    return view.Run();
}
