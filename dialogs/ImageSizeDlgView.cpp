/*
 * Builds the Resize window and passes what the user does to CImageSizeDlg, which does the
 * arithmetic and keeps the texts. The constructor lets the logic prepare its texts, creates the
 * controls from them, and connects the signals last. Most handlers forward one change and then
 * call ShowTexts, so a refused or derived value appears at once. The quality box is read only in
 * accept(), which closes the window once OnOK agrees.
 */
#include "dialogs/ImageSizeDlgView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/DialogPlacement.h"
#include "dialogs/modal_view.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_dialogs.h"
#include "res/help_topics.h"
#include "res/canvas_strings.h"

namespace {

QString Res(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The position of an entry is its value: the index goes into and comes from the logic's integer
// members, so the order of the texts has to match the meaning of those numbers.
QComboBox* ChoiceBox(std::initializer_list<UINT> texts, int chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (UINT text : texts)
        box->addItem(Res(text));
    box->setCurrentIndex(chosen);
    return box;
}

} // namespace

ImageSizeDlgView::ImageSizeDlgView(CImageSizeDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Resize"));
    // Has to run before the labels below are made, since they copy the original size texts just
    // once.
    m_dlg.OnInitDialog();
    auto* layout = new QVBoxLayout(this);

    auto* original = new QGroupBox(QStringLiteral("Original"), this);
    auto* originalGrid = new QGridLayout(original);
    originalGrid->addWidget(new QLabel(QStringLiteral("Width:"), original), 0, 0);
    originalGrid->addWidget(new QLabel(Text(m_dlg.m_strCurrentWidth), original), 0, 1);
    originalGrid->addWidget(new QLabel(QStringLiteral("Height:"), original), 1, 0);
    originalGrid->addWidget(new QLabel(Text(m_dlg.m_strCurrentHeight), original), 1, 1);
    originalGrid->addWidget(new QLabel(QStringLiteral("Size:"), original), 2, 0);
    originalGrid->addWidget(new QLabel(Text(m_dlg.m_strFileSize), original), 2, 1);
    layout->addWidget(original);

    // Same order as CImageSizeDlg::SizeUnit: pixels 0, percent 1, inches 2, centimetres 3.
    const auto sizeUnits = {IDS_UNIT_PIXELS, IDS_UNIT_PERCENT, IDS_UNIT_INCHES, IDS_UNIT_CM};
    m_width = new QLineEdit(this);
    m_height = new QLineEdit(this);
    m_resolution = new QLineEdit(this);
    m_widthUnit = ChoiceBox(sizeUnits, m_dlg.m_nWidthUnit, this);
    m_heightUnit = ChoiceBox(sizeUnits, m_dlg.m_nHeightUnit, this);
    m_resolutionUnit =
        ChoiceBox({IDS_UNIT_PIXELS_PER_INCH, IDS_UNIT_PIXELS_PER_CM}, m_dlg.m_nResolutionUnit, this);
    m_quality = ChoiceBox({IDS_INTERPOLATION_NEAREST, IDS_INTERPOLATION_BILINEAR,
                           IDS_INTERPOLATION_BICUBIC, IDS_INTERPOLATION_LANCZOS3},
                          m_dlg.m_nQuality, this);
    m_lock = ChoiceBox({IDS_NONE, IDS_LOCK_WIDTH, IDS_LOCK_HEIGHT}, m_dlg.m_nLock, this);
    m_estimate = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("&Width:"), this), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(m_widthUnit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Height:"), this), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(m_heightUnit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Resolution:"), this), 2, 0);
    grid->addWidget(m_resolution, 2, 1);
    grid->addWidget(m_resolutionUnit, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Quality:"), this), 3, 0);
    grid->addWidget(m_quality, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Proportion:"), this), 4, 0);
    grid->addWidget(m_lock, 4, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Estimated size:"), this), 5, 0);
    grid->addWidget(m_estimate, 5, 1, 1, 2);
    layout->addLayout(grid);

    auto* buttons = DialogButtonsWithHelp(this, kHelpTopicResize);
    layout->addWidget(buttons);
    // Needs the three edits and the estimate label to exist, as it writes to all four.
    ShowTexts();
    KeepDialogPosition(this);

    // Only the user's own edits count; a refused one shows the previous text again.
    connect(m_width, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_dlg.OnWidthChanged(text.toStdString());
        ShowTexts();
    });
    connect(m_height, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_dlg.OnHeightChanged(text.toStdString());
        ShowTexts();
    });
    // ShowTexts is not needed: OnResolutionChanged keeps the text as typed and leaves the size
    // texts and the estimate alone.
    connect(m_resolution, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dlg.OnResolutionChanged(text.toStdString()); });
    // The activated signal comes from a user's choice, not from setCurrentIndex, so a selection
    // made in code does not reach the logic.
    connect(m_lock, &QComboBox::activated, this, [this](int lock) {
        m_dlg.OnLockChanged(lock);
        ShowTexts();
    });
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

void ImageSizeDlgView::ShowTexts()
{
    // Rewriting an edit the user is typing in would move the cursor: only changed texts go.
    auto show = [](QLineEdit* edit, const std::string& text) {
        if (edit->text() != Text(text))
            edit->setText(Text(text));
    };
    show(m_width, m_dlg.m_strWidth);
    show(m_height, m_dlg.m_strHeight);
    show(m_resolution, m_dlg.m_strResolution);
    // A label has no cursor to lose, so it is set without comparing.
    m_estimate->setText(Text(m_dlg.m_strEstimate));
}

void ImageSizeDlgView::accept()
{
    // OnOK writes the quality to the settings, so the box has to be read first. On FALSE the base
    // accept() is skipped and the window stays open with the entries intact.
    m_dlg.m_nQuality = m_quality->currentIndex();
    if (m_dlg.OnOK())
        QDialog::accept();
}

// Defined beside the view so that the dialog's logic needs no Qt. The cast yields null when the
// parent is null or is not a widget.
int CImageSizeDlg::DoModal()
{
    return RunModalView<ImageSizeDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
