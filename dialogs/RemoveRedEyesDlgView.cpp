/*
 * Builds the widgets of the red-eye dialog and carries input and values between them and the
 * dialog object it owns. Clicks, typing and slider scrolls go straight to the dialog's handlers,
 * and the dialog calls back through the window interface to read, set or disable the controls. The
 * setters for the edit and the slider block signals while they write, so a value set by the dialog
 * does not return to it as user input. The controls must exist before the dialog is initialised,
 * as it may use them at once.
 */
#include "dialogs/RemoveRedEyesDlgView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/MySliderControl.h"
#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"
#include "res/filter_dialogs.h"

namespace {
// The area button's picture: a small cross-hair, as the pick is aimed.
QIcon CrossHairIcon()
{
    // A new pixmap has undefined contents, so it is cleared first. With 13 pixels a side the
    // middle is pixel 6: the lines run from 0 to 12 through 6, and the circle's outline spans 2 to
    // 10, centred on the same pixel.
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(200, 0, 0));
    painter.drawEllipse(2, 2, 8, 8);
    painter.drawLine(6, 0, 6, 12);
    painter.drawLine(0, 6, 12, 6);
    return QIcon(picture);
}
} // namespace

RemoveRedEyesDlgView* RemoveRedEyesDlgView::Open(std::unique_ptr<RemoveRedEyesDlg> dlg,
                                                 QWidget* parent)
{
    // The constructor only builds and connects the controls. OnInitDialog needs the finished
    // window to talk to, and it runs before show() so that what it sets is in place when the
    // window appears.
    auto* view = new RemoveRedEyesDlgView(std::move(dlg), parent);
    view->m_dlg->OnInitDialog(*view);
    view->show();
    return view;
}

RemoveRedEyesDlgView::RemoveRedEyesDlgView(std::unique_ptr<RemoveRedEyesDlg> dlg, QWidget* parent)
    : ModelessDlgView(RemoveRedEyesDlg::kCaption, parent), m_dlg(std::move(dlg))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    // The text spans columns 0 and 1, which leaves column 2 for the area button, directly above
    // the threshold edit.
    grid->addWidget(new QLabel(tr("Select an area to apply this function:"), this), 0, 0, 1, 2);
    m_area = new QToolButton(this);
    m_area->setIcon(CrossHairIcon());
    // The control ids are what FocusItem looks widgets up by.
    SetDlgCtrlID(m_area, IDC_RED_EYE_AREA);
    grid->addWidget(m_area, 0, 2);
    auto* label = new QLabel(tr("&Threshold:"), this);
    grid->addWidget(label, 1, 0);
    m_slider = new CMySliderControl(Qt::Horizontal, this);
    SetDlgCtrlID(m_slider, IDC_FILTER_SLIDER_1);
    grid->addWidget(m_slider, 1, 1);
    m_edit = new QLineEdit(this);
    m_edit->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
    SetDlgCtrlID(m_edit, IDC_RED_EYE_THRESHOLD);
    // The label's Alt+T shortcut moves the focus to its buddy, the edit.
    label->setBuddy(m_edit);
    grid->addWidget(m_edit, 1, 2);
    top->addLayout(grid, 1);
    auto* buttons = new QVBoxLayout;
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);
    m_progress = new CStatusProgressControl(this);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);

    connect(m_area, &QToolButton::clicked, this, [this] { m_dlg->OnPickArea(); });
    // textChanged also fires when the program sets the text, not only when the user types, which
    // is why SetItemText blocks the edit's signals.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_dlg->OnEditChange(); });
    connect(m_slider, &CMySliderControl::scrolled, this,
            [this](int code, int pos) { m_dlg->OnHScroll(code, pos); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg->OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg->OnCancel(); });
}

std::string RemoveRedEyesDlgView::GetItemText(int id) const
{
    // The threshold is the one text item here; another id reads as an empty string.
    return id == IDC_RED_EYE_THRESHOLD ? m_edit->text().toStdString() : std::string();
}

void RemoveRedEyesDlgView::SetItemText(int id, const std::string& text)
{
    if (id != IDC_RED_EYE_THRESHOLD)
        return;
    // Without the block, setText would emit textChanged and run OnEditChange as if the user had
    // typed.
    const QSignalBlocker block(m_edit);
    m_edit->setText(QString::fromStdString(text));
}

void RemoveRedEyesDlgView::FocusItem(int id)
{
    if (QWidget* w = GetDlgItem(this, id))
        w->setFocus();
}

void RemoveRedEyesDlgView::SetSliderRange(int min, int max)
{
    // Signals are held back here too, as a new range can move the slider's position.
    const QSignalBlocker block(m_slider);
    m_slider->setRange(min, max);
}

void RemoveRedEyesDlgView::SetSliderPos(int pos)
{
    const QSignalBlocker block(m_slider);
    m_slider->setValue(pos);
}

int RemoveRedEyesDlgView::GetSliderPos() const
{
    return m_slider->value();
}

void RemoveRedEyesDlgView::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

CProgressCtrl* RemoveRedEyesDlgView::Progress()
{
    return m_progress;
}

void RemoveRedEyesDlgView::EnableAll(bool enable)
{
    // Cancel is switched off along with the rest, so while the controls are disabled no button
    // here can start a handler. The casts give the list one element type, which the loop needs to
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_area),
                       static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_ok),
                       static_cast<QWidget*>(m_cancel)})
        w->setEnabled(enable);
}

void RemoveRedEyesDlgView::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    // repaint() draws immediately, while update() would wait for the event loop, which does not
    // run during a long calculation.
    m_progress->repaint();
}

std::vector<QWidget*> RemoveRedEyesDlgView::NumberEdits() const
{
    return {m_edit};
}

void RemoveRedEyesDlgView::MoveTo(int x, int y)
{
    move(x, y);
}

LRESULT RemoveRedEyesDlgView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent to the window are answered by the dialog, and its result is returned
    // unchanged.
    return m_dlg->WindowProc(message, wParam, lParam);
}
