/*
 * Lets the user browse filters, or layer styles in styles mode, and see a preview of the chosen
 * one. A scaled copy of the document's image is made on opening; each render puts a fresh copy of
 * it into a private preview document, runs the real command there and shows the result. Tree
 * selection, Next and Back set the current command and render it, while OnApply runs it on the
 * open document. The window pointer is valid between OnInitDialog and OnDestroy, and the drawing
 * steps do nothing without it.
 */
#include "dialogs/PreviewFilterDlg.h"

#include <algorithm>
#include <vector>

#include "controls/ProgressLayout.h"
#include "dialogs/BrowserPreview.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/ProgressMessages.h"
#include "document/ImageDoc.h"
#include "effects/command_executor.h"
#include "document/effect_status.h"
#include "effects/layer_style_commands.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {
constexpr const char* kPreviewLayerName = "Preview Background";

// The filter ring: the catalogue with Warp, which is in no list, between Twirl and Wave.
const std::vector<UINT>& filter_ring()
{
    // Built once, on first use. The catalogue must contain ID_FILTER_TWIRL, because the insertion
    // point is the place after it.
    static const std::vector<UINT> ring = [] {
        const std::span<const UINT> catalogue = FilterCatalogueCommands();
        std::vector<UINT> ids(catalogue.begin(), catalogue.end());
        const auto twirl = std::find(ids.begin(), ids.end(), ID_FILTER_TWIRL);
        ids.insert(twirl + 1, ID_FILTER_WARP);
        return ids;
    }();
    return ring;
}

// Commands whose result may be larger than the canvas they start from.
bool MayEnlargeCanvas(UINT id)
{
    return id == ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE ||
           id == ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS ||
           id == ID_EFFECT_PERSPECTIVE_REFLECTION || id == ID_FILTER_FRAME_AND_BORDER;
}

// Lighting and the lens flare work on the active image, the rest on the layer's own.
bool ShowsActiveImage(UINT id)
{
    return id == ID_EFFECT_LIGHTING || id == ID_FILTER_LENS_FLARE;
}

// The table entry holds a pointer to a CImageDoc member function, called here on the given
// document. An id that is no style gives 0 and runs nothing.
int RunStyle(CImageDoc& doc, UINT id, HWND status, CProgressCtrl* progress)
{
    const LayerStyleCommand* style = FindLayerStyleCommand(id);
    return style ? (doc.*style->routine)(status, progress) : 0;
}
} // namespace

CPreviewFilterDlg::CPreviewFilterDlg(HWND /*parent*/, CImageDoc* doc) : m_pDoc(doc)
{
}

CPreviewFilterDlg::~CPreviewFilterDlg()
{
    OnDestroy();
    if (m_pPreviewDoc)
        m_pPreviewDoc->DeleteContents();
}

BOOL CPreviewFilterDlg::OnInitDialog(PreviewFilterDlgWindow& window)
{
    // Set before MakeBaseImage, which needs the window's preview size and makes no base image
    // without it; nothing could then be rendered.
    m_pWindow = &window;
    if (!m_strCaption.empty())
        m_pWindow->SetCaption(m_strCaption);
    // Fetched before the window is set up, since a move reported to OnMoved meanwhile would save a
    // new position.
    const SavedDialogPoint saved = SavedDialogPosition();
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    MakeBaseImage();
    if (m_nMode == kStylesMode)
        BuildStylesList(m_tree);
    else
        BuildCommandTree(m_tree, false);
    m_pWindow->ShowCommandTree(m_tree);
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    m_hold.Open(this);
    return TRUE;
}

void CPreviewFilterDlg::OnDestroy()
{
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
}

LRESULT CPreviewFilterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    // The browser belongs to its document: it goes with it.
    if (message == WM_DOC_CLOSING) {
        if (reinterpret_cast<CImageDoc*>(wParam) == m_pDoc)
            OnClose();
        return 0;
    }
    CProgressCtrl* progress = m_pWindow ? m_pWindow->Progress() : nullptr;
    return HandleProgressMessage(message, wParam, lParam, progress, [this](const std::string& t) {
               if (m_pWindow)
                   m_pWindow->ShowStatus(t);
           })
               ? 1
               : 0;
}

