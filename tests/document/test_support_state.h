#pragma once
// Everything a canvas command may change, captured to check that undo gives it back exactly:
// canvas size, each layer's place and pixels (alpha included), its mask, the alpha channels,
// the selection and the guides.

#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

struct ImageState {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<LONG> pixels;
    std::vector<BYTE> alpha;
    bool operator==(const ImageState&) const = default;
};

struct DocumentState {
    int width = 0, height = 0;
    std::vector<ImageState> layers; // top first
    std::vector<ImageState> masks;  // empty images for layers without a mask
    std::vector<ImageState> channels;
    ImageState selection;
    std::vector<int> guides; // orientation * 100000 + position, in list order
    bool operator==(const DocumentState&) const = default;
};

ImageState CaptureImage(const CDibImage* image);
DocumentState CaptureDocument(CImageDoc& doc);
