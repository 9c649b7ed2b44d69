/*
 * Builds the option pages of the bar and routes messages to them by page id. Initialisation adds
 * one page for each entry of ToolPages(), and CreatePage turns a page id into the object that
 * serves it. Everything sent later looks its target up through PageWindow, so the forwarding code
 * holds no page pointers of its own. The constructor registers the bar as the tool options site
 * and the destructor withdraws it.
 */
#include "tooloptions/ToolDlg.h"

#include <QWidget>

#include "controls/dialog_items.h"
#include "res/tool_pages.h"
#include "tooloptions/BezierDlg.h"
#include "tooloptions/BlendPage.h"
#include "tooloptions/CropPage.h"
#include "tooloptions/DrawPage.h"
#include "tooloptions/EyeOptionPage.h"
#include "tooloptions/FillPage.h"
#include "tooloptions/MeasurePage.h"
#include "tooloptions/TextDlg.h"
#include "tooloptions/MovePage.h"
#include "tooloptions/PageTemplate.h"
#include "tooloptions/PaintingPages.h"
#include "tooloptions/PickPage.h"
#include "tooloptions/RetouchPages.h"
#include "tooloptions/SelectionPages.h"
#include "tooloptions/TransformPages.h"
#include "tooloptions/ZoomPages.h"

CToolDlg* g_pToolDlg = nullptr;

namespace {

// Gives null both for a missing entry and for a page that is not a ToolOptionPage, so callers pass
// the result straight to SendMessage without telling the two apart.
HWND PageOf(TStackedPageEntry* entry)
{
    return entry ? dynamic_cast<ToolOptionPage*>(entry->GetPage()) : nullptr;
}

}  // namespace

CToolDlg::CToolDlg() : TStackedDialog(IDC_TOOL_PAGE_PLACEHOLDER, IDD_TOOL_OPTIONS_BAR)
{
    SetToolOptionsSite(this);
}

CToolDlg::~CToolDlg()
{
    // The site is cleared only while it is still this bar; if another one has registered since, it
    // stays in place.
    if (GetToolOptionsSite() == this)
        SetToolOptionsSite(nullptr);
    // The pages go before the bar stops being a CToolDlg.
    DestroyAllPages();
}

BOOL CToolDlg::CreateControls()
{
    const QSize size = DialogUnitsToPixels(0, 0, 534, 27).size();
    resize(size);
    // The templates are laid out for an 8-point dialog font.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    // The pane gives the bar its whole client area, never less than the template's height.
    setMinimumHeight(size.height());
    // This hidden widget carries the control id that the constructor gave to TStackedDialog, so
    // both must name the same id. Its rectangle starts 1 unit down and is 25 high in a bar of 27,
    // which leaves 1 unit free above and 1 below.
    auto* placeholder = new QWidget(this);
    placeholder->setGeometry(DialogUnitsToPixels(0, 1, 533, 25));
    placeholder->hide();
    SetDlgCtrlID(placeholder, IDC_TOOL_PAGE_PLACEHOLDER);
    return TRUE;
}

BOOL CToolDlg::OnInitDialogBar()
{
    TStackedDialog::OnInitDialogBar();
    for (const ToolPageInfo& page : ToolPages())
        AddPage(page.pageId, 0, 0, 0);
    return TRUE;
}