void CPreviewFilterDlg::MakeBaseImage()
{
    CDibImage* source =
        m_nMode == kStylesMode ? m_pDoc->GetActiveImage() : m_pDoc->GetActiveLayerImage();
    // Without a source image there is no base image, and RenderCommandPreview then returns at once
    // for every command.
    if (!source || !m_pWindow)
        return;
    const SIZE size = FitPreviewSize(source->GetWidth(), source->GetHeight(),
                                     m_pWindow->PreviewClientSize());
    m_pBaseImage = ScalePreviewImage(*source, size.cx, size.cy);
    if (m_pBaseImage)
        Show(*m_pBaseImage, false);
}

void CPreviewFilterDlg::Show(const CDibImage& image, bool inPlace)
{
    if (m_pWindow)
        m_pWindow->ShowPreview(image, inPlace);
}

// Starts each preview from the unchanged base image, so that effects do not pile up from one
// command to the next. The document is created on the first call, without undo, and later emptied
// and used again. The caller must have checked m_pBaseImage.
void CPreviewFilterDlg::PreparePreviewDocument()
{
    if (m_pPreviewDoc) {
        m_pPreviewDoc->DeleteContents();
    } else {
        m_pPreviewDoc = std::make_unique<CImageDoc>();
        m_pPreviewDoc->DisableUndo();
        m_pPreviewDoc->SetPreviewCopy(TRUE);
    }
    auto copy = std::make_unique<CDibImage>();
    // release() hands the copy over to the document. If the copy fails, the document stays empty.
    if (m_pBaseImage->CopyRect(copy.get()))
        m_pPreviewDoc->InitFromImage(copy.release(), kPreviewLayerName);
}

void CPreviewFilterDlg::RenderCommandPreview(UINT commandId)
{
    if (!m_pBaseImage || !m_pWindow)
        return;
    PreparePreviewDocument();
    CImageDoc& doc = *m_pPreviewDoc;
    CProgressCtrl* progress = m_pWindow->Progress();
    if (m_nMode == kStylesMode) {
        if (!FindLayerStyleCommand(commandId))
            return;
        RunStyle(doc, commandId, this, progress);
        if (const CDibImage* shown = doc.GetActiveImage())
            Show(*shown, true);
        return;
    }
    // Tested before the catalogue lookup, which would drop Warp silently and leave the previous
    // command's picture standing.
    if (commandId == ID_FILTER_WARP) {
        effect_send_status(this, "No preview");
        m_pWindow->ClearPreview();
        return;
    }
    const std::span<const UINT> catalogue = FilterCatalogueCommands();
    if (std::find(catalogue.begin(), catalogue.end(), commandId) == catalogue.end())
        return;
    const CDibImage* before = doc.GetActiveLayerImage();
    // Only the size is kept, because the command may replace the image that `before` points to.
    const SIZE size = before ? SIZE{before->GetWidth(), before->GetHeight()} : SIZE{0, 0};
    RunCommandOnDocument(doc, commandId, this, progress);
    const CDibImage* shown =
        ShowsActiveImage(commandId) ? doc.GetActiveImage() : doc.GetActiveLayerImage();
    if (!shown)
        return;
    if (MayEnlargeCanvas(commandId) &&
        (shown->GetWidth() != size.cx || shown->GetHeight() != size.cy)) {
        ShowResized(*shown, size, commandId);
        return;
    }
    Show(*shown, true);
}

// Fits a result that outgrew its canvas into the preview. A 200 x 150 base that the frame command
// enlarges to 220 x 170 is scaled back to 200 x 150.
void CPreviewFilterDlg::ShowResized(const CDibImage& image, SIZE before, UINT commandId)
{
    // The frame and border is squeezed back into the size it started from; the others keep
    // their proportions within the preview area.
    const SIZE size = commandId == ID_FILTER_FRAME_AND_BORDER
                          ? before
                          : FitPreviewSize(image.GetWidth(), image.GetHeight(),
                                           m_pWindow->PreviewClientSize());
    std::unique_ptr<CDibImage> scaled = ScalePreviewImage(image, size.cx, size.cy);
    if (!scaled)
        return;
    // Shown without the checkerboard, from a new layout.
    scaled->FreeAlpha();
    m_pWindow->ShowPreview(*scaled, false);
}

