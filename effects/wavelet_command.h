#pragma once
// "Wavelet Decompose...": asks for the number of wavelet layers, then turns the active layer
// into detail layers and a residual layer as one undo group.

class CImageDoc;

// The command's handler; nothing without an active layer image or when the question is
// cancelled. A decomposition that runs out of memory is reported and its group undone.
void RunWaveletDecompose(CImageDoc& doc);
