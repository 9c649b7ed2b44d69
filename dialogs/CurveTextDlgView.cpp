/*
 * Builds the dialog's controls and ties them to CCurveTextDlg: button signals and graph callbacks
 * call the dialog's handlers, and the dialog answers through the overrides here, such as
 * RedrawGraph. Open fixes the order: constructor, OnInitDialog, show, then a repaint. The control
 * ids given here are what Item looks the widgets up by.
 */
#include "dialogs/CurveTextDlgView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/dialog_items.h"
#include "dialogs/CurveBendDlg.h"
#include "effects/curve_bend.h"
#include "platform/message_box.h"

namespace {
constexpr const char* kCaption = "Text On Curve";
constexpr const char* kGraphHint = "Click and drag the curve to change.";
} // namespace

CurveTextDlgView::CurveTextDlgView(std::unique_ptr<CCurveTextDlg> dlg, QWidget* parent)
    : CurveDlgViewBase(kCaption, parent), m_dlg(std::move(dlg))
{
    // The callbacks hold this bare pointer, so m_dlg must keep the same dialog while the widgets
    // can call them.
    CCurveTextDlg* d = m_dlg.get();
    m_graph = new CurvePictureBox(IDC_CURVE_GRAPH, kCurveGraphSide, this);
    m_graph->setToolTip(QString::fromUtf8(kGraphHint));
    m_graph->onPress = [d](int x, int y) { d->OnGraphPress(x, y); };
    m_graph->onDrag = [d](int x, int y) { d->OnGraphDrag(x, y); };
    m_graph->onRelease = [d](int x, int y, bool inside) { d->OnGraphRelease(x, y, inside); };
    m_graph->onFirstPaint = [d] { d->OnPaint(); };
    m_previewCheck = new QCheckBox(QStringLiteral("Preview"), this);
    SetDlgCtrlID(m_previewCheck, IDC_CURVE_PREVIEW);
    connect(m_previewCheck, &QCheckBox::toggled, this, [d] { d->OnPreviewCheck(); });

    auto* buttons = new QVBoxLayout;
    const std::pair<int, const char*> rows[] = {{IDOK, "OK"},           {IDCANCEL, "Cancel"},
                                                {IDC_CURVE_LOAD, "Load"}, {IDC_CURVE_SAVE, "Save"},
                                                {IDC_CURVE_RESET, "Reset"}};
    for (const auto& [id, text] : rows) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(button, id);
        button->setAutoDefault(false);
        // The id = id capture makes a real copy, because a structured binding can't be captured by
        // name before C++20. The default case serves Reset, so a new row needs a case of its own.
        connect(button, &QPushButton::clicked, this, [d, id = id] {
            switch (id) {
            case IDOK:
                d->OnOK();
                break;
            case IDCANCEL:
                d->OnCancel();
                break;
            case IDC_CURVE_LOAD:
                d->OnLoadPoints();
                break;
            case IDC_CURVE_SAVE:
                d->OnSavePoints();
                break;
            default:
                d->OnReset();
                break;
            }
        });
        buttons->addWidget(button);
    }
    buttons->addWidget(m_previewCheck);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_graph);
    layout->addLayout(buttons);
}

CurveTextDlgView* CurveTextDlgView::Open(std::unique_ptr<CCurveTextDlg> dlg, QWidget* parent)
{
    auto* view = new CurveTextDlgView(std::move(dlg), parent);
    // OnInitDialog calls back into the view, for instance to fill the check box, so it runs after
    // the constructor has made the controls.
    view->m_dlg->OnInitDialog(*view);
    view->show();
    view->m_dlg->OnPaint();
    return view;
}

QPushButton* CurveTextDlgView::Button(int id) const
{
    // Gives null for an id that is not a push button, such as IDC_CURVE_PREVIEW.
    return qobject_cast<QPushButton*>(Item(id));
}

void CurveTextDlgView::EnableControls(bool enable)
{
    for (int id : {IDOK, IDCANCEL, IDC_CURVE_PREVIEW, IDC_CURVE_RESET, IDC_CURVE_SAVE,
                   IDC_CURVE_LOAD, IDC_CURVE_GRAPH})
        if (QWidget* item = Item(id))
            item->setEnabled(enable);
}

void CurveTextDlgView::RedrawGraph()
{
    m_graph->SetPicture(curve_bend_graph_image(m_dlg->State(), GraphColours()));
}
