#include "app/shell/DockChildWnd.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/recent/RecentFileList.h"
#include "controls/StatusProgressControl.h"
#include "controls/command_images.h"
#include "base/state/frame_globals.h"
#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/toolbars.h"
#include "view/RulerSplitter.h"

namespace {

// The indicator texts of the four status panes.
constexpr UINT kStatusPaneStrings[CDockChildWnd::kStatusPaneCount] = {65490, 65439, 65440, 65485};

constexpr int kTitleLength = 60;
constexpr int kWorkProgressWidth = 160;

int g_openWindows = 0;
CDockChildWnd* g_activeWindow = nullptr;
QRect g_rememberedRect;

}  // namespace

std::string DocumentTitleFor(const std::string& path)
{
    std::string title = path;
    AbbreviatePath(title, kTitleLength, TRUE);
    return title;
}

CDockChildWnd::CDockChildWnd(std::unique_ptr<CDocument> document, CView* view)
    : m_bRulers(GetProfileInt(DefaultSection().c_str(), "ruler", 1)), m_document(std::move(document)),
      m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(m_document->GetTitle()));
    setWindowIcon(CommandImageFor(ID_FILE_NEW_IMAGE));

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_wndRulerSplitter = new CRulerSplitterWnd(m_view, client);
    layout->addWidget(m_wndRulerSplitter, 1);
    m_wndEditorStatus = new QStatusBar(client);
    m_wndEditorStatus->setObjectName(QString::number(IDW_EDITOR_STATUS_BAR));
    m_wndEditorStatus->setSizeGripEnabled(false);
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        m_panes[pane] = new QLabel(QString::fromStdString(LoadResString(kStatusPaneStrings[pane])));
        // The first pane stretches and has no border; the others keep their text's width.
        if (pane == 0)
            m_wndEditorStatus->addWidget(m_panes[pane], 1);
        else
            m_wndEditorStatus->addPermanentWidget(m_panes[pane]);
    }
    m_workProgress = new CStatusProgressControl;
    m_workProgress->setFixedWidth(kWorkProgressWidth);
    m_workProgress->hide();
    m_wndEditorStatus->addPermanentWidget(m_workProgress);
    layout->addWidget(m_wndEditorStatus);
    setWidget(client);

    ++g_openWindows;
    if (!g_bEditorStatus)
        m_wndEditorStatus->hide();

    m_document->SetPathChangedHandler([this] {
        m_document->SetTitle(DocumentTitleFor(m_document->GetPathName()));
        setWindowTitle(QString::fromStdString(m_document->GetTitle()));
    });
}

void CDockChildWnd::ShowRulers(BOOL show)
{
    m_bRulers = show;
    m_wndRulerSplitter->ShowRulers(show, TRUE);
}

BOOL CDockChildWnd::UpdateRulers(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                                 int canvasWidth, int canvasHeight, float zoom, int marginX,
                                 int marginY, BOOL force)
{
    return m_wndRulerSplitter->UpdateRulers(kind, scrollX, scrollY, cursorX, cursorY, canvasWidth,
                                            canvasHeight, zoom, marginX, marginY, force);
}

CDockChildWnd::~CDockChildWnd()
{
    // The view leaves its document on the way out, so it goes while the document exists
    // (the window's children would go only after its members).
    delete m_view;
    m_view = nullptr;
    m_document->SetPathChangedHandler(nullptr);
    if (g_openWindows > 0)
        --g_openWindows;
    if (g_activeWindow == this)
        g_activeWindow = nullptr;
}

void CDockChildWnd::SetStatusPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        m_panes[pane]->setText(text);
}

void CDockChildWnd::ActivateFrame(int nCmdShow)
{
    // The last closed window's size, also for a window shown maximised at once: that is
    // the size it takes when restored.
    if (m_bCreating && !isMaximized())
        resize(UsableNormalSize(g_rememberedRect.isEmpty() ? size() : g_rememberedRect.size()));
    if (nCmdShow == -1 && g_bMaximizeChildren)
        showMaximized();
    else
        show();
    BecomeActive();
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
    m_bCreating = FALSE;
}

