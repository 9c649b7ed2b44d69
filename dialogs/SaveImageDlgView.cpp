/*
 * Shows the Save Image dialog and turns clicks into calls on the CSaveImageDlg it is given, which
 * owns the values and does the rebuilding. Each handler first changes that object and then calls
 * Refresh, which copies its state back to the controls. DoModal prepares the values before the
 * window is made, since the constructor already displays them.
 */
#include "dialogs/SaveImageDlgView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/BitmapCtrl.h"
#include "controls/DibPicture.h"
#include "controls/dialog_items.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/canvas_strings.h"
#include "res/color_chooser_strings.h"
#include "res/save_dialogs.h"

namespace {

constexpr char kNote[] =
    "The matte is applied to transparent areas. Choosing None for the matte creates "
    "hard-edged transparent area with white.  With Transparency selected, the matte color is "
    "blended in the edge areas.";

QString Text(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

// The matte button: filled with the matte colour, or the word "None" without one.
class MatteSwatch : public QPushButton {
public:
    // Keeps a reference to the dialog's matte rather than a copy, so an update() is enough to show
    // a new colour. The referenced value must outlive the button.
    MatteSwatch(const COLORREF& matte, QWidget* parent) : QPushButton(parent), m_matte(matte) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The base class's painting is not called, so the button shows no frame or pressed look,
        // just the fill.
        QPainter painter(this);
        // Tested first, because kNoMatte is a marker and must not be split into colour parts. A
        // real matte is: 0x0000FF has its red in the low byte and gives QColor(255, 0, 0).
        if (m_matte == kNoMatte) {
            painter.fillRect(rect(), palette().button());
            painter.drawText(rect().adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             Text(IDS_NONE));
            return;
        }
        painter.fillRect(rect(), QColor(GetRValue(m_matte), GetGValue(m_matte),
                                        GetBValue(m_matte)));
    }

private:
    const COLORREF& m_matte;
};

bool ChooseColor(COLORREF& colour, QWidget* parent)
{
    // The colour is edited in place, and only a result of 1 counts as the user's choice.
    return SelectColorDialog(&colour, parent) == 1;
}

} // namespace

// Expects a dialog object whose OnInitDialog has run: the text, the matte and the first preview
// are read from it here.
SaveImageDlgView::SaveImageDlgView(CSaveImageDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(kSaveImageTitle);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(QString::fromStdString(dlg.m_strText), this);
    m_text->setWordWrap(true);
    SetDlgCtrlID(m_text, IDC_SAVE_IMAGE_TEXT);
    layout->addWidget(m_text);
    m_preview = new CBitmapCtrl(this);
    m_preview->m_bCenter = true;
    m_preview->setMinimumSize(360, 270);
    SetDlgCtrlID(m_preview, IDC_SAVE_IMAGE_PREVIEW);
    // The stretch of 1 gives the preview the extra height when the window grows.
    layout->addWidget(m_preview, 1);
    auto* note = new QLabel(kNote, this);
    note->setWordWrap(true);
    SetDlgCtrlID(note, IDC_SAVE_IMAGE_NOTE);
    layout->addWidget(note);

    auto* choices = new QHBoxLayout;
    m_transparency = new QCheckBox("Transparency", this);
    SetDlgCtrlID(m_transparency, IDC_SAVE_IMAGE_TRANSPARENCY);
    choices->addWidget(m_transparency);
    choices->addSpacing(20);
    auto* matteLabel = new QLabel("Matte:", this);
    SetDlgCtrlID(matteLabel, IDC_SAVE_IMAGE_MATTE_LABEL);
    choices->addWidget(matteLabel);
    m_matte = new MatteSwatch(m_dlg.m_crMatte, this);
    m_matte->setFixedSize(48, 20);
    // Enter presses OK, also while the matte button or its menu has the focus.
    m_matte->setAutoDefault(false);
    SetDlgCtrlID(m_matte, IDC_SAVE_IMAGE_MATTE);
    choices->addWidget(m_matte);
    m_matteMenu = new QPushButton(">", this);
    m_matteMenu->setFixedWidth(24);
    m_matteMenu->setAutoDefault(false);
    SetDlgCtrlID(m_matteMenu, IDC_SAVE_IMAGE_MATTE_MENU);
    choices->addWidget(m_matteMenu);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    // "Save As..." has no action here; it stays hidden.
    QPushButton* saveAs = buttons->addButton("Save As...", QDialogButtonBox::ActionRole);
    SetDlgCtrlID(saveAs, IDC_SAVE_IMAGE_SAVE_AS);
    saveAs->hide();
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes from the user only; setChecked in Refresh does not emit it, so refreshing the
    // box does not start another rebuild.
    connect(m_transparency, &QCheckBox::clicked, this, [this](bool on) {
        m_dlg.OnTransparency(on);
        Refresh();
    });
    // Clicking the swatch does the same as "Other" in the menu.
    connect(m_matte, &QPushButton::clicked, this,
            [this] { RunMatteCommand(kMatteOther); });
    connect(m_matteMenu, &QPushButton::clicked, this, [this] {
        // The commands start at 1, so 0 can stand for a menu closed without a choice.
        if (const int command = ShowMatteMenu())
            RunMatteCommand(command);
    });
    Refresh();
}

void SaveImageDlgView::RunMatteCommand(int command)
{
    // The chooser is passed in so that CSaveImageDlg needs no window of its own; it is called only
    // for the "Other" command. If the user declines, Refresh just shows the unchanged values
    // again.
    m_dlg.OnMatteCommand(command, [this](COLORREF& colour) { return ChooseColor(colour, this); });
    Refresh();
}

int SaveImageDlgView::ShowMatteMenu()
{
    QMenu menu(this);
    const std::pair<UINT, int> items[] = {
        {IDS_NONE, kMatteNone},
        {IDS_USE_FOREGROUND_COLOR, kMatteForeground},
        {IDS_USE_BACKGROUND_COLOR, kMatteBackground},
        {IDS_UPPER_LEFT_CORNER_COLOR, kMatteUpperLeft},
        {IDS_OTHER_COLOR, kMatteOther},
    };
    // Each action carries its command number as data, so the order of the entries is free of the
    // enum's values.
    for (const auto& [text, command] : items)
        menu.addAction(Text(text))->setData(command);
    // exec() waits for the choice and returns null if the menu is dismissed. The action belongs to
    // the local menu, so its number is read before the function returns.
    const QAction* chosen = menu.exec(m_matteMenu->mapToGlobal(m_matteMenu->rect().topRight()));
    return chosen ? chosen->data().toInt() : 0;
}

void SaveImageDlgView::Refresh()
{
    m_transparency->setEnabled(m_dlg.TransparencyEnabled());
    m_transparency->setChecked(m_dlg.m_bTransparency);
    m_matte->update();
    // After a failed rebuild the last good picture stays on screen, while OK is disabled below
    // until a build succeeds.
    if (m_dlg.CanAccept())
        m_preview->SetBitmap(DibPicture(m_dlg.Preview()));
    m_ok->setEnabled(m_dlg.CanAccept());
}

int CSaveImageDlg::DoModal()
{
    // Runs before the script check as well, so a script finds the choices and the first preview
    // already made.
    OnInitDialog();
    if (const auto& script = ModalScript<CSaveImageDlg>::Current())
        return script(*this);
    SaveImageDlgView view(*this, QApplication::activeWindow());
    // Closing the window by any way other than OK counts as Cancel.
    return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
