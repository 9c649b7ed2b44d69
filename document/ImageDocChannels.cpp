// The document's alpha channel list: adding, removing and reordering channels, and the
// channel that pixel work edits.

#include <algorithm>

#include "document/Channel.h"
#include "document/DocumentPalettes.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/layer_strings.h"

namespace {
// Unlike ShowChannelChange, this does not ask whether the mask is shown, so a hidden channel that
// changes places is invalidated too.
void InvalidateWholeMask(CChannel* channel)
{
    if (CDibImage* mask = channel->GetImage())
        mask->InvalidateRect(0, 0, mask->GetWidth(), mask->GetHeight());
}

// Redraws a shown channel's overlay; a hidden one only changes the channels palette.
void ShowChannelChange(CChannel* channel)
{
    CDibImage* mask = channel->GetImage();
    if (mask && mask->IsVisible())
        mask->InvalidateRect(0, 0, mask->GetWidth(), mask->GetHeight());
    else if (HWND palette = FindDocumentPalette(DocumentPalette::Channels, true))
        SendMessage(palette, WM_DOC_CHANGED, 0, 0);
}
} // namespace

// For the list A, B, C: null gives A, B gives C, and both C and a channel not in the list give
// null.
CChannel* GetNextChannel(const std::vector<CChannel*>& list, const CChannel* channel)
{
    if (!channel)
        return list.empty() ? nullptr : list.front();
    auto it = std::find(list.begin(), list.end(), channel);
    return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

// The new channel becomes the edited one at once. The list is not touched here; that is left to
// RecordAddChannel.
CChannel* CImageDoc::AddChannel(CChannel* channel)
{
    RecordAddChannel(channel);
    m_pEditedChannel = channel;
    ShowChannelChange(channel);
    return channel;
}

// With recordUndo the channel is handed to RecordDeleteChannel and not freed here. Without it, a
// listed channel is erased and deleted, so the caller's pointer is dead afterwards. The return
// value is the channel that followed, or null.
CChannel* CImageDoc::RemoveChannel(CChannel* channel, BOOL recordUndo)
{
    // Must be looked up while the channel is still in the list; afterwards its neighbour could not
    // be found.
    CChannel* next = GetNextChannel(m_alphaChannels, channel);
    if (m_pEditedChannel == channel)
        m_pEditedChannel = next;
    ShowChannelChange(channel);
    if (recordUndo) {
        RecordDeleteChannel(channel);
        return next;
    }
    auto it = std::find(m_alphaChannels.begin(), m_alphaChannels.end(), channel);
    if (it != m_alphaChannels.end()) {
        m_alphaChannels.erase(it);
        delete channel;
    }
    return next;
}

// A layer floating over this channel's mask has to go first, as its target goes with the channel.
// The group makes both removals one undo step.
void CImageDoc::DeleteChannel(CChannel* channel)
{
    if (!m_pFloatingLayer || m_pFloatingLayer->GetFloatTarget() != channel->GetImage()) {
        RemoveChannel(channel, TRUE);
        return;
    }
    BeginUndoGroup(IDS_UNDO_DELETE_CHANNEL);
    RemoveFloatingLayer(m_pFloatingLayer, TRUE);
    RemoveChannel(channel, TRUE);
    EndUndoGroup(IDS_UNDO_DELETE_CHANNEL);
}

// Raising moves a channel towards the head, which is drawn on top. In A, B, C, raising C gives A,
// C, B and returns B, the channel it passed. Null means nothing moved.
CChannel* CImageDoc::RaiseChannel(CChannel* channel)
{
    auto it = std::find(m_alphaChannels.begin(), m_alphaChannels.end(), channel);
    if (it == m_alphaChannels.end() || it == m_alphaChannels.begin()) {
        AfxMessageBox("Channel cannot be raised any further", MB_OK);
        return nullptr;
    }
    CChannel* predecessor = *(it - 1);
    // Recorded before the swap, while the list still has its old order.
    RecordMoveChannel(channel);
    std::iter_swap(it - 1, it);
    InvalidateWholeMask(channel);
    return predecessor;
}

// The mirror of RaiseChannel: moves towards the end and returns the channel passed, or null if the
// channel is last or not listed.
CChannel* CImageDoc::LowerChannel(CChannel* channel)
{
    auto it = std::find(m_alphaChannels.begin(), m_alphaChannels.end(), channel);
    if (it == m_alphaChannels.end() || it + 1 == m_alphaChannels.end()) {
        AfxMessageBox("Channel cannot be lowered any further", MB_OK);
        return nullptr;
    }
    CChannel* successor = *(it + 1);
    RecordMoveChannel(channel);
    std::iter_swap(it, it + 1);
    InvalidateWholeMask(channel);
    return successor;
}

// Null selects the head of the list; with an empty list it clears the edited channel. While a
// layer floats, the edited channel stays as it was.
CChannel* CImageDoc::SetEditedChannel(CChannel* channel)
{
    // Pixels go to the floating layer's target while it floats.
    if (m_pFloatingLayer)
        return nullptr;
    if (!channel && !m_alphaChannels.empty())
        channel = m_alphaChannels.front();
    m_pEditedChannel = channel;
    return channel;
}

// Returns the former channel so that a caller can set it again later.
CChannel* CImageDoc::EndChannelEditing()
{
    CChannel* former = m_pEditedChannel;
    m_pEditedChannel = nullptr;
    return former;
}

int CImageDoc::GetAlphaChannelIndex(const CChannel* channel) const
{
    auto it = std::find(m_alphaChannels.begin(), m_alphaChannels.end(), channel);
    return it == m_alphaChannels.end() ? -1 : static_cast<int>(it - m_alphaChannels.begin());
}

void NotifyAlphaChannelImages(CImageDoc* doc)
{
    for (CChannel* channel : doc->GetAlphaChannels())
        if (CDibImage* image = channel->GetImage())
            image->NotifyChanged();
}
