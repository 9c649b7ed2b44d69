/*
 * Runs a tabbed colour chooser on a copy of the caller's colour. SelectColorDialog keeps the
 * working colour and a name as locals and passes their addresses to the sheet, which builds its
 * three pages on the same two pointers. Bringing up a tab calls OnSetActive on its page. After
 * IDOK the working colour is copied out, while the name is dropped.
 */
#include "dialogs/SelectColorDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/ColorGridPageView.h"
#include "dialogs/ColorPickerDlgView.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/color_chooser_strings.h"

SelectColorSheet::SelectColorSheet(COLORREF* workingColor, std::string* name, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(LoadResString(IDS_SELECT_COLOR)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_custom = new ColorPickerDlgView(workingColor, name, m_tabs);
    m_webSafe = ColorGridPageView::WebSafe(workingColor, name, m_tabs);
    m_named = ColorGridPageView::Named(workingColor, name, m_tabs);
    m_tabs->addTab(m_custom, tr("Custom Color"));
    m_tabs->addTab(m_webSafe, tr("Web Safe Colors"));
    m_tabs->addTab(m_named, tr("Named Web Colors"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 0 is the custom page because it is added first; keep the addTab order in step with
        // this test.
        if (index == 0)
            m_custom->OnSetActive();
        else if (auto* page = dynamic_cast<ColorGridPageView*>(m_tabs->widget(index)))
            page->OnSetActive();
    });
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The first addTab made page 0 current before the signal was connected, so that page has to be
    // activated here.
    m_custom->OnSetActive();
}

int SelectColorDialog(COLORREF* color, QWidget* parent)
{
    COLORREF working = *color;
    std::string name;
    SelectColorSheet sheet(&working, &name, parent ? parent : QApplication::activeWindow());
    int answer;
    if (const auto& script = ModalScript<SelectColorSheet>::Current())
        answer = script(sheet);
    else
        answer = sheet.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    if (answer != IDOK)
        return 0;
    *color = working;
    return 1;
}
