#include "document/SpriteList.h"

#include <algorithm>

#include "document/Sprite.h"

CSpriteList::~CSpriteList()
{
    DeleteAll();
}

CSprite* CSpriteList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_layers[static_cast<std::size_t>(index)];
}

bool CSpriteList::Contains(const CSprite* layer) const
{
    return std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
}

void CSpriteList::AddTop(CSprite* layer)
{
    if (!layer || Contains(layer))
        return;
    m_layers.insert(m_layers.begin(), layer);
}

CSprite* CSpriteList::Remove(CSprite* layer)
{
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end())
        return nullptr;
    m_layers.erase(it);
    return layer;
}

void CSpriteList::DeleteAll()
{
    std::vector<CSprite*> layers;
    layers.swap(m_layers);
    for (CSprite* layer : layers)
        delete layer;
}
