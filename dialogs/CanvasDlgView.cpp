/*
 * Shows the canvas size controls and passes the user's input to CCanvasDlg. Sizes and units reach
 * the logic as they are changed, and the formatted texts come back through ShowTexts. The
 * position, the check box and the fill are collected only in accept, just before the logic judges
 * the values.
 */
#include "dialogs/CanvasDlgView.h"

#include <QCheckBox>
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
#include "res/canvas_strings.h"

namespace {

constexpr int kPositions = 9;

// The index of an entry is the unit number handed to the logic, so the order here must agree with
// the unit constants.
QComboBox* UnitBox(int chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (UINT unit : {IDS_UNIT_PIXELS, IDS_UNIT_INCHES, IDS_UNIT_CM})
        box->addItem(QString::fromStdString(LoadResString(unit)));
    box->setCurrentIndex(chosen);
    return box;
}

} // namespace

CanvasDlgView::CanvasDlgView(CCanvasDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Canvas Size"));
    // Formats the width and height texts, so it has to run before ShowTexts puts them in the
    // edits.
    m_dlg.OnInitDialog();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_width = new QLineEdit(this);
    m_height = new QLineEdit(this);
    m_widthUnit = UnitBox(m_dlg.m_nWidthUnit, this);
    m_heightUnit = UnitBox(m_dlg.m_nHeightUnit, this);
    m_position = new QComboBox(this);
    // The position names have consecutive string numbers, and an entry's index is the value kept
    // in m_nPosition.
    for (int i = 0; i < kPositions; ++i)
        m_position->addItem(
            QString::fromStdString(LoadResString(IDS_CANVAS_POSITION_FIRST + static_cast<UINT>(i))));
    m_position->setCurrentIndex(m_dlg.m_nPosition);
    grid->addWidget(new QLabel(QStringLiteral("&Width:"), this), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(m_widthUnit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Height:"), this), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(m_heightUnit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Position of original canvas:"), this), 2, 0);
    grid->addWidget(m_position, 2, 1, 1, 2);
    layout->addLayout(grid);

    m_allLayers = new QCheckBox(QStringLiteral("Resize all layers"), this);
    m_allLayers->setChecked(m_dlg.m_bAllLayers);
    layout->addWidget(m_allLayers);
    auto* contents = new QGroupBox(this);
    auto* contentLayout = new QVBoxLayout(contents);
    const char* contentTexts[] = {"White &contents", "&Background color contents"};
    for (size_t i = 0; i < m_content.size(); ++i) {
        m_content[i] = new QRadioButton(QString::fromUtf8(contentTexts[i]), contents);
        contentLayout->addWidget(m_content[i]);
    }
    // The value comes from the settings unchecked. Anything but 0 or 1 leaves both buttons off
    // instead of reaching past the two-element array.
    if (m_dlg.m_nContent == 0 || m_dlg.m_nContent == 1)
        m_content[static_cast<size_t>(m_dlg.m_nContent)]->setChecked(true);
    layout->addWidget(contents);
    EnableContents();

    auto* buttons = DialogButtonsWithHelp(this, kHelpTopicCanvasSize);
    layout->addWidget(buttons);
    ShowTexts();
    KeepDialogPosition(this);

    // Only the user's own edits count; the texts the dialog puts in do not.
    connect(m_width, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnWidthChanged(text.toStdString()); });
    connect(m_height, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnHeightChanged(text.toStdString()); });
    connect(m_widthUnit, &QComboBox::activated, this, [this](int unit) {
        m_dlg.OnWidthUnitChanged(unit);
        // The logic has formatted its text anew for the unit; the edit shows it only after this
        // call.
        ShowTexts();
    });
    connect(m_heightUnit, &QComboBox::activated, this, [this](int unit) {
        m_dlg.OnHeightUnitChanged(unit);
        ShowTexts();
    });
    // The fill can be chosen only while all layers are resized. The call made during construction
    // sets the same state for the remembered check mark.
    connect(m_allLayers, &QCheckBox::toggled, this, [this] { EnableContents(); });
}

void CanvasDlgView::ShowTexts()
{
    m_width->setText(QString::fromStdString(m_dlg.m_strWidth));
    m_height->setText(QString::fromStdString(m_dlg.m_strHeight));
}

void CanvasDlgView::EnableContents()
{
    for (QRadioButton* button : m_content)
        button->setEnabled(m_allLayers->isChecked());
}

// The edits are not read here, since each keystroke has already reached the logic through
// OnWidthChanged or OnHeightChanged.
void CanvasDlgView::accept()
{
    m_dlg.m_nPosition = m_position->currentIndex();
    m_dlg.m_bAllLayers = m_allLayers->isChecked();
    // With neither button checked, m_nContent keeps the value it had.
    for (size_t i = 0; i < m_content.size(); ++i)
        if (m_content[i]->isChecked())
            m_dlg.m_nContent = static_cast<int>(i);
    // When the logic refuses the size, the base accept is skipped and the window stays open with
    // its contents for another try.
    if (m_dlg.OnOK())
        QDialog::accept();
}

int CCanvasDlg::DoModal()
{
    // The cast gives null when the parent is missing or is not a widget, and the dialog then runs
    // without a parent widget.
    return RunModalView<CanvasDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
