/*
 * Puts a Qt window over CPrintImageDlg, which holds the settings, works out the pages and prints
 * them. Build() makes the widgets from the logic's current values; after that a click calls the
 * logic and then Refresh(), which redraws the preview and copies the texts back into the labels.
 * The copy count goes the other way, read from its spin box just before printing. The open window
 * is held in one global pointer, which also lets the document-closing hook reach it.
 */
#include "dialogs/print/PrintImageDlgView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/print/PrinterDC.h"
#include "document/DocumentServices.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/print_strings.h"

namespace {

// Set by OpenPhotoPrint() and cleared by the destructor. While it is set, no second window is
// opened.
PrintImageDlgView* g_pPrintImageDlg = nullptr;
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 300;

QRadioButton* Radio(const char* text, int id, QButtonGroup* group, int checked)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text));
    radio->setObjectName(QString::number(id));
    // The group id is the number of buttons already in the group, so buttons get 0, 1, 2 and so on
    // in the order they are added. These ids go straight to OnLayout() and OnFitMode(), so the
    // radios must be added in the order of the layout and fit constants: "3.5 x 5" comes third and
    // gets 2, which is kPhoto3x5.
    group->addButton(radio, int(group->buttons().size()));
    radio->setChecked(group->id(radio) == checked);
    return radio;
}

QPushButton* Button(const QString& text, int id)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in the copies box would
    // press one of them and could start a print.
    button->setAutoDefault(false);
    return button;
}

void DropClosingDocument(CImageDoc* doc)
{
    if (g_pPrintImageDlg) {
        // The document must leave the list before Refresh(), which draws the preview from the
        // documents still listed.
        g_pPrintImageDlg->Logic().DocumentClosing(doc);
        g_pPrintImageDlg->Refresh();
    }
}

} // namespace

PrintImageDlgView::PrintImageDlgView(std::vector<CImageDoc*> documents, QWidget* parent)
    : QDialog(parent), m_dlg(std::move(documents))
{
    setWindowTitle(QStringLiteral("Photo Print"));
    m_dlg.UpdatePrinterInfo();
    m_dlg.CountPages();
    // Refresh() writes into labels that Build() creates, so it has to come last.
    Build();
    Refresh();
}

PrintImageDlgView::~PrintImageDlgView()
{
    // A view made without OpenPhotoPrint() is not the registered one and must leave the pointer
    // and the hook of the open window alone.
    if (g_pPrintImageDlg == this) {
        g_pPrintImageDlg = nullptr;
        TheDocumentServices().documentClosing = nullptr;
    }
}

void PrintImageDlgView::Build()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("1366"));
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    left->addWidget(m_preview);
    auto* pages = new QHBoxLayout;
    auto* previous = Button(QStringLiteral("<"), 1504);
    auto* next = Button(QStringLiteral(">"), 1505);
    m_page = new QLabel;
    m_page->setObjectName(QStringLiteral("1511"));
    pages->addWidget(previous);
    pages->addWidget(m_page, 1, Qt::AlignCenter);
    pages->addWidget(next);
    left->addLayout(pages);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    // Control ids of the orientation, paper size and resolution labels, in the order in which
    // Refresh() fills m_texts.
    const int ids[3] = {1508, 1506, 1507};
    for (int i = 0; i < 3; ++i) {
        m_texts[i] = new QLabel;
        m_texts[i]->setObjectName(QString::number(ids[i]));
        right->addWidget(m_texts[i]);
    }
    m_layouts = new QButtonGroup(this);
    right->addWidget(Radio("Full Page", 980, m_layouts, m_dlg.m_nLayout));
    right->addWidget(Radio("4 x 6", 981, m_layouts, m_dlg.m_nLayout));
    right->addWidget(Radio("3.5 x 5", 982, m_layouts, m_dlg.m_nLayout));
    right->addWidget(Radio("Contact Sheet", 983, m_layouts, m_dlg.m_nLayout));
    m_fits = new QButtonGroup(this);
    right->addWidget(Radio("Crop to fit", 8759, m_fits, m_dlg.m_nFitMode));
    right->addWidget(Radio("Scale to fit", 8760, m_fits, m_dlg.m_nFitMode));
    m_header = new QCheckBox(
        QStringLiteral("Print default &header (date, file name, and page number)"));
    m_header->setObjectName(QStringLiteral("3615"));
    m_header->setChecked(m_dlg.m_bHeader);
    right->addWidget(m_header);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Copy:")));
    m_copies = new QSpinBox;
    m_copies->setObjectName(QStringLiteral("3714"));
    m_copies->setRange(1, 32767);
    m_copies->setValue(m_dlg.m_nCopies);
    copiesRow->addWidget(m_copies);
    right->addLayout(copiesRow);
    auto* setup = Button(QStringLiteral("Printer Setup..."), 3712);
    auto* print = Button(QStringLiteral("Print"), 9022);
    auto* printAll = Button(QStringLiteral("Print All"), 1);
    m_close = Button(QString::fromStdString(LoadResString(IDS_BUTTON_CLOSE)), 2);
    for (QPushButton* b : {setup, print, printAll, m_close})
        right->addWidget(b);
    layout->addLayout(right);

    // idClicked comes from user clicks only, so checking a radio from code does not run these
    // handlers.
    connect(m_layouts, &QButtonGroup::idClicked, this, [this](int id) {
        m_dlg.OnLayout(id);
        Refresh();
    });
    connect(m_fits, &QButtonGroup::idClicked, this, [this](int id) {
        m_dlg.OnFitMode(id);
        Refresh();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_dlg.OnNextPage();
        Refresh();
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        m_dlg.OnPreviousPage();
        Refresh();
    });
    connect(setup, &QPushButton::clicked, this, [this] {
        // A cancelled setup leaves the sheet as it was. After a choice the printer's metrics are
        // read again first, because the preview is laid out from them.
        if (PrinterSetup()) {
            m_dlg.UpdatePrinterInfo();
            Refresh();
        }
    });
    connect(print, &QPushButton::clicked, this, [this] {
        // The logic does not see the spin box, so the count is handed over before each print.
        m_dlg.m_nCopies = m_copies->value();
        ShowMessage(m_dlg.OnPrint());
    });
    connect(printAll, &QPushButton::clicked, this, [this] { PrintAll(); });
    connect(m_close, &QPushButton::clicked, this, &PrintImageDlgView::reject);
}

