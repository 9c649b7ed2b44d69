#pragma once
// Unsharp mask: the difference between an image and a blurred copy of it added back with an
// amount, where it reaches a threshold; and the line blurs it is built from. Lines hold
// packed pixels (colour bytes, then alpha): alpha is blurred and sharpened like a colour.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;

// Sharpens the selection's bounds of the image (the whole image without a document or
// selection) with radius (pixels), amount (1 = 100 %) and threshold (0..255). With an undo
// name id other than 0 a whole-image undo step is recorded just before the pixels change.
// The bounds are always announced. 0 when memory is short, the undo step cannot be
// recorded, the radius is not a number in 0..kLargestFilterRadius or the amount is not
// finite; the image is then untouched.
BOOL UnsharpMask(CImageDoc* doc, CDibImage* image, double radius, double amount, int threshold,
                 int undoNameId, CProgressCtrl* progress);

// Writes `count` bytes of packed pixels of a row, or of a stretch of one, into `out`, from
// the pixels as they are (`source`) and as the unsharp mask sharpens them.
using UnsharpRowFinish = std::function<void(const BYTE* source, const BYTE* sharpened, BYTE* out,
                                            std::size_t count)>;

// The unsharp mask of UnsharpMask over the same bounds, handed to `finish` a row or a
// stretch of a row at a time, each pixel of the bounds once, whose bytes the image then
// holds: a step that follows the mask at once needs no sharpened copy of the image. Nothing
// outside the bounds is handed over, nor anything when the bounds are not wider and higher
// than the radius. No undo step. False, with the image untouched, when memory is short or
// the parameters are refused as by UnsharpMask.
bool UnsharpMaskRows(CImageDoc* doc, CDibImage& image, double radius, double amount,
                     int threshold, const UnsharpRowFinish& finish, CProgressCtrl* progress);

// The mask over [left, right) x [top, bottom) of source, written to destination: the blur
// across rows, then down columns, then source and blur merged. The two images have one size
// and alpha alike. Nothing is written when the rectangle is not wider and higher than the
// radius. False when its buffers cannot be had, an image cannot be locked or the parameters
// are refused as by UnsharpMask.
bool UnsharpRegion(const CDibImage& source, CDibImage& destination, double radius, double amount,
                   int threshold, int left, int right, int top, int bottom,
                   CProgressCtrl* progress);

// round(x): halves away from zero.
int round_half_away(double x);

// A source byte pushed away from its blurred value by `amount` times their difference,
// truncated and clamped; differences whose double is below the threshold count as 0.
BYTE unsharp_merge_value(int source, int blurred, double amount, int threshold);
// The width of the three running-sum boxes that stand in for the exact kernel from radius 10
// on; 0 below, where the exact kernel is used.
int unsharp_box_width(double radius);

// The normalised kernel of radius `radius`: odd length, centre at length / 2.
std::vector<double> MakeGaussKernel(double radius);
// One line of `len` pixels of `bytes` bytes through the kernel; the ends renormalise by the
// weights that fall inside the line. It needs no scratch space: `scratch` may be null.
void GaussBlurLine(const double* kernel, int n, const BYTE* in, BYTE* out, int len, int bytes,
                   double* scratch);
// A running-sum box of width `boxWidth`; an even box is shifted by `evenOffset` (-1 or 1).
void BoxBlurLine(int boxWidth, int evenOffset, const BYTE* in, BYTE* out, int len, int bytes);
