#pragma once
// When a picture was taken: the Exif date of a JPEG, else the camera time the raw decoder
// finds in a JPEG, TIFF or camera raw file. Nothing in the program asks for it yet.

#include <ctime>

#include "platform/win_types.h"

// TRUE with the local time in `out`; the file type is the one being opened (the program
// state's current file type).
BOOL GetPictureDateTime(const char* path, std::time_t* out);
