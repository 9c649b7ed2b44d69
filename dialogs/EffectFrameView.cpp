#include "dialogs/EffectFrameView.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/StatusProgressControl.h"
#include "dialogs/CollageDlg.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/SelectColorDialog.h"
#include "platform/message_box.h"
#include "res/effect_dialogs.h"

template <class Dlg, class Window>
EffectFrameView<Dlg, Window>::EffectFrameView(std::unique_ptr<Dlg> dlg, const char* caption,
                                              QWidget* parent)
    : ModelessDlgView(caption, parent), m_dlg(std::move(dlg))
{
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::Start()
{
    m_dlg->OnInitDialog(*this);
    this->Repaint();
    show();
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::LayOut(QLayout* body, int stretch)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, stretch);
    m_progress = new CStatusProgressControl(this);
    SetDlgCtrlID(m_progress, IDC_EFFECT_PROGRESS);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);
}

template <class Dlg, class Window>
QWidget* EffectFrameView<Dlg, Window>::BuildButtons()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    m_ok = Control(new QPushButton(tr("OK"), column), IDOK);
    m_cancel = Control(new QPushButton(tr("Cancel"), column), IDCANCEL);
    m_reset = Control(new QPushButton(tr("Reset"), column), IDC_EFFECT_RESET);
    m_preview = Control(new QCheckBox(tr("Preview"), column), IDC_EFFECT_PREVIEW);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg->OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg->OnCancel(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_dlg->OnReset(); });
    connect(m_preview, &QCheckBox::clicked, this, [this] { m_dlg->OnPreviewCheck(); });
    for (QWidget* w : {static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel),
                       static_cast<QWidget*>(m_reset), static_cast<QWidget*>(m_preview)})
        layout->addWidget(w);
    layout->addStretch();
    return column;
}

template <class Dlg, class Window>
QWidget* EffectFrameView<Dlg, Window>::Item(int id) const
{
    return GetDlgItem(this, id);
}

template <class Dlg, class Window>
std::string EffectFrameView<Dlg, Window>::GetItemText(int id) const
{
    const auto* edit = qobject_cast<QLineEdit*>(Item(id));
    return edit ? edit->text().toStdString() : std::string();
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::SetItemText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(id))) {
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(text));
    }
}

template <class Dlg, class Window>
int EffectFrameView<Dlg, Window>::GetCheck(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(Item(id));
    return box && box->isChecked() ? 1 : 0;
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::SetCheck(int id, int checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Item(id))) {
        const QSignalBlocker block(box);
        box->setChecked(checked != 0);
    }
}

template <class Dlg, class Window>
int EffectFrameView<Dlg, Window>::GetRadioIndex(int firstId) const
{
    for (int i = 0;; ++i) {
        const auto* radio = qobject_cast<QRadioButton*>(Item(firstId + i));
        if (!radio)
            return -1;
        if (radio->isChecked())
            return i;
    }
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::SetRadioIndex(int firstId, int index)
{
    if (auto* radio = qobject_cast<QRadioButton*>(Item(firstId + index))) {
        const QSignalBlocker block(radio);
        radio->setChecked(true);
    }
}

template <class Dlg, class Window>
int EffectFrameView<Dlg, Window>::GetListIndex(int id) const
{
    const auto* combo = qobject_cast<QComboBox*>(Item(id));
    return combo ? combo->currentIndex() : -1;
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::SetListIndex(int id, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Item(id))) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::FocusItem(int id)
{
    if (QWidget* w = Item(id))
        w->setFocus();
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

template <class Dlg, class Window>
CProgressCtrl* EffectFrameView<Dlg, Window>::Progress()
{
    return m_progress;
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::EnableAll(bool enable)
{
    for (QWidget* w : m_controls)
        w->setEnabled(enable);
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    m_progress->repaint();
}

template <class Dlg, class Window>
bool EffectFrameView<Dlg, Window>::FocusInNumberEdit() const
{
    // The dialog's own focus child, which it keeps while another window is active.
    const QWidget* focus = focusWidget();
    if (!focus)
        return false;
    const int id = GetDlgCtrlID(focus);
    return std::find(m_numberEdits.begin(), m_numberEdits.end(), id) != m_numberEdits.end();
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::MoveTo(int x, int y)
{
    move(x, y);
}

template <class Dlg, class Window>
bool EffectFrameView<Dlg, Window>::ChooseColor(COLORREF& colour)
{
    return SelectColorDialog(&colour, this) == 1;
}

template class EffectFrameView<CCollageDlg, CollageDlgWindow>;
template class EffectFrameView<CEffectDlg, EffectDlgWindow>;
