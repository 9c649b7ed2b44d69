#pragma once
// The corner pieces of a rectangle outside its rounded outline, selected and cleared: the
// work behind "Round Corners" and the photo frame's rounded photo.

class CDibImage;
class CImageDoc;

// Builds, from an empty selection, the four corner pieces of the rectangle (0, 0)-(width,
// height) outside its outline rounded with radius r: each corner's r x r square added, the
// ellipse inscribed in its 2r x 2r square taken away (positions and sizes truncated), with
// the marquee options as they stand.
void select_outer_corners(CImageDoc& doc, double width, double height, double r);

// Makes the selected pixels of `image` transparent and empties the selection. An empty
// selection clears nothing (clearing without a selection would clear the whole image): a
// radius too small to leave a corner piece changes no pixel.
void clear_through_selection(CImageDoc& doc, CDibImage* image);
