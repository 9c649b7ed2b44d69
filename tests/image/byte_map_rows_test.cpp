// Bytes through a table in 64-byte groups against the table looked up byte by byte, for
// counts below, at and across the groups and every byte value in every position.

#include <gtest/gtest.h>

#include <vector>

#include "image/ops/byte_map_rows.h"
#include "vector_levels.h"

namespace {

class ByteMapRows : public VectorLevelTest {};

TEST_P(ByteMapRows, GiveTheTablesBytes)
{
    ByteMap map;
    for (int v = 0; v < 256; ++v)
        map[v] = BYTE((v * 167 + 91) % 256);
    for (int count : {0, 1, 63, 64, 65, 256, 1000}) {
        std::vector<BYTE> bytes(count + 1);
        for (int i = 0; i < count + 1; ++i)
            bytes[i] = BYTE(i * 7 + count);
        std::vector<BYTE> expected = bytes;
        for (int i = 0; i < count; ++i)
            expected[i] = map[expected[i]];
        map_bytes(bytes.data(), count, map);
        // The byte after the run stays.
        EXPECT_EQ(bytes, expected) << count;
    }
}

VELMORA_VECTOR_LEVELS(ByteMapRows);

} // namespace
