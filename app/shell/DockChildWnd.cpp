#include "app/shell/DockChildWnd.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/shell/command_images.h"
#include "base/state/frame_globals.h"
#include "base/settings/profile.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/toolbars.h"

namespace {

// The indicator texts of the four status panes.
constexpr UINT kStatusPaneStrings[CDockChildWnd::kStatusPaneCount] = {65490, 65439, 65440, 65485};

int g_openWindows = 0;
CDockChildWnd* g_activeWindow = nullptr;
QRect g_rememberedRect;

}  // namespace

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
    layout->addWidget(m_view, 1);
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
    layout->addWidget(m_wndEditorStatus);
    setWidget(client);

    ++g_openWindows;
    if (!g_bMaximizeChildren && !g_rememberedRect.isEmpty())
        resize(g_rememberedRect.size());
    if (!g_bEditorStatus)
        m_wndEditorStatus->hide();
}

CDockChildWnd::~CDockChildWnd()
{
    // The view leaves its document on the way out, so it goes while the document exists
    // (the window's children would go only after its members).
    delete m_view;
    m_view = nullptr;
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
    if (nCmdShow == -1 && g_bMaximizeChildren)
        showMaximized();
    else
        show();
    g_activeWindow = this;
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
    g_activeWindow = this;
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
    if (event->type() == QEvent::WindowStateChange)
        FollowMaximizeState();
}

void CDockChildWnd::closeEvent(QCloseEvent* event)
{
    if (m_document && !m_document->SaveModified()) {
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
