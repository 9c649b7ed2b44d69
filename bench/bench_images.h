#pragma once
// The 6000 x 4000 24-bit packed DIB that benchmarks of whole-DIB operations share: smooth
// bands with fine detail, so run-length coders find some runs and resamplers some edges.

#include "platform/global_memory.h"

class CDibImage;

// Made on first use and kept for the run.
HGLOBAL BenchPhotoDib();
// A 6000 x 4000 24-bit layer image of fine detail that the filter benchmarks copy and run on.
CDibImage& BenchPhotoImage();