void CDockChildWnd::UseDocumentTabs(bool on)
{
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                            Qt::WindowCloseButtonHint;
    flags |= on ? Qt::CustomizeWindowHint : Qt::WindowSystemMenuHint;
    setWindowFlags(flags);
}

void CDockChildWnd::OnMDIActivate()
{
    BecomeActive();
}

void CDockChildWnd::BecomeActive()
{
    if (g_activeWindow == this)
        return;
    // A modeless dialog works on the image it opened on: another image window ends it. The
    // batch stays, as it opens and closes image windows itself.
    if (g_activeWindow && g_openEffectDialog && !g_bBatchOpen)
        SendMessage(g_openEffectDialog, WM_CLOSE);
    if (g_activeWindow && g_activeWindow->m_view)
        g_activeWindow->m_view->OnActivateView(FALSE);
    g_activeWindow = this;
    if (m_view)
        m_view->OnActivateView(TRUE);
}

void CDockChildWnd::FollowMaximizeState()
{
    // Only the user's choice on the active window carries over to the next window.
    if (m_bCreating || g_activeWindow != this)
        return;
    g_bMaximizeChildren = isMaximized() ? TRUE : FALSE;
}

void CDockChildWnd::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    FollowMaximizeState();
}

void CDockChildWnd::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (change->oldState() & Qt::WindowMaximized && !isMaximized() && !isMinimized())
        resize(UsableNormalSize(size()));
    FollowMaximizeState();
}

QSize CDockChildWnd::FrameAroundView() const
{
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int status = m_wndEditorStatus->isHidden() ? 0 : m_wndEditorStatus->sizeHint().height();
    return {2 * border, title + border + status};
}

QSize CDockChildWnd::UsableNormalSize(const QSize& wanted) const
{
    const QSize imageArea = wanted - FrameAroundView();
    if (imageArea.width() >= kMinImageArea.width() && imageArea.height() >= kMinImageArea.height())
        return wanted;
    return sizeHint();
}

QSize CDockChildWnd::sizeHint() const
{
    // The view's own hint is next to nothing: a window of that size shows its title bar only.
    return DefaultSize().expandedTo(kMinImageArea + FrameAroundView());
}

QSize CDockChildWnd::DefaultSize() const
{
    // Three quarters of the window area, as a new window on the desktop gets.
    const QMdiArea* area = mdiArea();
    return area ? area->viewport()->size() * 3 / 4 : QSize(640, 480);
}

void CDockChildWnd::DestroyWindow()
{
    m_bDestroying = TRUE;
    close();
}

void CDockChildWnd::closeEvent(QCloseEvent* event)
{
    // The close box, the tab's close box, the system menu, Ctrl+F4 and File > Close close
    // this window's own image, which need not be the one in use: a tab of another group may
    // be closed. The image is asked first, and nothing closes while commands are locked.
    if (!m_bDestroying && !IsCommandLocked() && m_document->SaveModified())
        m_bDestroying = TRUE;
    if (!m_bDestroying) {
        event->ignore();
        return;
    }
    if (g_openWindows == 1 && !isMaximized())
        g_rememberedRect = geometry();
    QMdiSubWindow::closeEvent(event);
}

int CDockChildWnd::OpenWindowCount()
{
    return g_openWindows;
}

CDockChildWnd* CDockChildWnd::ActiveImageWindow()
{
    return g_activeWindow;
}

QRect CDockChildWnd::RememberedRect()
{
    return g_rememberedRect;
}

void CDockChildWnd::ResetWindowRecords()
{
    g_openWindows = 0;
    g_activeWindow = nullptr;
    g_rememberedRect = QRect();
}
