// The per-colour-channel flags the channels palette shows: which colour channels the view
// shows (the composite's affect flags) and which ones pixel work may change.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"

namespace {
// The flag index (stored byte order: blue, green, red) of a colour-channel kind; -1 for the
// kinds without a flag (alpha channels).
int FlagIndex(int kind)
{
    if (kind == 0)
        return 2;
    if (kind == 1)
        return 1;
    if (kind >= 2 && kind <= 4)
        return 0;
    return -1;
}

constexpr int kAlphaChannelKind = 5;
} // namespace

int CImageDoc::GetChannelFlag(int kind) const
{
    const int index = FlagIndex(kind);
    return index < 0 ? 0 : m_channelVisible[index];
}

void CImageDoc::SetChannelFlag(int kind, int value)
{
    const int index = FlagIndex(kind);
    if (index >= 0)
        m_channelVisible[index] = value;
}

void CImageDoc::ToggleChannelFlag(int kind)
{
    SetChannelFlag(kind, !GetChannelFlag(kind));
}

int CImageDoc::GetChannelActive(int kind) const
{
    const int index = FlagIndex(kind);
    return index < 0 ? 0 : m_channelActive[index];
}

void CImageDoc::SetChannelActive(int kind, int value)
{
    const int index = FlagIndex(kind);
    if (index >= 0)
        m_channelActive[index] = value;
    if (kind != kAlphaChannelKind)
        EndChannelEditing();
}

int CImageDoc::CountVisibleLayers() const
{
    int count = 0;
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        count += m_pLayers->GetAt(i)->IsVisible() ? 1 : 0;
    return count;
}
