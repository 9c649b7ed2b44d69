#pragma once
// One layer of a document.

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;

inline constexpr int LAYER_KIND_IMAGE = 1;
inline constexpr int LAYER_KIND_TEXT = 2;
inline constexpr int LAYER_KIND_OBJECT = 3;

class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // The layer's pixels: the image of an image layer, the rendered text of a text layer.
    CDibImage* GetImage() const;
    CDibImage* GetLayerImage() const { return m_pImage; }
    // Stores the image without freeing the old one.
    void SetLayerImage(CDibImage* image) { m_pImage = image; }
    CChannel* GetLayerMask() const { return m_pMask; }
    // Stores the mask without freeing the old one.
    void SetLayerMask(CChannel* mask) { m_pMask = mask; }
    // Deletes the owned images and mask; the layer stays valid and empty.
    void FreeData();

    int m_nKind = LAYER_KIND_IMAGE;
    CChannel* m_pMask = nullptr;       // owned
    CDibImage* m_pImage = nullptr;     // owned
    CDibImage* m_pTextImage = nullptr; // owned
    CImageDoc* m_pDoc = nullptr;       // not owned
};
