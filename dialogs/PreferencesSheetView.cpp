/*
 * Builds the tabbed preferences window, with one PreferencePageView for each page of the sheet and
 * its rows created under the ids used by the data exchange. The first page is filled at once, the
 * others when their tab is first selected. Changing the tab or pressing OK reads controls into
 * page members, and a refused value puts the refusing page back in front. The members are applied,
 * and the dialog closed, only after every shown page has agreed.
 */
#include "dialogs/PreferencesSheetView.h"

#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/ColorSwatchButton.h"
#include "dialogs/PreferencePageView.h"
#include "dialogs/modal_script.h"
#include "dialogs/modal_view.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/canvas_strings.h"
#include "res/preference_pages.h"

namespace {

// Shared by the grid unit and the ruler unit lists. The exchange knows an entry only by its
// position, so inches is 1 in both, and reordering would change what an index means.
const std::vector<std::string> kUnits = {"pixels", "inches", "cm"};

} // namespace

// The sheet is held by reference and the button handlers keep references to its pages, so it must
// outlive this dialog.
PreferencesSheetView::PreferencesSheetView(CPreferencesSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet)
{
    setWindowTitle(QString::fromStdString(LoadResString(IDS_PREFERENCES_TITLE)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    const auto pages = m_sheet.Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        m_views[i] = new PreferencePageView(m_tabs);
        m_tabs->addTab(m_views[i], QString::fromUtf8(pages[i]->Title()));
    }
    // The numbers follow the order of Pages(): a view filled with another page's rows would not
    // have the ids its page asks for.
    BuildGeneralPage(*m_views[0]);
    BuildImageEditorPage(*m_views[1]);
    BuildGridPage(*m_views[2]);
    BuildCommentPage(*m_views[3]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    ShowPage(0);
    // Connected last, because adding the first tab already emits currentChanged, and
    // OnCurrentChanged would then read controls that were not yet built or filled.
    connect(m_tabs, &QTabWidget::currentChanged, this, &PreferencesSheetView::OnCurrentChanged);
}

void PreferencesSheetView::BuildGeneralPage(PreferencePageView& view)
{
    CShowOptions& page = m_sheet.m_general;
    view.AddCheck(IDC_ONE_INSTANCE, "Allow only one Velmora &running");
    view.AddCheck(IDC_LOAD_AT_SESSION_START, "&Load at login");
    view.AddCheck(IDC_DESKTOP_ICON, "Create Icon on &Desktop");
    view.AddCheck(IDC_START_MENU_ICON, "Create Icon in Application &Menu");
    view.AddCheck(IDC_CLEAR_HISTORY, "Clear all &history when exit");
    view.AddCheck(IDC_AUTO_SAVE, "Auto Save in every:");
    view.AddSpinEdit(IDC_AUTO_SAVE_MINUTES, IDC_AUTO_SAVE_SPIN, "minutes", 0, kMaxAutoSaveMinutes, 1, 0);
    view.AddEdit(IDC_FILE_PATTERNS, "Filters:")->setMaxLength(kMaxFilePatternsLength);
    connect(view.AddButton(IDC_RESET_FILE_PATTERNS, "Reset"), &QPushButton::clicked, this,
            [&page, &view] { page.OnResetFilePatterns(view); });
    // The rows from here on are hidden but still registered, so the page's exchange finds a
    // control for each id.
    view.AddCheck(IDC_START_PARTIAL, "When starting, do partial &expanding in folder window", true);
    view.AddCheck(IDC_START_IN_FOLDER, "When starting, &always open the following folder first", true);
    view.AddEdit(IDC_START_FOLDER, "", true);
    QPushButton* browse = view.AddButton(IDC_BROWSE_START_FOLDER, "...");
    // AddButton has no hidden option and has already put the button into the form, so it is hidden
    // by hand.
    browse->hide();
    connect(browse, &QPushButton::clicked, this,
            [this, &page, &view] { page.OnBrowseStartFolder(view, m_sheet.GetParent()); });
    view.AddCheck(IDC_RELOAD_FILES, "Rel&oad files on startup", true);
    view.AddCheck(IDC_SINGLE_EXPAND, "When selecting an item in Folder Window, do single e&xpanding", true);
    view.AddCheck(IDC_AUTO_RELOAD, "A&utomatic reload of externally modified files", true);
    view.AddCheck(IDC_NOTIFY_CHANGE, "Notif&y file changes", true);
    view.AddCheck(IDC_LAST_PROJECT, "Reload last pro&ject on startup", true);
    view.AddCheck(IDC_NO_SPLASH, "&No splash screen", true);
}

void PreferencesSheetView::BuildImageEditorPage(PreferencePageView& view)
{
    CImageOptionPage& page = m_sheet.m_imageEditor;
    view.AddList(IDC_INTERPOLATION, "Image interpolation:",
                 {LoadResString(IDS_INTERPOLATION_NEAREST), LoadResString(IDS_INTERPOLATION_BILINEAR),
                  LoadResString(IDS_INTERPOLATION_BICUBIC), LoadResString(IDS_INTERPOLATION_LANCZOS3)});
    view.AddList(IDC_DISPLAY_MODE, "Display mode:",
                 {LoadResString(IDS_DISPLAY_ACTUAL_PIXELS), LoadResString(IDS_DISPLAY_FIT_TO_WINDOW)});
    ConnectColorButton(view, IDC_WORKSPACE_COLOR, "Background color:", page.m_crWorkspace);
    ConnectColorButton(view, IDC_CHECKER_COLOR1, "Transparency grid colors:", page.m_crChecker1);
    ConnectColorButton(view, IDC_CHECKER_COLOR2, "", page.m_crChecker2);
    view.AddRadios(IDC_UNDO_UNLIMITED, {"Unlimited Undo", "Undo level:"});
    view.AddEdit(IDC_UNDO_LEVEL, "");
    view.AddRadios(IDC_NO_DITHERING, {"&No dithering", "&Dithering"}, true);
    view.AddList(IDC_PALETTE_TYPE, "&Palette:",
                 {LoadResString(IDS_PALETTE_WINDOWS), LoadResString(IDS_PALETTE_WEB_SAFE),
                  LoadResString(IDS_PALETTE_ADAPTIVE)},
                 true);
    connect(view.AddButton(IDC_IMAGE_DEFAULTS, "Default"), &QPushButton::clicked, this, [&page, &view] {
        page.OnDefault(view);
        // The exchange interface has no call for colours, so the swatches are repainted from the
        // page's members after OnDefault. The cast relies on these three ids having been added by
        // ConnectColorButton above.
        for (int id : {IDC_WORKSPACE_COLOR, IDC_CHECKER_COLOR1, IDC_CHECKER_COLOR2})
            static_cast<ColorSwatchButton*>(view.Item(id))->SetColor(*page.ColorOfButton(id));
    });
}

// The handler keeps a reference to the caller's variable, not to a copy, so `color` must be a
// member that lives as long as the dialog. An accepted colour goes straight into that member
// without passing through the data exchange; the page's OnOK is still needed to make it the
// program's value.
void PreferencesSheetView::ConnectColorButton(PreferencePageView& view, int id, const char* label,
                                              COLORREF& color, int labelId)
{
    ColorSwatchButton* button = view.AddColorButton(id, label, color, labelId);
    connect(button, &QPushButton::clicked, this, [this, button, &color] {
        if (ChooseColor(&color, this))
            button->SetColor(color);
    });
}

bool PreferencesSheetView::ChooseColor(COLORREF* color, QWidget* parent)
{
    QColorDialog dialog(QColor(GetRValue(*color), GetGValue(*color), GetBValue(*color)), parent);
    int answer;
    // A script that is set gives the answer in place of exec(), so no window opens.
    if (const auto& script = ModalScript<QColorDialog>::Current())
        answer = script(dialog);
    else
        answer = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    // Any answer but IDOK leaves *color as it was, and the caller then leaves its swatch alone.
    if (answer != IDOK)
        return false;
    const QColor chosen = dialog.currentColor();
    *color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

void PreferencesSheetView::BuildGridPage(PreferencePageView& view)
{
    CImageOptionPage2& page = m_sheet.m_grid;
    view.AddCheck(IDC_SHOW_GRID, "Show Grid");
    QComboBox* style =
        view.AddList(IDC_GRID_STYLE, "Style:", {LoadResString(IDS_GRID_LINES), LoadResString(IDS_GRID_DOTS)});
    view.AddSpinEdit(IDC_GRID_SIZE, IDC_GRID_SIZE_SPIN, "Gridline:", 0.1, 20.0, 0.1, 2);
    view.AddList(IDC_GRID_UNIT, "", kUnits);
    ConnectColorButton(view, IDC_GRID_COLOR, "Color:", page.m_crGridColor, IDC_GRID_COLOR_LABEL);
    view.AddList(IDC_RULER_UNIT, "Units:", kUnits);
    view.AddCheck(IDC_SHOW_RULERS, "Show Rulers");
    view.AddCheck(IDC_SHOW_GUIDES, "Show Guides");
    view.AddCheck(IDC_SNAP_TO_GUIDES, "Snap to Guides");
    // Enables the colour button and its label together, depending on whether the chosen grid style
    // uses a colour.
    const auto followStyle = [&view](int index) {
        const bool usable = CImageOptionPage2::GridColorUsable(index);
        view.Item(IDC_GRID_COLOR)->setEnabled(usable);
        view.Item(IDC_GRID_COLOR_LABEL)->setEnabled(usable);
    };
    connect(style, &QComboBox::currentIndexChanged, this, followStyle);
    // Run once by hand with the page's present style, because SetListIndex blocks the list's
    // signals when the page is filled.
    followStyle(page.m_nGridStyle);
}

void PreferencesSheetView::BuildCommentPage(PreferencePageView& view)
{
    view.AddMultiLineEdit(IDC_DEFAULT_COMMENT, "Enter default comment for new image:");
}

// Makes the page current and fills its controls only on the first visit. OnInitDialog sets the
// shown flag, so coming back to a tab does not overwrite what the user has entered there.
void PreferencesSheetView::ShowPage(int index)
{
    m_current = index;
    CPreferencePage* page = m_sheet.Pages()[index];
    if (!page->WasShown())
        page->OnInitDialog(*m_views[index]);
}

// Qt has already switched the tab when this runs, while m_current still names the page being left.
// That page's values are read first, and only success moves m_current on.
void PreferencesSheetView::OnCurrentChanged(int index)
{
    // A page keeps the focus until it takes its values.
    if (!m_sheet.Pages()[m_current]->UpdateData(*m_views[m_current])) {
        // Going back would otherwise emit currentChanged and enter this method again.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    ShowPage(index);
}

// Reads and checks all shown pages before any is applied, so a refusal cannot leave half the
// preferences changed. If pages 0 and 2 were shown and page 2 refuses, its tab comes to the front,
// the dialog stays open and page 0 is not applied either. Pages never shown are skipped, since
// their controls were never filled.
void PreferencesSheetView::accept()
{
    const auto pages = m_sheet.Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->WasShown() && !pages[i]->UpdateData(*m_views[i])) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(static_cast<int>(i));
            // Set by hand because the blocked signal would have done it through ShowPage.
            m_current = static_cast<int>(i);
            return;
        }
    }
    m_sheet.ApplyShownPages();
    QDialog::accept();
}

int CPreferencesSheet::DoModal()
{
    // The cast gives null when the sheet has no parent or its parent is not a widget.
    return RunModalView<PreferencesSheetView>(*this, dynamic_cast<QWidget*>(GetParent()));
}

void PreferencesSheetView::keyPressEvent(QKeyEvent* event)
{
    // The topic comes from the visible tab. F1 on a page with topic 0, or with a modifier held,
    // goes on to QDialog like other keys.
    const int topic = m_sheet.Pages()[static_cast<size_t>(m_tabs->currentIndex())]->HelpTopic();
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && topic != 0) {
        ShowHelpTopic(topic);
        return;
    }
    QDialog::keyPressEvent(event);
}
