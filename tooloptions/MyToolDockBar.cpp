#include "tooloptions/MyToolDockBar.h"

#include "res/command_ids.h"
#include "res/tool_pages.h"
#include "tooloptions/ToolDlg.h"

namespace {
constexpr UINT CBRS_TOP = 0x1000;
}

CMyToolDockBar::CMyToolDockBar(const QString& caption, QWidget* parent) : QDockWidget(caption, parent)
{
}

CMyToolDockBar::~CMyToolDockBar()
{
    delete g_pToolDlg;
    g_pToolDlg = nullptr;
}

int CMyToolDockBar::OnCreate()
{
    g_pToolDlg = new CToolDlg;
    if (!g_pToolDlg->Create(this, IDD_TOOL_OPTIONS_BAR, CBRS_TOP, ID_VIEW_TOOL_OPTIONS))
        return -1;
    // The pane sizes its widget to its whole client area; the pages keep their own size.
    setWidget(g_pToolDlg);
    g_pToolDlg->show();
    return 0;
}
