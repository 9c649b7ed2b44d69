/*
 * Builds the controls of the New Image dialog, fills them from a CNewImageDlg and hands the user's
 * changes back to it. The size and resolution edits report every change the user types, while the
 * name and the contents choice are read when OK is pressed. The dialog object holds the values and
 * their texts throughout; after a unit change ShowTexts copies its texts back into the edits. The
 * window closes through OK only if OnOK returns TRUE.
 */
#include "dialogs/NewImageDlgView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogPlacement.h"
#include "dialogs/modal_view.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_dialogs.h"
#include "res/help_topics.h"

namespace {

QString Res(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

// Items are added in the order given, so an item's index is the unit number that CNewImageDlg
// stores and later receives. A new unit must take the same place here as in the enum.
QComboBox* UnitBox(std::initializer_list<UINT> units, int chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (UINT unit : units)
        box->addItem(Res(unit));
    box->setCurrentIndex(chosen);
    return box;
}

} // namespace

NewImageDlgView::NewImageDlgView(CNewImageDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QString::fromStdString(m_dlg.Caption()));
    // Runs before the unit boxes and ShowTexts read the dialog, since it prepares the texts the
    // edits show.
    m_dlg.OnInitDialog();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_name = new QLineEdit(QString::fromStdString(m_dlg.m_strName), this);
    m_width = new QLineEdit(this);
    m_height = new QLineEdit(this);
    m_resolution = new QLineEdit(this);
    const auto sizeUnits = {IDS_UNIT_PIXELS, IDS_UNIT_INCHES, IDS_UNIT_CM};
    m_widthUnit = UnitBox(sizeUnits, m_dlg.m_nWidthUnit, this);
    m_heightUnit = UnitBox(sizeUnits, m_dlg.m_nHeightUnit, this);
    m_resolutionUnit =
        UnitBox({IDS_UNIT_PIXELS_PER_INCH, IDS_UNIT_PIXELS_PER_CM}, m_dlg.m_nResolutionUnit, this);
    grid->addWidget(new QLabel(QStringLiteral("&Name:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Width:"), this), 1, 0);
    grid->addWidget(m_width, 1, 1);
    grid->addWidget(m_widthUnit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Height:"), this), 2, 0);
    grid->addWidget(m_height, 2, 1);
    grid->addWidget(m_heightUnit, 2, 2);
    auto* resolutionLabel = new QLabel(QStringLiteral("&Resolution:"), this);
    grid->addWidget(resolutionLabel, 3, 0);
    grid->addWidget(m_resolution, 3, 1);
    grid->addWidget(m_resolutionUnit, 3, 2);
    layout->addLayout(grid);
    // The resolution row is built and then hidden for a layer, so ShowTexts and the connections
    // below can use its controls in both modes.
    if (m_dlg.IsLayerMode()) {
        resolutionLabel->hide();
        m_resolution->hide();
        m_resolutionUnit->hide();
    }

    auto* contents = new QGroupBox(QStringLiteral("Contents"), this);
    auto* contentLayout = new QVBoxLayout(contents);
    // In the order of CNewImageDlg::Content: button 3, "Transparent", is kTransparent. accept
    // stores the button's index as the value.
    const char* contentTexts[] = {"White &contents", "&Foreground color contents",
                                  "&Background color contents", "Transparent"};
    for (size_t i = 0; i < m_content.size(); ++i) {
        m_content[i] = new QRadioButton(QString::fromUtf8(contentTexts[i]), contents);
        contentLayout->addWidget(m_content[i]);
    }
    // A value outside 0 to 3 leaves all buttons unchecked; if the user picks none either, accept
    // keeps that value unchanged.
    if (m_dlg.m_nContent >= 0 && m_dlg.m_nContent < 4)
        m_content[static_cast<size_t>(m_dlg.m_nContent)]->setChecked(true);
    layout->addWidget(contents);

    auto* buttons = DialogButtonsWithHelp(
        this, m_dlg.IsLayerMode() ? kHelpTopicNewLayer : kHelpTopicNewImage);
    layout->addWidget(buttons);
    ShowTexts();

    // Only the user's own edits count; the texts the dialog puts in do not.
    connect(m_width, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnWidthChanged(text.toStdString()); });
    connect(m_height, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnHeightChanged(text.toStdString()); });
    connect(m_resolution, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnResolutionChanged(text.toStdString()); });
    // The dialog must take the new unit first, because ShowTexts displays the texts that result
    // from it. The activated signal comes from the user's choice and not from setCurrentIndex.
    connect(m_widthUnit, &QComboBox::activated, this, [this](int unit) {
        m_dlg.OnWidthUnitChanged(unit);
        ShowTexts();
    });
    connect(m_heightUnit, &QComboBox::activated, this, [this](int unit) {
        m_dlg.OnHeightUnitChanged(unit);
        ShowTexts();
    });
    connect(m_resolutionUnit, &QComboBox::activated, this, [this](int unit) {
        m_dlg.OnResolutionUnitChanged(unit);
        ShowTexts();
    });
}

void NewImageDlgView::ShowTexts()
{
    m_width->setText(QString::fromStdString(m_dlg.m_strWidth));
    m_height->setText(QString::fromStdString(m_dlg.m_strHeight));
    m_resolution->setText(QString::fromStdString(m_dlg.m_strResolution));
}

// Width, height and resolution reached the dialog while they were typed, so just the name and
// contents are fetched here. Both are stored before OnOK runs, and they stay stored when it
// refuses.
void NewImageDlgView::accept()
{
    m_dlg.m_strName = m_name->text().toStdString();
    // The buttons share one parent, so Qt keeps at most one of them checked.
    for (size_t i = 0; i < m_content.size(); ++i)
        if (m_content[i]->isChecked())
            m_dlg.m_nContent = static_cast<int>(i);
    if (m_dlg.OnOK())
        QDialog::accept();
}

// The cast gives null when the parent is null or is not a QWidget, and that null is passed on as
// the view's parent.
int CNewImageDlg::DoModal()
{
    return RunModalView<NewImageDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
