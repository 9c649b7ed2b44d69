#pragma once
// Carrying out a save request.

#include "formats/ImageSaveRequest.h"

// Fills the request's source depth and compression from its DIB and, when the write flag is
// set, writes the file with the writer registered for the request's format. Non-zero on
// success; 0 without a DIB, without a writer for the format, or when the writer fails.
int ExportImage(ImageSaveRequest* request);
