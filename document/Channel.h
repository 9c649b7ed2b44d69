#pragma once
// A selection mask, an alpha channel or a layer's mask: an 8-bit mask image (0 unselected,
// 255 fully selected) with a name, display colour and overlay opacity.

#include <string>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

class CChannel {
public:
    // A channel without mask image; `color` is blue, green, red (null: black).
    CChannel(int width, int height, const char* name, int opacity, const BYTE* color,
             CImageDoc* doc);
    virtual ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // The document's selection: an all-zero mask of the size; null when memory is short.
    static CChannel* NewSelection(int width, int height, CImageDoc* doc);

    CDibImage* GetImage() const { return m_pImage; }
    // Stores a new mask image without deleting the old one.
    void SetImage(CDibImage* image) { m_pImage = image; }
    const std::string& GetName() const { return m_strName; }
    // The bounds of the non-zero mask values (right and bottom exclusive) and 1; for an
    // empty mask 0 with (0, 0, width, height).
    BOOL GetBounds(int* x1, int* y1, int* x2, int* y2) const;
    BOOL IsEmpty() const;

private:
    std::string m_strName;
    BYTE m_color[3] = {0, 0, 0};
    int m_nOpacity;
    int m_nWidth;
    int m_nHeight;
    CImageDoc* m_pDoc;
    CDibImage* m_pImage = nullptr; // owned
};
