/*
 * Brings the program up, takes in later starts, does the work of an idle pass and takes everything
 * down again. InitInstance first settles whether this process goes on at all: it parses the
 * command line and may pass it to a running instance. Then come the program state, the brush,
 * gradient and pattern tables, the main frame, and the hooks through which other layers reach the
 * frame and its dialogs. Files named at start and those handed over later both reach the frame as
 * WM_COPYDATA. ExitInstance undoes this, guarded by m_running.
 */
#include "app/shell/ZentroApp.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QDockWidget>
#include <QInputDevice>
#include <QSettings>

#include "app/shell/DockChildWnd.h"
#include "app/shell/StartupSplash.h"
#include "app/shell/MainFrame.h"
#include "base/state/frame_globals.h"
#include "app/shell/hand_over.h"
#include "app/shell/idle_driver.h"
#include "app/shell/busy_work.h"
#include "app/shell/qt_platform.h"
#include "app/commands/command_dialogs.h"
#include "app/shell/restart.h"
#include "app/commands/desktop_clipboard.h"
#include "app/files/AssocDlgView.h"
#include "controls/mnemonic_labels.h"
#include "dialogs/SaveImageAsDialog.h"
#include "dialogs/CurveBendDlgView.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/OptimizeDlgView.h"
#include "document/OptimizeDlg.h"
#include "formats/BuiltInImageFormats.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/LayerStyleDialogs.h"
#include "dialogs/DistortionDlgs.h"
#include "dialogs/FilterDialogs.h"
#include "dialogs/FramingDialogs.h"
#include "dialogs/PhotoEffectDialogs.h"
#include "dialogs/WaveletDlg.h"
#include "effects/effect_level_registration.h"
#include "base/files/Associations.h"
#include "base/files/Log.h"
#include "base/settings/app_settings.h"
#include "pixel/pixel_funcs.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "app/shell/single_instance.h"
#include "app/recent/RecentFileList.h"
#include "app/recent/recent_file_menu.h"
#include "document/DocumentPalettes.h"
#include "image/TransparencyTile.h"
#include "palettes/preview_checks.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "platform/crt_random.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "tools/brush_table.h"
#include "tools/draw_curve.h"
#include "tools/gradients.h"
#include "tools/patterns.h"
#include "tools/tool_option_records.h"
#include "tools/tool_registry.h"
#include "view/ViewToolId.h"

namespace {

// Not owned. InitInstance sets it and ExitInstance clears it.
CZentroApp* g_theApp = nullptr;

// "-name", or "/name" that is no path: on Linux a leading '/' also starts every full path.
bool IsSwitch(const std::string& arg)
{
    // A lone "-" or "/" has no name after it and counts as a file name.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
        return false;
    if (arg[0] == '-')
        return true;
    // "/Embedding" is a switch as long as no file of that name exists; "/home/a.png" has a second
    // slash and "/tmp" exists, so both are paths. The error code keeps a failing lookup from
    // throwing.
    std::error_code error;
    return arg.find('/', 1) == std::string::npos && !std::filesystem::exists(arg, error);
}

bool SwitchIs(const std::string& arg, const char* name)
{
    // Drops the leading '-' or '/', so the argument must not be empty; IsSwitch has made sure of
    // that. The whole name is compared: "-embedding" matches "Embedding", "-Embedding2" does not.
    return QString::fromStdString(arg.substr(1)).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Seeds the random numbers at start-up. The cast keeps the low 32 bits, so the value wraps after
// about 49.7 days, which does no harm to a seed.
unsigned int MillisecondsSinceBoot()
{
    using namespace std::chrono;
    return static_cast<unsigned int>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine parsed;
    // Starts at 1 because args[0] is the program. From "prog -Automation a.png b.png" come
    // automation and the file name "a.png"; "b.png" is passed over here but stays in the text
    // JoinCommandLine builds.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsSwitch(arg)) {
            parsed.embedding = parsed.embedding || SwitchIs(arg, "Embedding");
            parsed.automation = parsed.automation || SwitchIs(arg, "Automation");
        } else if (parsed.fileName.empty()) {
            parsed.fileName = arg;
        }
    }
    return parsed;
}

