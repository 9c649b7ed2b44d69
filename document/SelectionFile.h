#pragma once
// Selection files (.sel): one serialised CChannel, the first object of an archive.

#include <cstddef>
#include <vector>

#include "platform/win_types.h"

class CChannel;
class CImageDoc;
class CObject;

// The largest selection file that is read; larger files are refused before anything is read.
inline constexpr std::size_t kMaxSelectionFileBytes = std::size_t(1) << 30;

// The archive bytes of the object; empty when it could not be written.
std::vector<BYTE> WriteSelectionBytes(const CObject* object);

// The channel of the bytes, owned by the caller, belonging to `doc` (may be null) with its
// mask marked as a channel image. Null for empty bytes, another class or a damaged record.
CChannel* ReadSelectionBytes(const BYTE* data, std::size_t size, CImageDoc* doc);
