// Transparency made from pixel values.

#include "image/DibImage.h"
#include "platform/global_memory.h"

LONG CDibImage::SetTransparentIndex(BYTE alpha, DWORD value)
{
    if (!m_pAlpha && !CreateAlpha(255))
        return -1;
    BYTE* bits = GetBits();
    if (!bits)
        return 0;
    bool matched = false;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = GetPixelPtr(0, y, bits);
        BYTE* alphaRow = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD pixel = 0;
            if (GetPixelFromRow(x, &pixel, row) && pixel == value) {
                alphaRow[x] = alpha;
                matched = true;
            }
        }
    }
    GlobalUnlock(m_hDIB);
    return matched ? LONG(value) : -1;
}