std::string JoinCommandLine(const std::vector<std::string>& args)
{
    // Each argument is one name already, so every file name goes in quotes: the text keeps
    // the names apart however many there are and whatever they hold.
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!line.empty())
            line += ' ';
        // The program path is quoted only if it is empty or holds a blank, tab or quote. Later
        // arguments are quoted unless they are switches: /opt/prog, -x and a.png become /opt/prog
        // -x "a.png".
        const bool quote = i == 0 ? arg.empty() || arg.find_first_of(" \t\"") != std::string::npos
                                  : !IsSwitch(arg);
        line += quote ? QuotedName(arg) : arg;
    }
    return line;
}

namespace {

// The arguments with every file name (each one that is no switch) made absolute.
std::vector<std::string> WithAbsoluteFileNames(std::vector<std::string> args)
{
    // Works on its own copy, so the caller's arguments keep their relative names. A name that
    // cannot be resolved stays as it was given.
    for (size_t i = 1; i < args.size(); ++i)
        if (!IsSwitch(args[i])) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(args[i], error);
            if (!error)
                args[i] = absolute.string();
        }
    return args;
}

} // namespace

CZentroApp* AfxGetApp()
{
    // Set early in InitInstance, before the main frame is made, so a caller during start-up can
    // get an application whose GetMainFrame() is still null.
    return g_theApp;
}

BOOL ProbeTablet()
{
    for (const QInputDevice* device : QInputDevice::devices()) {
        switch (device->type()) {
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return TRUE;
        default:
            break;
        }
    }
    return FALSE;
}

CZentroApp::CZentroApp()
{
    RegisterAppCommands();
}

CZentroApp::~CZentroApp()
{
    // Covers a program that ends without calling ExitInstance itself; after an explicit call
    // m_running is false and nothing runs twice.
    if (m_running)
        ExitInstance();
}

void CZentroApp::UseDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate)
{
    // Has to come before InitInstance, which makes the default template only if this is empty and
    // gives the main frame a bare pointer to it. A swap after that would destroy the object behind
    // that pointer.
    m_pDocTemplate = std::move(docTemplate);
}

