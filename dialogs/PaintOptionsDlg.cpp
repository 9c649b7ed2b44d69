/*
 * Puts one tool page into a dialog with OK and Cancel. RunPaintOptionsDialog picks the page class,
 * passes its ownership to the dialog and waits; the dialog keeps a snapshot of the page's settings
 * for reject to restore.
 */
#include "dialogs/PaintOptionsDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/tool_pages.h"
#include "tooloptions/PaintingPages.h"

namespace {

std::unique_ptr<SettingsToolPage> NewPage(UINT pageId)
{
    switch (pageId) {
    case IDD_AIR_BRUSH_PAGE:
        return std::make_unique<AirBrushDlg>();
    case IDD_BRUSH_PAGE:
        return std::make_unique<BrushDlg>();
    case IDD_ERASER_PAGE:
        return std::make_unique<EraserDlg>();
    default:
        return nullptr;
    }
}

// The first line of the page's icon text names the tool.
QString TitleOf(const SettingsToolPage& page)
{
    // A page without a text id gets an empty title. Text without a line break is kept whole, since
    // find then returns npos.
    const std::string text = page.Info().iconTextId ? LoadResString(page.Info().iconTextId) : "";
    return QString::fromStdString(text.substr(0, text.find('\n')));
}

} // namespace

// m_opening reads through m_page, not the moved-from argument; this relies on m_page being
// declared, and so initialised, first.
PaintOptionsDlg::PaintOptionsDlg(std::unique_ptr<SettingsToolPage> page, QWidget* parent)
    : QDialog(parent), m_page(std::move(page)), m_opening(m_page->Settings())
{
    setWindowTitle(TitleOf(*m_page));
    auto* layout = new QVBoxLayout(this);
    m_page->Create(this);
    // The page's settings are read as it is made.
    m_opening = m_page->Settings();
    m_page->setMinimumSize(m_page->size());
    m_page->setEnabled(true);
    m_page->show();
    layout->addWidget(m_page.get());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PaintOptionsDlg::accept()
{
    m_page->OnOK();
    QDialog::accept();
}

void PaintOptionsDlg::reject()
{
    // Escape and the window's close button also end up here, so they restore the settings just as
    // Cancel does.
    m_opening.WriteAll();
    QDialog::reject();
}

int RunPaintOptionsDialog(int viewTool)
{
    std::unique_ptr<SettingsToolPage> page = NewPage(ToolPageForViewTool(viewTool));
    if (!page)
        return 0;
    PaintOptionsDlg dialog(std::move(page), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
