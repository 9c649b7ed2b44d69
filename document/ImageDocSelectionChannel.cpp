// Keeping the selection as an alpha channel, and taking it back.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"

// Works the alpha channel list as a stack: the selection goes on its end as a hidden duplicate,
// and the last channel comes off into the selection.
CChannel* CImageDoc::SaveSelectionAsChannel()
{
    if (!m_pSelection)
        return nullptr;
    CChannel* channel = m_pSelection->Duplicate();
    if (!channel)
        return nullptr;
    channel->GetImage()->SetVisible(FALSE);
    m_alphaChannels.push_back(channel);
    return channel;
}

void CImageDoc::PopChannelIntoSelection(BOOL recordUndo)
{
    if (m_alphaChannels.empty())
        return;
    CChannel* channel = m_alphaChannels.back();
    if (m_pSelection)
        channel->LoadInto(m_pSelection, recordUndo);
    m_alphaChannels.pop_back();
    // Cleared before the delete, so the document keeps no pointer to the freed channel.
    if (m_pEditedChannel == channel)
        m_pEditedChannel = nullptr;
    delete channel;
}