void PrintImageDlgView::Refresh()
{
    m_dlg.DrawPreview(kPreviewWidth, kPreviewHeight);
    cairo_surface_t* surface = m_dlg.Preview();
    // The QImage only wraps the surface's pixels, with cairo's own row stride. The copy() below
    // gives the label a picture that does not depend on that memory, which the next DrawPreview()
    // may replace.
    const QImage image(cairo_image_surface_get_data(surface),
                       cairo_image_surface_get_width(surface),
                       cairo_image_surface_get_height(surface),
                       cairo_image_surface_get_stride(surface), QImage::Format_RGB32);
    m_preview->setPixmap(QPixmap::fromImage(image.copy()));
    m_page->setText(QString::fromStdString(m_dlg.PageText()));
    m_texts[0]->setText(QString::fromStdString(m_dlg.m_strOrientation));
    m_texts[1]->setText(QString::fromStdString(m_dlg.m_strPaperSize));
    m_texts[2]->setText(QString::fromStdString(m_dlg.m_strResolution));
}

void PrintImageDlgView::ShowMessage(UINT stringId)
{
    // 0 stands for success, so print results can be passed in unchecked.
    if (stringId)
        AfxMessageBox(stringId, MB_OK | MB_ICONWARNING);
}

void PrintImageDlgView::PrintAll()
{
    m_dlg.m_nCopies = m_copies->value();
    if (!m_dlg.TakeSettings())
        return;
    // Must be set before PrintAllPages(): it keeps the run going, and it makes reject() stop the
    // run instead of closing the window.
    m_dlg.m_bPrinting = TRUE;
    m_close->setText(QString::fromStdString(LoadResString(IDS_BUTTON_CANCEL)));
    const UINT failure = m_dlg.PrintAllPages();
    // A cancelled run also returns 0, but with m_bPrinting cleared. Only a run that neither failed
    // nor was cancelled closes the window; after a cancel it stays open and ShowMessage(0) shows
    // nothing.
    if (!failure && m_dlg.m_bPrinting) {
        Destroy();
        return;
    }
    ShowMessage(failure);
    // After a failure the flag is still set. Left so, the next press of Close would only clear it
    // and the window would stay.
    m_dlg.m_bPrinting = FALSE;
    m_close->setText(QString::fromStdString(LoadResString(IDS_BUTTON_CLOSE)));
}

void PrintImageDlgView::Destroy()
{
    hide();
    // Deletion waits for the event loop because this is called from the window's own button
    // handlers, which still have to return through the object.
    deleteLater();
}

// Escape and the title bar's close box arrive here too, so they follow the same rule as the
// button.
void PrintImageDlgView::reject()
{
    // While Print All runs, Cancel only stops it after the page being sent.
    if (m_dlg.m_bPrinting) {
        m_dlg.m_bPrinting = FALSE;
        return;
    }
    Destroy();
}

PrintImageDlgView* OpenPhotoPrint(std::vector<CImageDoc*> documents, QWidget* parent)
{
    // Null means either that a window is open already or that there is nothing to print; the open
    // window is reached through OpenPhotoPrintDialog().
    if (g_pPrintImageDlg || documents.empty())
        return nullptr;
    g_pPrintImageDlg = new PrintImageDlgView(std::move(documents), parent);
    TheDocumentServices().documentClosing = DropClosingDocument;
    g_pPrintImageDlg->show();
    return g_pPrintImageDlg;
}

PrintImageDlgView* OpenPhotoPrintDialog()
{
    return g_pPrintImageDlg;
}