BOOL CZentroApp::InitInstance(const std::vector<std::string>& args)
{
    // Before any document is made, the formats register with the image and the engine's levels
    // above the document with it.
    RegisterBuiltInImageFormats();
    RegisterEffectLevel();
    // A restarted program reads nothing before the one that started it has ended.
    WaitForRestartingProgram();
    const ParsedCommandLine parsed = ParseCommandLine(args);
    // Leaves before m_running is set, so ExitInstance has nothing to undo for such a start.
    if (parsed.embedding || parsed.automation)
        return TRUE;
    m_commandLine = JoinCommandLine(args);
    g_theApp = this;

    SetRegistryKey("Corvanti");
    SetProfileName(ProgramProfileName().c_str());
    // Where our settings were moved, the toolkit's own (the file dialogs' last places) go too.
    if (const char* home = std::getenv("VELMORA_CONFIG_HOME"); home && *home)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(home));

    g_bStartInTray = m_commandLine.find("/StartupTrayIcon") != std::string::npos ? 1 : 0;
    // Only a command line that names a file is handed over; otherwise a running instance
    // is just brought to the front.
    // The running one has a folder of its own, and a document keeps the name it was opened
    // under to save it again, so every relative name goes over made absolute.
    const std::string handOverText =
        parsed.fileName.empty() ? std::string() : JoinCommandLine(WithAbsoluteFileNames(args));

    // Comes before the program state and the tables are made, so a start that is handed over can
    // simply return. With "a.png" given in /home/u, the running instance receives "/home/u/a.png".
    if (LoadOneInstanceSetting() &&
        HandOverToRunningInstance(InstanceServerName(), handOverText))
        return FALSE;

    crt_srand(MillisecondsSinceBoot());
    ResetUntitledNumbers();
    m_tabSettings.Load();
    if (!CreateProgramState())
        return FALSE;
    CreateTransparencyTile();
    brushes_load_builtin();
    gradients_load_all();
    patterns_load_all();
    // From here on ExitInstance does its full work. The flag is set before the frame is made so
    // that a failed OnCreate below can release what has been loaded so far.
    m_running = true;
    CreateRecentFileList();

    if (!m_pDocTemplate)
        m_pDocTemplate = CreateImageDocTemplate();

    m_pMainFrame = std::make_unique<CMainFrame>(this, m_pDocTemplate.get());
    if (m_pMainFrame->OnCreate() != 0) {
        HideStartupSplash();
        ExitInstance();
        return FALSE;
    }

    m_idle = std::make_unique<IdleDriver>([this](long count) { return OnIdle(count) != FALSE; });
    qApp->installEventFilter(m_idle.get());
    BindMnemonicLabelsOnShow(qApp);
    PlaceDialogsOnScreen(*qApp);
    // The callbacks capture this application, and the first one uses the frame without a null
    // check, so ExitInstance calls RemoveQtPlatform before it destroys the frame.
    InstallQtPlatform([this](const std::string& text) { m_pMainFrame->ShowStatusText(text); },
                      [this] { RequestIdle(); },
                      std::make_shared<BusyWork>([this] {
                          return m_pMainFrame ? m_pMainFrame->ActiveWorkProgressBar() : nullptr;
                      }));
    InstallDesktopClipboard();
    SetSaveAsChooser(&AskSaveImageAs);
    SetSaveImageAsker(&AskSaveImage);
    SetOptimizeWindowShower(&OptimizeDlgView::Show);
    SetSaveOptionsAsker(&AskFormatSaveOptions);
    RegisterWaveletDialog();
    RegisterLayerStyleDialogs(m_pMainFrame.get());
    RegisterPhotoEffectDialogs(m_pMainFrame.get());
    RegisterDistortionDialogs(m_pMainFrame.get());
    RegisterFilterDialogs(m_pMainFrame.get());
    RegisterFramingDialogs(m_pMainFrame.get());
    RegisterWarpDialog(m_pMainFrame.get());
    InstallCommandDialogs();
    // The chain is built anew for each request, so it follows the frame's current state. The
    // application is filled in even without a frame.
    TheCommandRouter().SetChainSource([this] {
        CommandChain chain = m_pMainFrame ? m_pMainFrame->CommandChainWithoutApp() : CommandChain{};
        chain.application = this;
        return chain;
    });

    InstallRecentFileMenu(m_pMainFrame->Actions());
    m_pMainFrame->setWindowTitle(QString::fromStdString(LoadResString(IDS_MAIN_WINDOW_TITLE)));
    g_pProgramState->mainFrameWindow = m_pMainFrame.get();
    // Needs the frame to be there, since OnHandOver drops a request that arrives without one.
    ListenForLaterStarts();

    m_pMainFrame->ShowMainFrame(SW_SHOWNORMAL);
    HideStartupSplash();

    // The program's own file takes the same route as one handed over, once the frame is on the
    // screen. Without a file name the text is empty and nothing is sent.
    if (!handOverText.empty()) {
        CommandLineHandOver handOver(handOverText);
        SendMessage(m_pMainFrame.get(), WM_COPYDATA, 0,
                    reinterpret_cast<LPARAM>(handOver.Data()));
    }
    g_bTabletPresent = ProbeTablet();
    RegisterOnFirstRun();
    RequestIdle();
    return TRUE;
}

void CZentroApp::HideStartupSplash()
{
    if (m_pSplash)
        m_pSplash->Hide();
    m_pSplash = nullptr;
}

void CZentroApp::WriteLog(const std::string& text)
{
    if (m_pLog)
        m_pLog->WriteLine(text);
}

void CZentroApp::RegisterOnFirstRun()
{
    // Without desktop integration (tests, CI) the desktop is left alone and nothing is asked.
    if (!DesktopIntegrationEnabled() || IsProgramTypeRegistered())
        return;
    RegisterDefaultAssociations();
    RunAssociationCommand(m_pMainFrame.get());
}

void CZentroApp::ListenForLaterStarts()
{
    m_instanceServer = std::make_unique<InstanceServer>(
        InstanceServerName(), [this](const std::string& commandLine) { OnHandOver(commandLine); });
    // Without the socket (another instance serves it) this one simply runs on its own.
    m_instanceServer->Listen();
}

void CZentroApp::ReleaseInstanceServer()
{
    m_instanceServer.reset();
}

