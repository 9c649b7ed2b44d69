#pragma once
// Work-file streams written by hand for the work-file tests: numbers, texts and byte blocks
// field by field, object records through the archive (so their class numbering follows
// their order, as in any archive).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive.h"

class StreamWriter {
public:
    StreamWriter& Dword(std::uint32_t value)
    {
        m_ar << value;
        return *this;
    }
    StreamWriter& Int(std::int32_t value)
    {
        m_ar << value;
        return *this;
    }
    StreamWriter& Double(double value)
    {
        m_ar << value;
        return *this;
    }
    // The archive's length-prefixed string.
    StreamWriter& Text(const std::string& text)
    {
        m_ar << text;
        return *this;
    }
    StreamWriter& Bytes(const void* data, std::size_t size)
    {
        m_ar.Write(data, size);
        return *this;
    }
    // A length that counts the zero, then the text with its zero.
    StreamWriter& ZeroTerminated(const char* text)
    {
        const std::size_t size = std::strlen(text) + 1;
        return Dword(static_cast<std::uint32_t>(size)).Bytes(text, size);
    }
    StreamWriter& Object(const CObject* object)
    {
        m_ar.WriteObject(object);
        return *this;
    }
    std::size_t Size() const { return m_ar.GetPosition(); }
    std::vector<BYTE> Take() { return m_ar.TakeStoredBytes(); }

private:
    CArchive m_ar;
};

// Where fields of the small document's stream start, for tests that damage them.
struct StreamOffsets {
    std::size_t canvas = 0;
    std::size_t paletteSize = 0;
    std::size_t layerCount = 0;
    std::size_t selectionFlag = 0;
    std::size_t channelCount = 0;
    std::size_t blockCount = 0;
    std::size_t blockSize = 0;
    std::size_t pathCount = 0;
    std::size_t pointCount = 0;
    std::size_t pathName = 0;
    std::size_t ownerIndex = 0;
    std::size_t guideCount = 0;
    std::size_t extension = 0;
    std::size_t extensionLayers = 0;
};

inline void PatchDword(std::vector<BYTE>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<BYTE>(value >> (8 * i));
}

inline std::uint32_t ReadDword(const std::vector<BYTE>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
    return value;
}

// The offset of the first byte where the two differ (the shorter size when one is a prefix
// of the other); -1 when they are equal.
inline std::int64_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<std::int64_t>(i);
    return a.size() == b.size() ? -1 : static_cast<std::int64_t>(common);
}

// Fields 3 to 18 of the document record as the tests write them: a work file of 72 dpi with
// no transparent colour, and save settings with quality 75 and no palette.
inline void WritePlainFileFields(StreamWriter& w)
{
    w.Int(200).Int(0).Int(0).Int(-1).Int(0);
    w.Text("").Text("").Text("");
    w.Int(72).Int(72).Int(0);
    w.Int(75).Int(0).Int(2).Int(0).Int(1).Int(0).Int(0).Int(0).Int(-1).Int(0).Int(0).Int(0).Int(24);
    w.Dword(0).Text("").Text("%f (%n)");
}
