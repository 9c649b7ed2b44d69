#pragma once
// The local contrast step of a merged smart contrast run worked straight into the running
// result's pixels. Its layers (the result sharpened with a radius of 60, the picture
// grain-extracted from that, the detail grain-merged back over the picture) are never made:
// each row the unsharp mask sharpens goes through the two grain rows at once. On an opaque
// result this gives the bytes their merges give, and the result then stands as the merged
// layer would: opaque alpha plane, cleared row padding.

class CImageDoc;
class CProgressCtrl;
class CSprite;

// Whether the running result is one the worked step covers: full strength, Normal, no mask,
// not floating, opaque (no alpha plane or a plane of 255 only), and in the block a new
// 24-bit image of its size has.
bool merged_local_contrast_covers(const CSprite& result);

// The step with `amount` on a result it covers, inside the document's selection bounds as
// the unsharp mask takes them; nothing is sharpened on a layer 60 pixels wide or high or
// smaller. False when memory is short; the run is then taken back as a whole.
bool merged_local_contrast(CImageDoc& doc, CSprite& result, double amount,
                           CProgressCtrl* progress);
