// The window of the "Print" sheet: two tabs over the page classes, OK and Cancel.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QApplication>

#include "dialogs/print/PrintPages.h"
#include "dialogs/print/PrinterDC.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/data_exchange_strings.h"
#include "res/print_strings.h"

namespace {

QLineEdit* RealEdit(float value, const char* id)
{
    // Six significant digits hide the noise of widening a float: 0.1f shows as 0.1.
    // QString::number() writes a decimal point in every locale, and toFloat() in accept() expects
    // the same.
    auto* edit = new QLineEdit(QString::number(double(value), 'g', 6));
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

// The General page: copies, "Setup..." and the header check box.
QWidget* GeneralPage(CPrint1Dlg& page, QSpinBox*& copies, QCheckBox*& header)
{
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    // The reference parameters are the sheet's own members, filled here so that accept() can read
    // the widgets later.
    copies = new QSpinBox;
    copies->setObjectName(QStringLiteral("3714"));
    copies->setRange(1, 32767);
    copies->setValue(page.m_nCopies);
    form->addRow(QStringLiteral("&Copies:"), copies);
    header = new QCheckBox(QStringLiteral("Print &headers"));
    header->setObjectName(QStringLiteral("3615"));
    header->setChecked(page.m_bHeader);
    form->addRow(header);
    auto* setup = new QPushButton(QStringLiteral("Setup..."));
    setup->setObjectName(QStringLiteral("3712"));
    // The choice of printer takes effect at once; cancelling the sheet afterwards does not undo
    // it.
    QObject::connect(setup, &QPushButton::clicked, [] { PrinterSetup(); });
    form->addRow(setup);
    return widget;
}

// Shows the two page objects and writes the widgets' values back into them on OK. It holds only
// references, so both pages must outlive it. The option is the exception to waiting for OK: it is
// written at each click, because the enabling of the edits depends on it.
class PrintSheetView : public QDialog {
public:
    PrintSheetView(CPrint1Dlg& general, CPrint2Dlg& image)
        : QDialog(QApplication::activeWindow()), m_general(general), m_image(image)
    {
        setWindowTitle(QString::fromStdString(LoadResString(IDS_PRINT_SHEET)));
        auto* layout = new QVBoxLayout(this);
        auto* tabs = new QTabWidget;
        tabs->addTab(GeneralPage(general, m_copies, m_header), QStringLiteral("General"));
        tabs->addTab(ImagePage(), QStringLiteral("Image"));
        layout->addWidget(tabs);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The slot is virtual, so this connection runs the accept() below, not QDialog's.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        // Needs the edits and labels that ImagePage() created, and sets their first state from the
        // loaded option.
        EnableEdits();
    }

    void accept() override
    {
        m_general.m_nCopies = m_copies->value();
        m_general.m_bHeader = m_header->isChecked();
        m_image.m_nOption = m_options->checkedId();
        // Same order as the edits table in ImagePage(): top, bottom, left, right, X, Y. The two
        // lists must change together, or values land in the wrong fields.
        float* fields[] = {&m_image.m_fTop, &m_image.m_fBottom, &m_image.m_fLeft,
                           &m_image.m_fRight, &m_image.m_fScaleX, &m_image.m_fScaleY};
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            // Text that is not a number becomes -1, which CPrint2Dlg::OnOK() refuses like any
            // negative value. Disabled edits are read as well, so bad text in one of them also
            // keeps the sheet open.
            const float v = m_edits[i]->text().toFloat(&ok);
            *fields[i] = ok ? v : -1;
        }
        // On a refusal the sheet stays open with what the user typed; only QDialog::accept() ends
        // exec() with Accepted.
        if (!m_general.OnOK() || !m_image.OnOK()) {
            AfxMessageBox(IDS_PARSE_REAL, MB_OK | MB_ICONWARNING);
            return;
        }
        QDialog::accept();
    }

private:
    QWidget* ImagePage()
    {
        auto* widget = new QWidget;
        auto* form = new QFormLayout(widget);
        m_options = new QButtonGroup(widget);
        const char* texts[] = {"&Best fit", "Stretch to &page", "&Margins", "&Scale"};
        // The index serves as option number, group id and, added to 3701, object name, so
        // "Margins" is option 2 and 3703. CPrint2Dlg loads an option from 0 to 3, so one radio
        // starts checked.
        for (int i = 0; i < 4; ++i) {
            auto* radio = new QRadioButton(QString::fromLatin1(texts[i]));
            radio->setObjectName(QString::number(3701 + i));
            radio->setChecked(m_image.m_nOption == i);
            m_options->addButton(radio, i);
            form->addRow(radio);
        }
        connect(m_options, &QButtonGroup::idClicked, this, [this](int id) {
            // Must come before EnableEdits(), which asks the page object and not the radios.
            m_image.m_nOption = id;
            EnableEdits();
        });
        const struct {
            const char* label;
            float value;
            const char* id;
        } edits[] = {{"&Top:", m_image.m_fTop, "3858"},         {"B&ottom:", m_image.m_fBottom, "3859"},
                     {"&Left:", m_image.m_fLeft, "3860"},       {"&Right:", m_image.m_fRight, "3861"},
                     {"&X axis:", m_image.m_fScaleX, "3706"},   {"&Y axis:", m_image.m_fScaleY, "3708"}};
        for (int i = 0; i < 6; ++i) {
            m_edits[i] = RealEdit(edits[i].value, edits[i].id);
            m_labels[i] = new QLabel(QString::fromLatin1(edits[i].label));
            // addRow() sets a buddy only when it makes the label from a string. Here it is set by
            // hand so that Alt with the underlined letter reaches the edit.
            m_labels[i]->setBuddy(m_edits[i]);
            form->addRow(m_labels[i], m_edits[i]);
        }
        return widget;
    }

    void EnableEdits()
    {
        for (int i = 0; i < 6; ++i) {
            // Edits 0 to 3 are the margins, 4 and 5 the scales. With best fit or stretch all six
            // are disabled.
            const bool on = i < 4 ? m_image.MarginsEnabled() : m_image.ScalesEnabled();
            m_edits[i]->setEnabled(on);
            m_labels[i]->setEnabled(on);
        }
    }

    CPrint1Dlg& m_general;
    CPrint2Dlg& m_image;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_header = nullptr;
    QButtonGroup* m_options = nullptr;
    QLineEdit* m_edits[6] = {};
    // Kept so that each label is greyed together with its edit.
    QLabel* m_labels[6] = {};
};

} // namespace

BOOL RunPrintSheet()
{
    // The pages live only for this call, so on Cancel their field values are simply dropped.
    CPrint1Dlg general;
    CPrint2Dlg image;
    PrintSheetView view(general, image);
    return view.exec() == QDialog::Accepted;
}
