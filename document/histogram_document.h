#pragma once
// The histogram of what the user works on, for the histogram, levels and threshold dialogs.

struct Histogram;
class CImageDoc;

// The document's active image within the selection bounds, each pixel weighted by the
// selection mask when there is a selection. Without an active image the histogram is left
// with no channels.
void histogram_calculate_for_document(Histogram* hist, CImageDoc* doc);
