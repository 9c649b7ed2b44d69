/*
 * Builds the Warp window's controls and wires their signals to handlers of the CCurveBendDlg that
 * the view owns. Input goes from a control to the dialog, which works on its state and calls back
 * through the window interface; RedrawGraph and RedrawPreview then turn that state into fresh
 * pictures for the two boxes. curve_bend_open prepares the state and its preview document before
 * the view is built, and RegisterWarpDialog installs that function as the command's runner.
 */
#include "dialogs/CurveBendDlgView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/RoundSliderCtrl.h"
#include "controls/dialog_items.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/warp_strings.h"

namespace {
constexpr int kKnobMax = 360;
constexpr int kKnobZero = 90;
constexpr int kKnobSide = 48;
} // namespace

CurveBendDlgView::CurveBendDlgView(std::unique_ptr<CCurveBendDlg> dlg, QWidget* parent)
    : CurveDlgViewBase(LoadResString(IDS_UNDO_WARP).c_str(), parent), m_dlg(std::move(dlg))
{
    // The parameter was moved into m_dlg and is null by now, so the callbacks capture this pointer
    // instead.
    CCurveBendDlg* d = m_dlg.get();
    m_graph = new CurvePictureBox(IDC_CURVE_GRAPH, kCurveGraphSide, this);
    m_graph->onPress = [d](int x, int y) { d->OnGraphPress(x, y); };
    m_graph->onDrag = [d](int x, int y) { d->OnGraphDrag(x, y); };
    m_graph->onRelease = [d](int x, int y, bool inside) { d->OnGraphRelease(x, y, inside); };
    // Runs when the box is painted while it still has no picture, so the graph is requested on
    // demand.
    m_graph->onFirstPaint = [d] { d->Update(kCurveBendGraph); };
    m_preview = new CurvePictureBox(IDC_CURVE_PREVIEW_BOX, kCurvePreviewSide, this);
    m_preview->onFirstPaint = [d] { d->Update(kCurveBendRender); };

    m_upper = new QRadioButton(QStringLiteral("Upper"), this);
    SetDlgCtrlID(m_upper, IDC_CURVE_OUTLINE_UPPER);
    m_lower = new QRadioButton(QStringLiteral("Lower"), this);
    SetDlgCtrlID(m_lower, IDC_CURVE_OUTLINE_LOWER);
    for (QRadioButton* radio : {m_upper, m_lower})
        connect(radio, &QRadioButton::toggled, this, [d](bool on) {
            // One switch makes both radios emit toggled, the one going off as well as the one
            // going on; this test lets the handler run once per switch.
            if (on)
                d->OnOutlineRadio();
        });
    m_previewCheck = new QCheckBox(QStringLiteral("Preview"), this);
    SetDlgCtrlID(m_previewCheck, IDC_CURVE_PREVIEW);
    connect(m_previewCheck, &QCheckBox::toggled, this, [d] { d->OnPreviewCheck(); });

    // The angle, its knob and "Anti-aliased" exist but are never shown: the angle stays 0
    // and the bend always smooths and antialiases.
    auto* angleLabel = new QLabel(QStringLiteral("Curve angle:"), this);
    auto* angle = new QLineEdit(this);
    // The hidden controls get ids too, so that they can be looked up by id like the visible ones.
    SetDlgCtrlID(angle, IDC_CURVE_ANGLE_EDIT);
    connect(angle, &QLineEdit::textChanged, this, [d] { d->OnAngleEditChange(); });
    m_knob = new CRoundSliderCtrl(this);
    SetDlgCtrlID(m_knob, IDC_CURVE_KNOB);
    m_knob->setFixedSize(kKnobSide, kKnobSide);
    m_knob->SetRange(0, kKnobMax);
    m_knob->SetZeroAngle(kKnobZero);
    connect(m_knob, &CRoundSliderCtrl::scrolled, this,
            [d](int code, int position) { d->OnKnob(code, position); });
    auto* antialias = new QCheckBox(QStringLiteral("Anti-aliased"), this);
    SetDlgCtrlID(antialias, IDC_CURVE_ANTIALIAS);
    connect(antialias, &QCheckBox::toggled, this, [d] { d->OnAntialiasCheck(); });
    // Showing the window would also show its children, so these must be hidden explicitly
    // beforehand. The list type is spelled out because the four pointers have different classes.
    for (QWidget* hidden : std::initializer_list<QWidget*>{angleLabel, angle, m_knob, antialias})
        hidden->hide();

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(m_graph);
    pictures->addWidget(m_preview);
    auto* outline = new QHBoxLayout;
    outline->addWidget(m_upper);
    outline->addWidget(m_lower);
    outline->addWidget(AddButton(IDC_CURVE_RESET, "Reset", &CCurveBendDlg::OnReset));
    outline->addWidget(AddButton(IDC_CURVE_MIRROR, "Mirror", &CCurveBendDlg::OnMirror));
    outline->addWidget(AddButton(IDC_CURVE_SWAP, "Swap", &CCurveBendDlg::OnSwap));
    outline->addStretch();
    auto* files = new QHBoxLayout;
    files->addWidget(AddButton(IDC_CURVE_LOAD, "Load", &CCurveBendDlg::OnLoadPoints));
    files->addWidget(AddButton(IDC_CURVE_SAVE, "Save", &CCurveBendDlg::OnSavePoints));
    files->addWidget(m_previewCheck);
    files->addStretch();
    files->addWidget(AddButton(IDOK, "OK", &CCurveBendDlg::OnOK));
    files->addWidget(AddButton(IDCANCEL, "Cancel", &CCurveBendDlg::OnCancel));
    // Installed on the view itself; the three rows become its child layouts, while the widgets in
    // them already belong to the view.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addLayout(outline);
    layout->addLayout(files);
}

