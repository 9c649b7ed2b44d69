// The document's alpha channel list: adding and removing channels.

#include <algorithm>

#include "document/Channel.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"

namespace {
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

CChannel* GetNextChannel(const std::vector<CChannel*>& list, const CChannel* channel)
{
    if (!channel)
        return list.empty() ? nullptr : list.front();
    auto it = std::find(list.begin(), list.end(), channel);
    return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

CChannel* CImageDoc::AddChannel(CChannel* channel)
{
    RecordAddChannel(channel);
    m_pEditedChannel = channel;
    ShowChannelChange(channel);
    return channel;
}

CChannel* CImageDoc::RemoveChannel(CChannel* channel, BOOL recordUndo)
{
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
