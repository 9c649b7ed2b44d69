#pragma once
// File-type codes: the 16-bit number that says what kind of file a document came from.
// Stored settings and the file-type side file carry these numbers, so they never change.

#include "platform/win_types.h"

using FileTypeCode = WORD;

inline constexpr FileTypeCode FILETYPE_NONE = 0;
inline constexpr FileTypeCode FILETYPE_ZJW = 200;
inline constexpr FileTypeCode FILETYPE_BMP = 201;
inline constexpr FileTypeCode FILETYPE_GIF = 202;
inline constexpr FileTypeCode FILETYPE_JPEG = 203;
inline constexpr FileTypeCode FILETYPE_PCD = 204;
inline constexpr FileTypeCode FILETYPE_PCX = 205;
inline constexpr FileTypeCode FILETYPE_PIC = 206;
inline constexpr FileTypeCode FILETYPE_TGA = 207;
inline constexpr FileTypeCode FILETYPE_TIFF = 208;
inline constexpr FileTypeCode FILETYPE_PNG = 209;
inline constexpr FileTypeCode FILETYPE_PSD = 210;
inline constexpr FileTypeCode FILETYPE_RAW = 211;

// Codes that several unrelated types share instead of their group's own code.
inline constexpr FileTypeCode FILETYPE_SHARED_MEDIA = 500;
inline constexpr FileTypeCode FILETYPE_SHARED_OFFICE = 501;
inline constexpr FileTypeCode FILETYPE_ASCII_TEXT = 300;
