#include "document/Channel.h"

#include <algorithm>
#include <memory>

#include "image/DibImage.h"

CChannel::CChannel(int width, int height, const char* name, int opacity, const BYTE* color,
                   CImageDoc* doc)
    : m_strName(name ? name : ""), m_nOpacity(opacity), m_nWidth(width), m_nHeight(height),
      m_pDoc(doc)
{
    if (color)
        std::copy(color, color + 3, m_color);
}

CChannel::~CChannel()
{
    delete m_pImage;
}

CChannel* CChannel::NewSelection(int width, int height, CImageDoc* doc)
{
    auto channel = std::make_unique<CChannel>(width, height, "Selection", 127, nullptr, doc);
    auto mask = std::make_unique<CDibImage>();
    if (!mask->CreateGrayDIB(width, height))
        return nullptr;
    mask->SetDocument(doc);
    mask->SetOwnerKind(kOwnerChannel);
    mask->SetOwnerChannel(channel.get());
    channel->m_pImage = mask.release();
    return channel.release();
}

BOOL CChannel::GetBounds(int* x1, int* y1, int* x2, int* y2) const
{
    int left = m_nWidth, top = m_nHeight, right = 0, bottom = 0;
    BYTE* bits = m_pImage ? m_pImage->GetBits() : nullptr;
    for (int y = 0; bits && y < m_pImage->GetHeight(); ++y) {
        const BYTE* row = m_pImage->GetPixelPtr(0, y, bits);
        for (int x = 0; x < m_pImage->GetWidth(); ++x) {
            if (!row[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (bits)
        GlobalUnlock(m_pImage->GetHandle());
    const BOOL selected = right > left && bottom > top;
    *x1 = selected ? left : 0;
    *y1 = selected ? top : 0;
    *x2 = selected ? right : m_nWidth;
    *y2 = selected ? bottom : m_nHeight;
    return selected;
}

BOOL CChannel::IsEmpty() const
{
    int x1, y1, x2, y2;
    return !GetBounds(&x1, &y1, &x2, &y2);
}
