#include "app/shell/MainFrame.h"

#include <algorithm>

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/open/command_line_files.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/ZentroApp.h"
#include "app/shell/hand_over.h"
#include "app/shell/qt_notify_area.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/command_images.h"
#include "dialogs/ByColorDlgView.h"
#include "dialogs/ColorAlphaDlgView.h"
#include "dialogs/CurveDlgView.h"
#include "dialogs/HistogramDlgView.h"
#include "dialogs/LevelDlgView.h"
#include "dialogs/PaintOptionsDlg.h"
#include "dialogs/PosterizeDlgView.h"
#include "dialogs/ThresholdDlgView.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/paths/path_operations.h"
#include "palettes/PalettePanes.h"
#include "palettes/QPaint.h"
#include "palettes/TrayDlg.h"
#include "platform/large_blocks.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/toolbars.h"
#include "tooloptions/MyToolDockBar.h"
#include "tools/tool_options.h"
#include "view/ColorDialogMakers.h"
#include "view/PaintOptionsDialog.h"
#include "view/ToolOptionsPane.h"
#include "view/ToolPageValues.h"
#include "view/ViewMenuBuilder.h"

namespace {

constexpr UINT IDS_APP_TITLE = 57344;

// The histogram tool's dialog lives beside the frame until the frame goes.
HistogramToolDialog* MakeHistogramDialog(HistogramToolState* state)
{
    return CreateHistogramDlg(state, dynamic_cast<QWidget*>(g_hMainFrame));
}

LevelsToolDialog* MakeLevelsDialog(LevelsState* state)
{
    return CreateLevelDlg(state, dynamic_cast<QWidget*>(g_hMainFrame));
}

CurvesToolDialog* MakeCurvesDialog(CurvesState* state)
{
    return CreateCurveDlg(state, dynamic_cast<QWidget*>(g_hMainFrame));
}

ThresholdToolDialog* MakeThresholdDialog(ThresholdState* state)
{
    return CreateThresholdDlg(state, dynamic_cast<QWidget*>(g_hMainFrame));
}

PosterizeToolDialog* MakePosterizeDialog(PosterizeState* state)
{
    return CreatePosterizeDlg(state, dynamic_cast<QWidget*>(g_hMainFrame));
}

HWND MakeColorAlphaDialog(CImageObjectView* view)
{
    return CreateColorAlphaDlg(view, dynamic_cast<QWidget*>(g_hMainFrame));
}

HWND MakeByColorDialog(CImageObjectView* view)
{
    return CreateByColorDlg(view, dynamic_cast<QWidget*>(g_hMainFrame));
}

struct PalettePaneLayout {
    const char* caption;
    UINT controlId;
    int width;
    int height;
};

// The heights of grouped panes follow the palettes they hold (CSplitePane::IdealSize).
const PalettePaneLayout kGroupPanes[] = {
    {"Paint/Brush/Swatches", 10913, 130, 0},
    {"Navigator/Info", 10914, 130, 0},
    {"Layers/Channels/Paths", 10915, 220, 0},
    {"History/Tray", 10916, 220, 0},
};
constexpr int kEmptyPaneHeight = 24;

const PalettePaneLayout kSeparatePanes[] = {
    {"Paint", 10933, 130, 200},    {"Brush & Mask", 10934, 130, 200},
    {"Swatches", 10935, 130, 200}, {"Navigator", 10936, 130, 200},
    {"Info", 10937, 130, 200},     {"Layers", 10938, 220, 200},
    {"Channels", 10939, 220, 200}, {"Paths", 10940, 220, 200},
    {"History", 10941, 220, 200},  {"Tray", 10942, 220, 200},
};

QString ResText(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

}  // namespace

CMainFrame::CMainFrame(CZentroApp* app, const CMultiDocTemplate* docTemplate)
    : m_app(app), m_docTemplate(docTemplate), m_actions([this, app] {
          // A tool command may have changed a group's choice.
          UpdateToolGroupButtons();
          if (app) {
              // The command is over: Quick Paint hears of what painting goes into now, never
              // of what the command's own steps made the target for a moment.
              if (CImageDoc* doc = app->ActiveImageDocument())
                  doc->TellQuickPaintOfEditTarget();
              app->RequestIdle();
          }
      }),
      m_nAppLook(static_cast<UINT>(GetWorkspaceInt("ApplicationLook", ID_VIEW_APPLOOK_BLACK))),
      m_trayIcon(QtNotifyArea(this))
{
    setObjectName(ResText(IDS_APP_TITLE));
    // The retouch tools start in the modes chosen last.
    g_toolPageValues.bssMode = GetProfileInt("bss", "type", 0);
    g_toolPageValues.dbMode = GetProfileInt("db", "type", 0);
}

CMainFrame::~CMainFrame()
{
    // The image windows go with the Qt base, after this object's members.
    for (QMdiArea* group : m_tabGroups)
        disconnect(group, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    DestroyDarkroomPanel();
    if (g_hMainFrame == this) {
        g_hMainFrame = nullptr;
        SetViewMenuBuilder(nullptr);
        SetToolOptionsPaneShower(nullptr);
        SetDocumentPaletteShower(nullptr);
        SetTrayShell({});
        ReplaceTextPath(nullptr);
    }
    delete g_pHistogramDlg;
    g_histogramDialogMaker = nullptr;
    g_levelsDialogMaker = nullptr;
    g_curvesDialogMaker = nullptr;
    g_thresholdDialogMaker = nullptr;
    g_posterizeDialogMaker = nullptr;
    g_colorAlphaDialogMaker = nullptr;
    g_byColorDialogMaker = nullptr;
    g_paintOptionsDialog = nullptr;
}

void CMainFrame::ReadFrameSettings()
{
    g_bMaximizeChildren = GetProfileInt("Frame", "MDI", 1);
    const std::string section = DefaultSection();
    const char* defaults = section.c_str();
    g_bEditorStatus = GetProfileInt(defaults, "editor status", 1);
    m_bImageToolbar = GetProfileInt(defaults, "image buttons", 1);
    m_bEditorToolbar = GetProfileInt(defaults, "shortcuts", 0);
    g_bGroupMode = GetProfileInt(defaults, "group", 1);
    g_foregroundColor = static_cast<COLORREF>(GetProfileInt(defaults, "foreground color", 0x808080));
    g_backgroundColor = static_cast<COLORREF>(GetProfileInt(defaults, "background color", 0xFFFFFF));
}

int CMainFrame::OnCreate()
{
    g_hMainFrame = this;
    g_bClosing = FALSE;
    g_histogramDialogMaker = MakeHistogramDialog;
    g_levelsDialogMaker = MakeLevelsDialog;
    g_curvesDialogMaker = MakeCurvesDialog;
    g_thresholdDialogMaker = MakeThresholdDialog;
    g_posterizeDialogMaker = MakePosterizeDialog;
    g_colorAlphaDialogMaker = MakeColorAlphaDialog;
    g_byColorDialogMaker = MakeByColorDialog;
    g_paintOptionsDialog = RunPaintOptionsDialog;
    quick_paint_options = 1;
    OnApplicationLook(m_nAppLook);
    ReadFrameSettings();

    m_groupSplitter = new QSplitter(this);
    m_groupSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_groupSplitter);
    m_mdiArea = CreateTabGroup();
    m_groupSplitter->addWidget(m_mdiArea);
    m_tabGroups = {m_mdiArea};
    FollowFocusAcrossTabGroups();

    const std::vector<MenuItem>& menus = LoadMenuResource(IDR_IMAGE_TYPE);
    if (menus.empty())
        return -1;
    m_actions.FillMenuBar(menuBar(), menus);
    // The image views' context menu holds the same popups.
    SetViewMenuBuilder(
        [this](const MenuItem& popup, QWidget* parent) { return m_actions.BuildMenu(popup, parent); });

    CreateTrayIcon();
    m_bShown = TRUE;
    m_bExitRequested = FALSE;
    m_bStartedInTray = g_bStartInTray;

    CreateEditorToolbar();
    CreateImageToolbar();
    CreateToolOptionsPane();
    CreatePalettePanes();
    CreateDarkroomPanel();
    InstallDocumentPaletteShower();
    ApplyDocumentTabs(FALSE);
    RegisterOpenCommands();
    RegisterCloseCommands();
    RegisterTrayCommands();
    RegisterPaneCommands();
    RegisterLookCommands();
    RegisterTabGroupCommands();
    RegisterFrameAppCommands();
    RegisterPaintColorCommands();
    return 0;
}

int CMainFrame::CreateEditorToolbar()
{
    m_wndEditorToolbar = new QToolBar(ResText(IDS_EDITOR_TOOLBAR_TITLE), this);
    m_wndEditorToolbar->setObjectName(QString::number(IDW_EDITOR_TOOLBAR));
    m_wndEditorToolbar->setIconSize(QSize(16, 16));
    m_wndEditorToolbar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_actions.FillToolbar(m_wndEditorToolbar, EditorToolbarButtons());
    addToolBar(Qt::TopToolBarArea, m_wndEditorToolbar);
    m_wndEditorToolbar->setVisible(m_bEditorToolbar);
    return 0;
}

int CMainFrame::CreateImageToolbar()
{
    m_wndImageToolbar = new QToolBar(ResText(IDS_IMAGE_TOOLBAR_TITLE), this);
    m_wndImageToolbar->setObjectName(QString::number(IDW_IMAGE_TOOLBAR));
    m_wndImageToolbar->setIconSize(QSize(16, 16));
    m_toolGroupButtons = m_actions.FillToolbar(m_wndImageToolbar, ImageToolbarButtons());
    UpdateToolGroupButtons();
    addToolBar(Qt::TopToolBarArea, m_wndImageToolbar);
    // Hidden until the first image view asks for it.
    m_wndImageToolbar->hide();
    return 0;
}

void CMainFrame::CreateToolOptionsPane()
{
    auto* pane = new CMyToolDockBar(QStringLiteral("Tool Options"), this);
    pane->setObjectName(QString::number(IDW_TOOL_OPTIONS_PANE));
    pane->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    if (pane->OnCreate() != 0) {
        delete pane;
        return;
    }
    m_wndToolOptions = pane;
    // The palette column keeps the frame's whole height: the bar docks beside it, so showing
    // or hiding the bar takes no room from the palettes' lists.
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(Qt::TopDockWidgetArea, m_wndToolOptions);
    SetToolOptionsPaneShower([this](BOOL show) {
        if (m_wndToolOptions)
            m_wndToolOptions->setVisible(show);
    });
}

void CMainFrame::CreatePalettePanes()
{
    const PalettePaneLayout* layouts = g_bGroupMode ? kGroupPanes : kSeparatePanes;
    const int count = g_bGroupMode ? 4 : 10;
    QList<QDockWidget*> panes;
    QList<int> widths;
    QList<int> heights;
    for (int slot = 0; slot < count; ++slot) {
        const PalettePaneLayout& layout = layouts[slot];
        auto* pane = new QDockWidget(QString::fromUtf8(layout.caption), this);
        pane->setObjectName(QString::number(layout.controlId));
        // Palette panes have no close button.
        pane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        auto* host = new CSplitePane(slot + 1, g_bGroupMode != FALSE);
        pane->setWidget(host);
        addDockWidget(Qt::RightDockWidgetArea, pane);
        m_pPalettePanes[static_cast<size_t>(slot)] = pane;
        panes.append(pane);
        // Panes open at sizes that show their palettes whole; grouped panes share the height
        // by what they hold, and one of palettes this program lacks keeps only its caption.
        const QSize ideal = host->IdealSize();
        widths.append(std::max(layout.width, ideal.width()));
        heights.append(g_bGroupMode ? std::max(ideal.height(), kEmptyPaneHeight) : layout.height);
    }
    // The tabs of stacked panes run down the frame's right edge, where the stack's height
    // holds every pane's whole name; tabs across the narrow column cut them short.
    setTabPosition(Qt::RightDockWidgetArea, QTabWidget::East);
    // Separate panes share one stack of tabs at the right edge; grouped panes stand one
    // above the other.
    if (g_bGroupMode)
        resizeDocks(panes, heights, Qt::Vertical);
    else
        for (int slot = 1; slot < count; ++slot)
            tabifyDockWidget(panes[0], panes[slot]);
    // The panes of the edge share its width: the widest palette sets it.
    widths.fill(*std::max_element(widths.begin(), widths.end()));
    resizeDocks(panes, widths, Qt::Horizontal);
    // A tab brought to the front of its stack takes the room its palettes need, once laid out.
    connect(this, &QMainWindow::tabifiedDockWidgetActivated, this, [this](QDockWidget* pane) {
        QMetaObject::invokeMethod(
            this, [this, front = QPointer(pane)] { GivePaneItsRoom(front); }, Qt::QueuedConnection);
    });
}

QToolButton* CMainFrame::ToolGroupButtonAt(int position) const
{
    auto it = m_toolGroupButtons.find(position);
    return it == m_toolGroupButtons.end() ? nullptr : it->second;
}

void CMainFrame::UpdateToolGroupButtons()
{
    for (const ToolGroupButton& group : ToolGroupButtons()) {
        QToolButton* button = ToolGroupButtonAt(group.position);
        if (!button)
            continue;
        const int choice = GetProfileInt(group.section, group.key, group.defaultChoice);
        button->defaultAction()->setIcon(CommandImage(ToolGroupImage(group, choice)));
    }
    if (m_wndImageToolbar)
        m_wndImageToolbar->update();
}

void CMainFrame::ShowImageToolbar()
{
    if (m_bImageToolbar && m_wndImageToolbar)
        m_wndImageToolbar->show();
}

void CMainFrame::UpdateCommandStates()
{
    m_actions.UpdateAll();
}

void CMainFrame::FlashUntilActive()
{
    // The desktop keeps the attention mark until the window is activated.
    if (!isActiveWindow())
        QApplication::alert(this, 0);
}

std::vector<CDockChildWnd*> CMainFrame::ImageWindows() const
{
    std::vector<CDockChildWnd*> windows;
    for (const QMdiArea* group : m_tabGroups)
        for (QMdiSubWindow* window : group->subWindowList())
            if (auto* child = dynamic_cast<CDockChildWnd*>(window))
                windows.push_back(child);
    return windows;
}

CDockChildWnd* CMainFrame::MDIGetActive() const
{
    const QMdiArea* group = ActiveTabGroup();
    return group ? dynamic_cast<CDockChildWnd*>(group->activeSubWindow()) : nullptr;
}

void CMainFrame::ShowStatusText(const std::string& text)
{
    if (CDockChildWnd* child = MDIGetActive())
        child->SetStatusPaneText(0, QString::fromStdString(text));
}

CStatusProgressControl* CMainFrame::ActiveWorkProgressBar() const
{
    CDockChildWnd* child = MDIGetActive();
    return child ? child->WorkProgressBar() : nullptr;
}

CDockChildWnd* CMainFrame::OpenDocumentWindow(std::unique_ptr<CDocument> document)
{
    if (!document || !m_docTemplate || !m_mdiArea)
        return nullptr;
    CDocument* doc = document.get();
    CView* view = m_docTemplate->CreateView(doc);
    auto* child = new CDockChildWnd(std::move(document), view);
    // Once the window and its document are gone, their memory goes back to the system.
    connect(child, &QObject::destroyed, this, [] { ReturnFreeMemoryToSystem(); });
    QMdiArea* group = ActiveTabGroup();
    group->addSubWindow(child);
    // Until the frame shows document tabs, each window keeps its own close button and
    // system menu: without them an image could not be closed at all.
    child->UseDocumentTabs(group->viewMode() == QMdiArea::TabbedView);
    child->ActivateFrame();
    view->OnInitialUpdate();
    ShowImageToolbar();
    if (m_app)
        m_app->RequestIdle();
    return child;
}

void CMainFrame::AddCommandPane(QWidget* pane, CommandTarget* commands)
{
    m_lstCommandPanes.push_back({pane, commands});
}

void CMainFrame::RemoveCommandPane(CommandTarget* commands)
{
    auto it = std::find_if(m_lstCommandPanes.begin(), m_lstCommandPanes.end(),
                           [commands](const CommandPane& p) { return p.commands == commands; });
    if (it != m_lstCommandPanes.end())
        m_lstCommandPanes.erase(it);
}

CommandChain CMainFrame::CommandChainWithoutApp()
{
    CommandChain chain;
    for (const CommandPane& pane : m_lstCommandPanes)
        if (pane.widget && pane.widget->isVisible())
            chain.panes.push_back(pane.commands);
    if (CDockChildWnd* child = MDIGetActive()) {
        chain.view = child->GetActiveView();
        chain.document = child->GetActiveDocument();
        chain.childFrame = child;
    }
    chain.mainFrame = this;
    return chain;
}

void CMainFrame::OnCopyData(const COPYDATASTRUCT* data)
{
    m_lastCommandLine = CommandLineFromCopyData(data);
    OpenCommandLineFiles(this, data);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ResetMemberMessage())
        return OnResetMember(static_cast<UINT>(wParam));
    switch (message) {
    case WM_COPYDATA:
        OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 0;
    case WM_TRAY_NOTIFY:
        return m_trayIcon.OnIconMessage(wParam, lParam);
    case WM_COMMAND:
        return TheCommandRouter().Execute(static_cast<UINT>(wParam & 0xFFFF)) ? 1 : 0;
    case WM_ENABLE_CHILDREN:
        // While the view picks a point for another dialog, the panels hold still.
        SendMessage(&m_wndDarkroom, message, wParam, lParam);
        if (HWND layers = FindDocumentPalette(DocumentPalette::Layers, false))
            SendMessage(layers, message, wParam, lParam);
        return 0;
    case WM_FOREGROUND_CHANGED:
    case WM_BACKGROUND_CHANGED:
        // The quick paint palette takes the colour and tells everyone who shows it; without
        // it an open effect dialog still hears of the change.
        if (g_pQuickPaintPalette)
            g_pQuickPaintPalette->SetColor(static_cast<COLORREF>(wParam), TRUE,
                                           message == WM_FOREGROUND_CHANGED, TRUE);
        else if (g_openEffectDialog)
            SendMessage(g_openEffectDialog, message, wParam, lParam);
        return 1;
    default:
        return 0;
    }
}

