#pragma once
// What printing puts on paper: the picture the visible layers make, laid over white.

#include <memory>

#include "image/DibImage.h"

class CImageDoc;

// What goes on paper: a new image, or the one layer's own image where the canvas shows it as it
// is (it then lives as long as the document leaves it be).
class PaperImage {
public:
    PaperImage() = default;
    explicit PaperImage(std::unique_ptr<CDibImage> made)
        : m_made(std::move(made)), m_image(m_made.get())
    {
    }
    explicit PaperImage(const CDibImage* shownAsIs) : m_image(shownAsIs) {}

    const CDibImage* get() const { return m_image; }
    const CDibImage* operator->() const { return m_image; }
    const CDibImage& operator*() const { return *m_image; }
    explicit operator bool() const { return m_image != nullptr; }

private:
    std::unique_ptr<CDibImage> m_made;
    const CDibImage* m_image = nullptr;
};

// The picture of the visible layers (each layer's opacity, blend mode and enabled mask;
// hidden layers and the window's display aids left out), every pixel then laid over white by
// its alpha: an opaque 24-bit image of the canvas size. Null after "Layers are not visible."
// when no layer is visible; null too for an empty canvas or when memory is short.
PaperImage CompositeOnPaper(CImageDoc& doc);
