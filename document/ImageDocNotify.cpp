// How the document tells its views and palettes what changed, and the change counter that
// drives the modified flag.

#include <algorithm>

#include "base/state/frame_globals.h"
#include "document/DocumentServices.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/ViewMessages.h"
#include "image/DibImage.h"

namespace {
// A palette that is not found, or is hidden while mustBeVisible is set, is passed over.
void SendToPalette(DocumentPalette which, bool mustBeVisible, UINT message, WPARAM wParam = 0,
                   LPARAM lParam = 0)
{
    if (HWND palette = FindDocumentPalette(which, mustBeVisible))
        SendMessage(palette, message, wParam, lParam);
}
} // namespace

void CImageDoc::AddView(HWND view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CImageDoc::RemoveView(HWND view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// Windows already destroyed are skipped, so the result is the first live view in the order of
// AddView.
HWND CImageDoc::GetImageView() const
{
    for (HWND view : m_views)
        if (IsWindow(view))
            return view;
    return nullptr;
}

void CImageDoc::SendToViews(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A view may close while it handles the message; walk a copy.
    const std::vector<HWND> views = m_views;
    for (HWND view : views)
        SendMessage(view, message, wParam, lParam);
}

// The object travels as a bare pointer. SendMessage returns only once the view has handled it, so
// callers may pass the address of a local rectangle, but a view that needs it later must copy it.
void CImageDoc::UpdateAllViews(HWND sender, int hint, const void* object)
{
    const std::vector<HWND> views = m_views;
    for (HWND view : views)
        if (view != sender)
            SendMessage(view, WM_VIEW_UPDATE, static_cast<WPARAM>(hint),
                        reinterpret_cast<LPARAM>(object));
}

void CImageDoc::RefreshHistogramTool()
{
    if (HWND view = GetImageView())
        SendMessage(view, WM_VIEW_REFRESH_HISTOGRAM);
}

// Goes further than NotifyPalettes: the views are reset, the paths palette is told as well, and
// the navigator gets a rebuild instead of a change message.
void CImageDoc::UpdateAll()
{
    UpdateAllViews(nullptr, HINT_RESET_ALL);
    SendToPalette(DocumentPalette::Channels, true, WM_DOC_CHANGED);
    SendToPalette(DocumentPalette::Paths, true, WM_DOC_CHANGED);
    SendToPalette(DocumentPalette::Layers, true, WM_DOC_CHANGED);
    SendToPalette(DocumentPalette::Navigator, true, WM_PALETTE_REBUILD);
    SendToPalette(DocumentPalette::Tray, true, WM_DOC_IMAGE_CHANGED,
                  reinterpret_cast<WPARAM>(this));
    RefreshHistogramTool();
}

// Without now, only the first live view is told, by a pending mark; if there is no live view, the
// call falls back to the message for all.
void CImageDoc::RefreshViews(BOOL now)
{
    HWND view = GetImageView();
    if (now || !view)
        UpdateAllViews(nullptr, HINT_INVALIDATE);
    else
        SendMessage(view, WM_VIEW_SET_REFRESH_PENDING);
}

// The areas are queued first and the last hint then has the views work off the queue, so two
// areas, such as the old and new place of a layer, share one repaint.
void CImageDoc::InvalidateImageAreas(const RECT& a, const RECT* b)
{
    UpdateAllViews(nullptr, HINT_QUEUE_RECOMPOSITE_RECT, &a);
    if (b)
        UpdateAllViews(nullptr, HINT_QUEUE_RECOMPOSITE_RECT, b);
    UpdateAllViews(nullptr, HINT_REPAINT_QUEUED);
    NotifyPalettes();
}

// Asks for a repaint instead of a recomposite and leaves the palettes alone.
void CImageDoc::RedrawImageAreas(const RECT& a, const RECT* b)
{
    QueueRedrawAreas(a, b);
    UpdateAllViews(nullptr, HINT_REPAINT_QUEUED_ONLY);
}

// Only queues: the caller sends the hint that repaints, as RedrawImageAreas does.
void CImageDoc::QueueRedrawAreas(const RECT& a, const RECT* b)
{
    UpdateAllViews(nullptr, HINT_QUEUE_REPAINT_RECT, &a);
    if (b)
        UpdateAllViews(nullptr, HINT_QUEUE_REPAINT_RECT, b);
}

namespace {
std::vector<CImageDoc::ClosingListener>& ClosingListeners()
{
    // One list for all documents, built at first use, so a listener can register during static
    // initialisation whatever the order of the source files.
    static std::vector<CImageDoc::ClosingListener> listeners;
    return listeners;
}
} // namespace

// A second registration of the same listener is ignored, which requires a type that can be
// compared with ==.
void CImageDoc::AddClosingListener(ClosingListener listener)
{
    std::vector<ClosingListener>& listeners = ClosingListeners();
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// Must run while the document is still whole, because receivers get its address and may use it
// while they let go of it. Most palettes are told even when hidden; the navigator only when
// visible.
void CImageDoc::NotifyDocumentClosing()
{
    const auto doc = reinterpret_cast<WPARAM>(this);
    SendToPalette(DocumentPalette::Channels, false, WM_DOC_CLOSING, doc);
    SendToPalette(DocumentPalette::Layers, false, WM_DOC_CLOSING, doc);
    SendToPalette(DocumentPalette::Paths, false, WM_DOC_CLOSING, doc);
    SendToPalette(DocumentPalette::History, false, WM_DOC_CLOSING, doc);
    SendToPalette(DocumentPalette::Info, false, WM_DOC_CLOSING, doc);
    // The tray holds the document in a record, shown or not: the record goes now.
    SendToPalette(DocumentPalette::Tray, false, WM_DOC_CLOSING, doc);
    SendToPalette(DocumentPalette::Navigator, true, WM_DOC_CLOSING, doc);
    if (TheDocumentServices().documentClosing)
        TheDocumentServices().documentClosing(this);
    // The open modeless dialog may hold the document by pointer (the batch does).
    if (g_openEffectDialog)
        SendMessage(g_openEffectDialog, WM_DOC_CLOSING, doc);
    // The list itself is walked, not a copy, so a listener must not register another one during
    // the call.
    for (ClosingListener listener : ClosingListeners())
        listener(this);
}

void CImageDoc::NotifyPalettes()
{
    SendToPalette(DocumentPalette::Channels, true, WM_DOC_CHANGED);
    SendToPalette(DocumentPalette::Layers, true, WM_DOC_CHANGED);
    SendToPalette(DocumentPalette::Tray, true, WM_DOC_IMAGE_CHANGED,
                  reinterpret_cast<WPARAM>(this));
    SendToPalette(DocumentPalette::Navigator, true, WM_DOC_CHANGED);
    RefreshHistogramTool();
}

// True for each way in which painting goes somewhere other than the layer's picture: an edited
// mask, a piece floating over a channel, the quick mask or an edited channel. The edit flag counts
// only while the layer has a mask.
bool CImageDoc::EditsMaskOrChannel() const
{
    const bool maskEdited =
        m_pActiveLayer && m_pActiveLayer->GetLayerMask() && m_pActiveLayer->IsMaskEdited();
    // A piece floated off a mask or channel is painted as part of it until it is anchored.
    const CDibImage* floatTarget = m_pActiveLayer ? m_pActiveLayer->GetFloatTarget() : nullptr;
    const bool floatsOnChannel = floatTarget && floatTarget->GetOwnerChannel();
    return maskEdited || floatsOnChannel || IsQuickMaskOn() || m_pEditedChannel;
}

void CImageDoc::TellQuickPaintOfEditTarget() const
{
    // Sent to a hidden palette too, so that its state is right when it is shown again.
    SendToPalette(DocumentPalette::QuickPaint, false, WM_DOC_CHANGED,
                  EditsMaskOrChannel() ? 1 : 0);
}

// The flag follows the counter: two changes give 2, and taking them back gives 1, still modified,
// then 0, which clears the flag. Each increment therefore needs its matching decrement.
int CImageDoc::IncrementChangeCount()
{
    ++m_nChangeCount;
    SetModifiedFlag(m_nChangeCount > 0);
    return m_nChangeCount;
}

int CImageDoc::DecrementChangeCount()
{
    --m_nChangeCount;
    SetModifiedFlag(m_nChangeCount > 0);
    return m_nChangeCount;
}