void CZentroApp::OnHandOver(const std::string& commandLine)
{
    if (!m_pMainFrame)
        return;
    // Restored only when minimized, so that a maximized window keeps its size.
    if (m_pMainFrame->isMinimized())
        m_pMainFrame->showNormal();
    m_pMainFrame->SetFrameVisible(TRUE);
    m_pMainFrame->raise();
    m_pMainFrame->activateWindow();
    if (commandLine.empty())
        return;
    // Lives until the end of this function; SendMessage returns after the frame has handled the
    // message, so the pointer stays valid for as long as it is needed.
    CommandLineHandOver handOver(commandLine);
    SendMessage(m_pMainFrame.get(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(handOver.Data()));
}

void CZentroApp::RequestIdle()
{
    // Does nothing before the driver is made and after ExitInstance has dropped it.
    if (m_idle)
        m_idle->Request();
}

BOOL CZentroApp::OnIdle(LONG count)
{
    if (!m_deferredSettingsLoaded) {
        // Set before the loading, so that a pass started from within it does not load a second
        // time.
        m_deferredSettingsLoaded = true;
        LoadDeferredSettings(*g_pProgramState);
        pixel_funcs_init();
    }
    if (!m_pMainFrame)
        return FALSE;
    // Runs before the view is asked, so command states are refreshed even in a pass that ends
    // early below.
    m_pMainFrame->UpdateCommandStates();
    if (CDockChildWnd* child = m_pMainFrame->MDIGetActive())
        if (CView* view = child->GetActiveView())
            if (SendMessage(view, WM_IDLE_UPDATE, 0, 0))
                return TRUE;
    // Reached only when the active view wants no further pass or there is none; while it keeps
    // answering nonzero, the palettes wait. Palettes without a window are skipped.
    for (DocumentPalette palette :
         {DocumentPalette::Channels, DocumentPalette::Layers, DocumentPalette::Paths,
          DocumentPalette::History, DocumentPalette::Info, DocumentPalette::Navigator,
          DocumentPalette::Tray, DocumentPalette::QuickPaint})
        if (HWND window = FindDocumentPalette(palette, false))
            SendMessage(window, WM_IDLE_UPDATE, 0, 0);
    return FALSE;
}

void CZentroApp::OnMainFrameClose()
{
    // Must run before ExitInstance, which destroys the list.
    SaveRecentFileList();
    for (const std::string& path : m_tempFiles) {
        if (path.empty())
            continue;
        // A file that is already gone or cannot be removed does not keep the others from being
        // tried.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    m_tempFiles.clear();
}

int CZentroApp::ExitInstance()
{
    if (!m_running)
        return 0;
    // There is no driver yet if the main frame failed to come up.
    if (m_idle)
        qApp->removeEventFilter(m_idle.get());
    // The hooks go before the frame they lead to, so that no command or dialog request reaches it
    // while it is being destroyed.
    TheCommandRouter().SetChainSource(nullptr);
    RemoveQtPlatform();
    RemoveDesktopClipboard();
    SetSaveAsChooser(nullptr);
    SetSaveImageAsker(nullptr);
    SetOptimizeWindowShower(nullptr);
    SetSaveOptionsAsker(nullptr);
    RemoveCommandDialogs();
    m_running = false;
    m_instanceServer.reset();
    // A later program in the same process starts with no tool, as a new process does.
    tools_destroy_current();
    SetViewToolId(VIEW_TOOL_NONE);
    // Destroyed while the program state still exists; the state holds a bare pointer to this
    // window.
    m_pMainFrame.reset();
    m_pRecentFileList.reset();
    m_idle.reset();
    CDockChildWnd::ResetWindowRecords();
    m_tabSettings.Save();
    brushes_free_builtin();
    gradients_free_all();
    patterns_free_all();
    DestroyTransparencyTile();
    FreePreviewChecks();
    FreeToolOptionRecords();
    curve_segments_free();
    paint_core_release_buffers();
    brush_masks_exit();
    // Made before the tables and buffers freed above, and released after them.
    DestroyProgramState();
    // Another application object may have taken the slot, and its entry must stay.
    if (g_theApp == this)
        g_theApp = nullptr;
    // Every setting is written: a restarted program may go on.
    ReleaseRestartLock();
    return 0;
}
