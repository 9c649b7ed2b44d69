/*
 * Implements the window half shared by two modeless dialogs, with the logic half held in m_dlg.
 * Clicks travel from the buttons to the logic object, which acts back on the window through the
 * Window interface. The derived view has to build its controls and call LayOut before Start,
 * because the progress methods use m_progress without a null test. Control ids tie the halves
 * together, and m_controls is the list that EnableAll walks.
 */
#include "dialogs/EffectFrameView.h"

#include <QCheckBox>
#include <QPushButton>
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
    : ModelessDlgView(caption, parent), WidgetExchange(static_cast<QWidget&>(*this)),
      m_dlg(std::move(dlg))
{
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::Start()
{
    // The dialog receives this window and fills its controls by id, so they must exist by now.
    // Running it before show() lets the window first appear with its initial values.
    m_dlg->OnInitDialog(*this);
    // The base Window depends on a template parameter, so its members are found only through
    // this->.
    this->Repaint();
    show();
}

template <class Dlg, class Window>
void EffectFrameView<Dlg, Window>::LayOut(QLayout* body, int stretch)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, stretch);
    m_progress = new CStatusProgressControl(this);
    // The bar gets its id directly and not through Control, which keeps it out of m_controls and
    // so untouched by EnableAll.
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
    // clicked fires for user actions but not for setChecked, so setting the box from code does not
    // call OnPreviewCheck.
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
    // repaint() draws immediately, while update() would wait for the event loop and the text could
    // stay unseen during a long run.
    m_progress->repaint();
}

template <class Dlg, class Window>
std::vector<QWidget*> EffectFrameView<Dlg, Window>::NumberEdits() const
{
    std::vector<QWidget*> edits;
    // An id without a control is skipped, so the result may be shorter than m_numberEdits.
    for (const int id : m_numberEdits)
        if (QWidget* edit = Item(id))
            edits.push_back(edit);
    return edits;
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

// The template bodies live in this source file, so a further dialog and window pair needs its own
// line here or it fails to link.
template class EffectFrameView<CCollageDlg, CollageDlgWindow>;
template class EffectFrameView<CEffectDlg, EffectDlgWindow>;
