/*
 * Builds the controls of the Collage window and ties them to the dialog by numeric id. Clicks on
 * the featured box, the align radios and the colour swatch go straight to handlers of m_dlg, while
 * the number edits are only registered under their ids here. In the other direction the dialog
 * calls SetSpinRange, Repaint and ShowCollage, and the first two find their control again through
 * Item. So a control needs its id before the dialog first addresses it.
 */
#include "dialogs/CollageDlgView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/BitmapCtrl.h"
#include "controls/DibPicture.h"
#include "controls/NumSpinCtrl.h"
#include "controls/dialog_items.h"
#include "controls/ColorSwatchButton.h"
#include "image/DibImage.h"
#include "res/effect_dialogs.h"

namespace {

// The spin arrows of a number edit carry the edit's id plus this.
constexpr int kSpinOffset = 10000;

} // namespace

CollageDlgView* CollageDlgView::Open(std::unique_ptr<CCollageDlg> dlg, QWidget* parent)
{
    // The constructor has to finish before Start, because the dialog's initialisation addresses
    // controls by ids that the Build methods hand out.
    auto* view = new CollageDlgView(std::move(dlg), parent);
    view->Start();
    return view;
}

CollageDlgView::CollageDlgView(std::unique_ptr<CCollageDlg> dlg, QWidget* parent)
    : EffectFrameView(std::move(dlg), CCollageDlg::kCaption, parent)
{
    auto* top = new QHBoxLayout;
    auto* settings = new QVBoxLayout;
    settings->addWidget(BuildPhotos());
    settings->addWidget(BuildFeatured());
    settings->addWidget(BuildFrame());
    // The stretch takes the spare height, so the three groups stay together at the top.
    settings->addStretch();
    top->addLayout(settings);
    m_previewArea = new CBitmapCtrl(this);
    m_previewArea->m_bCenter = true;
    m_previewArea->setMinimumSize(460, 320);
    // Stretch factor 1 gives extra window width to the preview; the settings and button columns
    // have factor 0.
    top->addWidget(m_previewArea, 1);
    top->addWidget(BuildButtons());
    LayOut(top, 1);
}

void CollageDlgView::AddNumber(QGroupBox* group, int row, int id, const char* label)
{
    // The cast is unchecked: the group must already carry a QGridLayout, which BuildPhotos and
    // BuildFrame install before their first call.
    auto* grid = static_cast<QGridLayout*>(group->layout());
    auto* text = new QLabel(QString::fromUtf8(label), group);
    auto* edit = Control(new QLineEdit(group), id);
    edit->setMaximumWidth(fontMetrics().averageCharWidth() * 7);
    // The buddy link makes a mnemonic work: the "&s" in "Cell &size:" moves the focus to this
    // edit.
    text->setBuddy(edit);
    // SetSpinRange repeats this sum to find the arrows. An edit with id 1500, for example, would
    // have its arrows at 11500, so no other control may use that id.
    auto* spin = Control(new CNumSpinCtrl(group), id + kSpinOffset);
    spin->SetBuddy(edit);
    spin->SetDecimalPlaces(0);
    m_numberEdits.push_back(id);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(spin, row, 2);
}

QGroupBox* CollageDlgView::BuildPhotos()
{
    auto* group = new QGroupBox(tr("Photos"), this);
    // Constructing the layout with the group as parent installs it there, so AddNumber can fetch
    // it through group->layout().
    new QGridLayout(group);
    AddNumber(group, 0, IDC_COLLAGE_COLUMNS, "Column (X):");
    AddNumber(group, 1, IDC_COLLAGE_ROWS, "Row (Y):");
    AddNumber(group, 2, IDC_COLLAGE_CELL_SIZE, "Cell &size:");
    return group;
}

QGroupBox* CollageDlgView::BuildFeatured()
{
    auto* group = new QGroupBox(tr("Featured Photo"), this);
    auto* layout = new QVBoxLayout(group);
    auto* featured = Control(new QCheckBox(tr("Featured photo"), group), IDC_COLLAGE_FEATURED);
    // The clicked signal comes from the user's action and not from setChecked, so loading a stored
    // value into the box does not count as a layout change.
    connect(featured, &QCheckBox::clicked, this, [this] { m_dlg->OnLayoutChange(); });
    layout->addWidget(featured);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Align:"), group));
    auto* exclusive = new QButtonGroup(group);
    // The radios take consecutive ids in list order, matching m_nAlign: "Left/Top" is the base id
    // (0), "Center" base + 1, "Right/Bottom" base + 2. Reordering the texts would change what a
    // stored value means.
    int id = IDC_COLLAGE_ALIGN;
    for (const char* text : {"Left/Top", "Center", "Right/Bottom"}) {
        auto* radio = Control(new QRadioButton(QString::fromUtf8(text), group), id++);
        exclusive->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { m_dlg->OnLayoutChange(); });
        row->addWidget(radio);
    }
    layout->addLayout(row);
    return group;
}

QGroupBox* CollageDlgView::BuildFrame()
{
    auto* group = new QGroupBox(tr("Frame"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Color:"), group), 0, 0);
    // Not among the controls a run disables: the swatch stays usable.
    auto* swatch = new ColorSwatchButton(group);
    // The id is still needed, because Repaint looks the swatch up by it.
    SetDlgCtrlID(swatch, IDC_COLLAGE_COLOR);
    swatch->setFixedSize(40, 20);
    connect(swatch, &QPushButton::clicked, this, [this] { m_dlg->OnColorButton(); });
    grid->addWidget(swatch, 0, 1, Qt::AlignLeft);
    AddNumber(group, 1, IDC_COLLAGE_FRAME, "&Size:");
    return group;
}

// Gives null when the id belongs to no push button, so callers have to check or know the id.
QPushButton* CollageDlgView::Button(int id) const
{
    return qobject_cast<QPushButton*>(Item(id));
}

void CollageDlgView::SetSpinRange(int editId, int min, int max)
{
    // The arrows step from the edit's text, so a typed value outside the range stays shown.
    if (auto* spin = dynamic_cast<CNumSpinCtrl*>(Item(editId + kSpinOffset)))
        spin->SetRangeAndDelta(min, max, 1);
}

// The swatch does not read the dialog's colour itself; it shows a new one only after being handed
// it here.
void CollageDlgView::Repaint()
{
    if (auto* swatch = dynamic_cast<ColorSwatchButton*>(Item(IDC_COLLAGE_COLOR)))
        swatch->SetColor(m_dlg->m_crColor);
    update();
}

void CollageDlgView::ShowCollage(const CDibImage& collage)
{
    const QImage bitmap = DibPicture(collage);
    // m_shownSize starts as an invalid size, so the first collage takes the SetBitmap path. After
    // an 800x600 picture, another 800x600 one is replaced in place, while 800x640 starts again
    // from the corner. The size is stored only after this comparison.
    if (bitmap.size() == m_shownSize)
        m_previewArea->ReplaceBitmap(bitmap);
    else
        m_previewArea->SetBitmap(bitmap);
    m_shownSize = bitmap.size();
}
