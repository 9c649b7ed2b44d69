// Keeping the selection as an alpha channel.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"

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
