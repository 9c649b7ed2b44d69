#pragma once
// Bytes through a 256-entry table, 64 at a time where the processor has 512-bit byte permutes
// (the table held in four registers), 32 at a time with AVX2 (the table in sixteen byte
// shuffles), one at a time elsewhere; the same bytes either way.

#include "image/ops/op_frame.h"

void map_bytes(BYTE* bytes, int count, const ByteMap& map);
