#pragma once
// Lends a routine an image's pixel rows: the caller's bits when it has locked them already,
// else the image's DIB locked until the scope ends.

#include "image/DibImage.h"

class DibBitsScope {
public:
    explicit DibBitsScope(const CDibImage& image, BYTE* bits = nullptr)
        : m_block(bits ? nullptr : image.GetHandle()), m_bits(bits ? bits : image.GetBits())
    {
    }
    ~DibBitsScope()
    {
        if (m_block && m_bits)
            GlobalUnlock(m_block);
    }
    DibBitsScope(const DibBitsScope&) = delete;
    DibBitsScope& operator=(const DibBitsScope&) = delete;

    // The pixel rows; null when the DIB is missing or cannot be locked.
    BYTE* get() const { return m_bits; }

private:
    HGLOBAL m_block;
    BYTE* m_bits;
};