void CPreviewFilterDlg::OnTreeSelChanged(int data)
{
    // The low 16 bits are the command: 0x28005 gives 0x8005. An item with 0 there clears the
    // current command and leaves the last picture standing.
    m_nCurrent = data & 0xFFFF;
    if (m_nCurrent)
        RenderCommandPreview(static_cast<UINT>(m_nCurrent));
}

// Gives the commands on both sides of `current`, wrapping at the ends. With no current command,
// next is the first and previous the last; a command not in the ring leaves both 0, which makes
// OnNext and OnBack stop.
void CPreviewFilterDlg::GetNeighbourCommands(int current, int& next, int& previous) const
{
    const std::span<const UINT> ring =
        m_nMode == kStylesMode ? StyleCommands() : std::span<const UINT>(filter_ring());
    next = previous = 0;
    if (ring.empty())
        return;
    if (current <= 0) {
        next = static_cast<int>(ring.front());
        previous = static_cast<int>(ring.back());
        return;
    }
    const auto it = std::find(ring.begin(), ring.end(), static_cast<UINT>(current));
    if (it == ring.end())
        return;
    const std::size_t i = static_cast<std::size_t>(it - ring.begin());
    next = static_cast<int>(ring[(i + 1) % ring.size()]);
    // The size is added before 1 is taken away because the index is unsigned: with 5 commands,
    // index 0 gives (0 + 5 - 1) % 5 = 4.
    previous = static_cast<int>(ring[(i + ring.size() - 1) % ring.size()]);
}

void CPreviewFilterDlg::OnNext()
{
    int next = 0, previous = 0;
    GetNeighbourCommands(m_nCurrent, next, previous);
    if (!next || !m_pWindow)
        return;
    // A command outside the tree (Warp) leaves the selection where it was.
    if (!m_tree.empty() && FindTreeItemByData(m_tree.front(), next))
        m_pWindow->SelectTreeCommand(next);
    m_nCurrent = next;
    // Rendered here rather than left to OnTreeSelChanged, since Warp has no tree item whose
    // selection could start it.
    RenderCommandPreview(static_cast<UINT>(next));
}

void CPreviewFilterDlg::OnBack()
{
    int next = 0, previous = 0;
    GetNeighbourCommands(m_nCurrent, next, previous);
    if (!previous || !m_pWindow)
        return;
    // A command outside the tree (Warp) clears the selection.
    m_pWindow->SelectTreeCommand(previous);
    // Set after the selection call, so that a cleared selection reported as 0 cannot remain the
    // current command.
    m_nCurrent = previous;
    RenderCommandPreview(static_cast<UINT>(previous));
}

// Works on the open document at its full size and leaves the browser open. Without a window the
// command still runs, with no progress control.
void CPreviewFilterDlg::OnApply()
{
    CProgressCtrl* progress = m_pWindow ? m_pWindow->Progress() : nullptr;
    if (m_nMode == kStylesMode) {
        if (m_nCurrent > 0)
            RunStyle(*m_pDoc, static_cast<UINT>(m_nCurrent), this, progress);
        return;
    }
    // 0 and -1 are no command: the executor leaves the document alone.
    RunCommandOnDocument(*m_pDoc, static_cast<UINT>(m_nCurrent), this, progress);
}

void CPreviewFilterDlg::OnGoTo()
{
    if (m_nCurrent <= 0)
        return;
    // Posted rather than sent, so the browser is asked to close before the view handles the
    // command.
    PostMessage(m_pDoc->GetImageView(), WM_COMMAND, static_cast<WPARAM>(m_nCurrent));
    OnClose();
}

// Only asks the window to go; m_pWindow is cleared in OnDestroy.
void CPreviewFilterDlg::OnClose()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}

void CPreviewFilterDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}
