#pragma once
// Names and signatures shared by the JPEG marker reader and writer.

#include <cstddef>

#include "platform/win_types.h"

inline constexpr char kIccBlockName[] = "jpeg_icc_profile";
inline constexpr char kIptcBlockName[] = "jpeg_iptc_profile";
inline constexpr char kSoundBlockName[] = "Wave";
// Every plain APP2 marker of a file, joined; the sound is cut out of it.
inline constexpr char kApp2BlockName[] = "APP2";
// "ICC_PROFILE" and its NUL, then a chunk number and the chunk count.
inline constexpr BYTE kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
inline constexpr std::size_t kIccHeaderSize = sizeof kIccSignature + 2;
// "Photoshop 3.0" and its NUL.
inline constexpr BYTE kPhotoshopSignature[14] = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