// Makes a button that calls the given dialog method when clicked. It is not placed anywhere yet:
// the caller adds the returned button to a layout. The id is what Button and EnableControls find
// it by.
QPushButton* CurveBendDlgView::AddButton(int id, const char* text,
                                         void (CCurveBendDlg::*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    SetDlgCtrlID(button, id);
    // Qt makes buttons inside a QDialog auto-default, so Enter could click one; this turns that
    // off for the buttons made here.
    button->setAutoDefault(false);
    CCurveBendDlg* d = m_dlg.get();
    connect(button, &QPushButton::clicked, this, [d, handler] { (d->*handler)(); });
    return button;
}

// Gives null both for an unknown id and for a control that is not a push button, since
// qobject_cast passes null through.
QPushButton* CurveBendDlgView::Button(int id) const
{
    return qobject_cast<QPushButton*>(Item(id));
}

CurveBendDlgView* CurveBendDlgView::Open(std::unique_ptr<CCurveBendDlg> dlg, QWidget* parent)
{
    auto* view = new CurveBendDlgView(std::move(dlg), parent);
    // The constructor has created all the controls by now, so OnInitDialog can use the view it is
    // handed.
    view->m_dlg->OnInitDialog(*view);
    view->show();
    view->m_dlg->Update(kCurveBendGraph);
    return view;
}

// Works from a fixed list of ids: a control added to the dialog keeps its enabled state unless its
// id is put here. An id without a widget is skipped.
void CurveBendDlgView::EnableControls(bool enable)
{
    for (int id : {IDOK, IDCANCEL, IDC_CURVE_PREVIEW, IDC_CURVE_RESET, IDC_CURVE_SAVE,
                   IDC_CURVE_LOAD, IDC_CURVE_GRAPH, IDC_CURVE_OUTLINE_UPPER,
                   IDC_CURVE_OUTLINE_LOWER})
        if (QWidget* item = Item(id))
            item->setEnabled(enable);
}

// Draws the whole graph anew from the current state; once the box has this picture it no longer
// asks for a first one.
void CurveBendDlgView::RedrawGraph()
{
    m_graph->SetPicture(curve_bend_graph_image(m_dlg->State(), GraphColours()));
}

void CurveBendDlgView::RedrawPreview()
{
    // There may be no bent layer; null is then passed on and the box shows only the checkerboard.
    CSprite* bent = m_dlg->State().bentPreviewLayer;
    m_preview->SetPicture(curve_bend_render_preview(bent ? bent->GetImage() : nullptr));
}

void CurveBendDlgView::SetKnobPos(int pos)
{
    m_knob->SetPos(pos);
}

CurveBendDlgView* curve_bend_open(CDibImage* image, QWidget* parent)
{
    // Checked before anything is allocated, so a missing image leaves no state behind.
    if (!image)
        return nullptr;
    CurveBendState* state = curve_bend_new(image);
    // Done before Open, whose OnInitDialog and first paints already work on this state.
    curve_bend_make_preview_doc(*state);
    return CurveBendDlgView::Open(std::make_unique<CCurveBendDlg>(state), parent);
}

void RegisterWarpDialog(QWidget* parent)
{
    // The stored runner can outlive the parent window. QPointer becomes null when that window is
    // destroyed, so a later call opens the dialog without a parent instead of using a dangling
    // pointer.
    QPointer<QWidget> owner(parent);
    SetWarpDialogRunner([owner](CDibImage* image) { curve_bend_open(image, owner.data()); });
}