// Makes a new page object on each call and hands it to the caller. A page class of its own needs a
// case here; an id that has neither a case nor a ToolPages entry gives null.
TStackedPage* CToolDlg::CreatePage(UINT pageId)
{
    switch (pageId) {
    case IDD_AIR_BRUSH_PAGE:
        return new AirBrushDlg;
    case IDD_BRUSH_PAGE:
        return new BrushDlg;
    case IDD_ERASER_PAGE:
        return new EraserDlg;
    case IDD_PENCIL_PAGE:
        return new PencilDlg;
    case IDD_BSS_PAGE:
        return new BssDlg;
    case IDD_DB_PAGE:
        return new DbDlg;
    case IDD_CLONE_PAGE:
        return new CCloneDlg;
    case IDD_HEAL_PAGE:
        return new CHealDlg;
    case IDD_ZOOM_PAGE:
        return new ZoomDlg;
    case IDD_HAND_PAGE:
        return new HandDlg;
    case IDD_CROP_PAGE:
        return new CCropDlg;
    case IDD_MEASURE_PAGE:
        return new CMeasureDlg;
    case IDD_RED_EYE_PAGE:
        return new EyeOptionDlg;
    case IDD_MOVE_PAGE:
        return new MoveDlg;
    case IDD_ROTATE_PAGE:
        return new CRotateDlg;
    case IDD_STRAIGHTEN_PAGE:
        return new CStraightenDlg;
    case IDD_SKEW_PAGE:
        return new CSkewDlg;
    case IDD_PERSPECTIVE_PAGE:
        return new CPerspectiveCorrection;
    case IDD_SCALE_PAGE:
        return new CScaleDlg;
    case IDD_CONTENT_SCALE_PAGE:
        return new CContentScaleDlg;
    case IDD_BEZIER_PAGE:
        return new BezierDlg;
    case IDD_FILL_PAGE:
        return new FillDlg;
    case IDD_BLEND_PAGE:
        return new CBlendDlg;
    case IDD_TEXT_PAGE:
        return new TextDlg;
    case IDD_PICK_PAGE:
        return new PickDlg;
    case IDD_DRAW_PAGE:
        return new CDrawDlg;
    case IDD_RECT_PAGE:
        return new RectDlg;
    case IDD_ELLIPTIC_PAGE:
        return new EllipticDlg;
    case IDD_RRECT_PAGE:
        return new RRectDlg;
    case IDD_POLY_PAGE:
        return new PolyDlg;
    case IDD_FUZZ_PAGE:
        return new FuzzDlg;
    default:
        // The other tools' pages have the framework alone until their controls are built.
        const ToolPageInfo* info = FindToolPage(pageId);
        // The page keeps a reference to this entry, not a copy, so the entry has to outlive the
        // page.
        return info ? new ToolOptionPage(*info) : nullptr;
    }
}

void CToolDlg::OnPageChanged(UINT pageId, BOOL activated)
{
    // Only the page being shown is told; a call with `activated` FALSE sends nothing.
    if (activated)
        SendMessage(PageWindow(pageId), WM_TOOLPAGE_ACTIVATED, 0, 0);
}

LRESULT CToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COLOR_PICKED:
        return OnPickedColor(wParam, lParam);
    // Both colour messages share one handler, because the gradient page gets the same message for
    // either.
    case WM_FOREGROUND_CHANGED:
    case WM_BACKGROUND_CHANGED:
        return OnGradientChanged();
    default:
        return 0;
    }
}

void CToolDlg::ResetAllPages()
{
    // The 1 in wParam lets a page tell this from its own "&Reset", which sends 0.
    for (UINT pageId : ResetAllPageOrder())
        SendMessage(PageWindow(pageId), WM_TOOLPAGE_RESET, 1, 0);
}

LRESULT CToolDlg::OnPickedColor(WPARAM wParam, LPARAM lParam)
{
    SendMessage(PageWindow(IDD_PICK_PAGE), WM_COLOR_PICKED, wParam, lParam);
    return 0;
}

LRESULT CToolDlg::OnGradientChanged()
{
    // The original wParam and lParam are dropped, so the page cannot tell from the message which
    // of the two colours changed. The page's answer is ignored too: the result is 1 in every case.
    SendMessage(PageWindow(IDD_BLEND_PAGE), WM_FOREGROUND_CHANGED, 1, 0);
    return 1;
}

HWND CToolDlg::ActivePageWindow()
{
    return PageOf(GetActivePageEntry());
}

HWND CToolDlg::PageWindow(UINT pageId)
{
    return PageOf(FindPageEntry(pageId));
}
