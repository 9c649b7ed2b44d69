#include "document/Sprite.h"

#include "document/Channel.h"
#include "image/DibImage.h"

CSprite::~CSprite()
{
    FreeData();
}

CDibImage* CSprite::GetImage() const
{
    if (m_nKind == LAYER_KIND_IMAGE)
        return m_pImage;
    if (m_nKind == LAYER_KIND_TEXT)
        return m_pTextImage;
    return nullptr;
}

void CSprite::FreeData()
{
    delete m_pImage;
    delete m_pTextImage;
    delete m_pMask;
    m_pImage = nullptr;
    m_pTextImage = nullptr;
    m_pMask = nullptr;
}
