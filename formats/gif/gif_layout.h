#pragma once
// Block codes, limits and the interlaced row order shared by the GIF reader and writer.

#include "platform/win_types.h"

inline constexpr BYTE kGifExtension = 0x21;
inline constexpr BYTE kGifImageDescriptor = 0x2C;
inline constexpr BYTE kGifTrailer = 0x3B;
inline constexpr BYTE kGifGraphicControl = 0xF9;
inline constexpr BYTE kGifComment = 0xFE;
inline constexpr BYTE kGifApplication = 0xFF;
inline constexpr int kGifMaxCodes = 4096;
inline constexpr int kGifMaxCodeWidth = 12;

// Walks the rows of an image in file order: top to bottom, or the four interlace passes
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
class GifRowOrder {
public:
    GifRowOrder(int height, bool interlaced) : m_height(height), m_interlaced(interlaced) {}

    int Row() const { return m_row; }
    bool Done() const { return m_pass >= 4 || m_height <= 0; }

    void Next()
    {
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        if (!m_interlaced) {
            if (++m_row >= m_height)
                m_pass = 4;
            return;
        }
        m_row += kStep[m_pass];
        while (m_row >= m_height && ++m_pass < 4)
            m_row = kStart[m_pass];
    }

private:
    int m_height;
    bool m_interlaced;
    int m_row = 0;
    int m_pass = 0;
};
