#pragma once
// Row and column transfers of pixel regions over tiled images; pixel_region.cpp hands tiled
// sources here. Not a public interface.

#include "pixel/pixel_region.h"

void tiled_read_row(const PixelRegion* pr, int x, int y, int w, BYTE* out, int subsample);
void tiled_write_row(const PixelRegion* pr, int x, int y, int w, const BYTE* in);
void tiled_read_column(const PixelRegion* pr, int x, int y, int h, BYTE* out, int subsample);
void tiled_write_column(const PixelRegion* pr, int x, int y, int h, const BYTE* in);
