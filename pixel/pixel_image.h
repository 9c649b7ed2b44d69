#pragma once
// An image that pixel regions window in place (CDibImage is the one the program has): its
// colour rows lie bottom-up at a stride in a global memory block that is locked while a
// routine walks them; an alpha plane, when there is one, lies top-down beside them. Pixel
// coordinates count from the top-left corner. The pixel engine reads and writes images
// only through this.

#include "platform/global_memory.h"
#include "platform/win_types.h"

class PixelImage {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetStride() const = 0;
    virtual int GetBitCount() const = 0;
    virtual int GetBytesPerPixel() const = 0;
    virtual HGLOBAL GetHandle() const = 0;
    // Locks the block and returns its pixel rows; null (and the image has told the user)
    // when it cannot be locked. GlobalUnlock(GetHandle()) ends the lock.
    virtual BYTE* GetBits() const = 0;
    // Address of pixel (x, y)'s colour bytes in the rows GetBits gave; null outside.
    virtual BYTE* GetPixelPtr(int x, int y, BYTE* bits = nullptr) const = 0;
    virtual BOOL HasAlpha() const = 0;
    // Address of (x, y)'s alpha; null without a plane or outside the image.
    virtual BYTE* GetAlphaPtr(int x, int y) const = 0;
    virtual BYTE* GetAlphaPlane() const = 0;

protected:
    ~PixelImage() = default;
};
