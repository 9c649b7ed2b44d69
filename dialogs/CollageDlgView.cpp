#include "dialogs/CollageDlgView.h"

#include <algorithm>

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
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/BitmapCtrl.h"
#include "controls/DibPicture.h"
#include "controls/NumSpinCtrl.h"
#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/SelectColorDialog.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/effect_dialogs.h"

namespace {

// The spin arrows of a number edit carry the edit's id plus this.
constexpr int kSpinOffset = 10000;

} // namespace

CollageDlgView* CollageDlgView::Open(std::unique_ptr<CCollageDlg> dlg, QWidget* parent)
{
    auto* view = new CollageDlgView(std::move(dlg), parent);
    view->m_dlg->OnInitDialog(*view);
    view->Repaint();
    view->show();
    return view;
}

CollageDlgView::CollageDlgView(std::unique_ptr<CCollageDlg> dlg, QWidget* parent)
    : ModelessDlgView(CCollageDlg::kCaption, parent), m_dlg(std::move(dlg))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* settings = new QVBoxLayout;
    settings->addWidget(BuildPhotos());
    settings->addWidget(BuildFeatured());
    settings->addWidget(BuildFrame());
    settings->addStretch();
    top->addLayout(settings);
    m_previewArea = new CBitmapCtrl(this);
    m_previewArea->m_bCenter = true;
    m_previewArea->setMinimumSize(460, 320);
    top->addWidget(m_previewArea, 1);
    top->addWidget(BuildButtons());
    layout->addLayout(top, 1);
    m_progress = new CStatusProgressControl(this);
    SetDlgCtrlID(m_progress, IDC_EFFECT_PROGRESS);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);
}

template <class W> W* CollageDlgView::Control(W* widget, int id)
{
    SetDlgCtrlID(widget, id);
    m_controls.push_back(widget);
    return widget;
}

void CollageDlgView::AddNumber(QGroupBox* group, int row, int id, const char* label)
{
    auto* grid = static_cast<QGridLayout*>(group->layout());
    auto* text = new QLabel(QString::fromUtf8(label), group);
    auto* edit = Control(new QLineEdit(group), id);
    edit->setMaximumWidth(fontMetrics().averageCharWidth() * 7);
    text->setBuddy(edit);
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
    connect(featured, &QCheckBox::clicked, this, [this] { m_dlg->OnLayoutChange(); });
    layout->addWidget(featured);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Align:"), group));
    auto* exclusive = new QButtonGroup(group);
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
    SetDlgCtrlID(swatch, IDC_COLLAGE_COLOR);
    swatch->setFixedSize(40, 20);
    connect(swatch, &QPushButton::clicked, this, [this] { m_dlg->OnColorButton(); });
    grid->addWidget(swatch, 0, 1, Qt::AlignLeft);
    AddNumber(group, 1, IDC_COLLAGE_FRAME, "&Size:");
    return group;
}

QWidget* CollageDlgView::BuildButtons()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    auto* ok = Control(new QPushButton(tr("OK"), column), IDOK);
    auto* cancel = Control(new QPushButton(tr("Cancel"), column), IDCANCEL);
    auto* reset = Control(new QPushButton(tr("Reset"), column), IDC_EFFECT_RESET);
    auto* preview = Control(new QCheckBox(tr("Preview"), column), IDC_EFFECT_PREVIEW);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { m_dlg->OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_dlg->OnCancel(); });
    connect(reset, &QPushButton::clicked, this, [this] { m_dlg->OnReset(); });
    connect(preview, &QCheckBox::clicked, this, [this] { m_dlg->OnPreviewCheck(); });
    for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel),
                       static_cast<QWidget*>(reset), static_cast<QWidget*>(preview)})
        layout->addWidget(w);
    layout->addStretch();
    return column;
}

QWidget* CollageDlgView::Item(int id) const
{
    return GetDlgItem(this, id);
}

QPushButton* CollageDlgView::Button(int id) const
{
    return qobject_cast<QPushButton*>(Item(id));
}

std::string CollageDlgView::GetItemText(int id) const
{
    const auto* edit = qobject_cast<QLineEdit*>(Item(id));
    return edit ? edit->text().toStdString() : std::string();
}

void CollageDlgView::SetItemText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(id))) {
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(text));
    }
}

int CollageDlgView::GetCheck(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(Item(id));
    return box && box->isChecked() ? 1 : 0;
}

void CollageDlgView::SetCheck(int id, int checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Item(id))) {
        const QSignalBlocker block(box);
        box->setChecked(checked != 0);
    }
}

int CollageDlgView::GetRadioIndex(int firstId) const
{
    for (int i = 0;; ++i) {
        const auto* radio = qobject_cast<QRadioButton*>(Item(firstId + i));
        if (!radio)
            return -1;
        if (radio->isChecked())
            return i;
    }
}

void CollageDlgView::SetRadioIndex(int firstId, int index)
{
    if (auto* radio = qobject_cast<QRadioButton*>(Item(firstId + index))) {
        const QSignalBlocker block(radio);
        radio->setChecked(true);
    }
}

int CollageDlgView::GetListIndex(int) const
{
    return -1;
}

void CollageDlgView::SetListIndex(int, int) {}

void CollageDlgView::FocusItem(int id)
{
    if (QWidget* w = Item(id))
        w->setFocus();
}

void CollageDlgView::SetSpinRange(int editId, int min, int max)
{
    // The arrows step from the edit's text, so a typed value outside the range stays shown.
    if (auto* spin = dynamic_cast<CNumSpinCtrl*>(Item(editId + kSpinOffset)))
        spin->SetRangeAndDelta(min, max, 1);
}

void CollageDlgView::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

CProgressCtrl* CollageDlgView::Progress()
{
    return m_progress;
}

void CollageDlgView::EnableAll(bool enable)
{
    for (QWidget* w : m_controls)
        w->setEnabled(enable);
}

void CollageDlgView::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    m_progress->repaint();
}

bool CollageDlgView::FocusInNumberEdit() const
{
    const QWidget* focus = focusWidget();
    if (!focus)
        return false;
    const int id = GetDlgCtrlID(focus);
    return std::find(m_numberEdits.begin(), m_numberEdits.end(), id) != m_numberEdits.end();
}

void CollageDlgView::MoveTo(int x, int y)
{
    move(x, y);
}

void CollageDlgView::Repaint()
{
    if (auto* swatch = dynamic_cast<ColorSwatchButton*>(Item(IDC_COLLAGE_COLOR)))
        swatch->SetColor(m_dlg->m_crColor);
    update();
}

bool CollageDlgView::ChooseColor(COLORREF& colour)
{
    return SelectColorDialog(&colour, this) == 1;
}

void CollageDlgView::ShowCollage(const CDibImage& collage)
{
    const QImage bitmap = DibPicture(collage);
    if (bitmap.size() == m_shownSize)
        m_previewArea->ReplaceBitmap(bitmap);
    else
        m_previewArea->SetBitmap(bitmap);
    m_shownSize = bitmap.size();
}
