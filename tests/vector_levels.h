#pragma once
// Runs a test once for every vector level this machine offers, so the portable, AVX2 and
// 512-bit forms of a routine are each held to the same bytes wherever the tests run:
//
//     class BlurForms : public VectorLevelTest {};
//     TEST_P(BlurForms, MatchTheSampler) { ... }
//     VELMORA_VECTOR_LEVELS(BlurForms);
//
// The level is capped for the body of each test and put back after it.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/processor_features.h"

// Failures name the level rather than its bytes.
inline void PrintTo(VectorLevel level, std::ostream* os)
{
    *os << VectorLevelName(level);
}

inline std::vector<VectorLevel> VectorLevelsOfThisMachine()
{
    std::vector<VectorLevel> levels;
    for (int level = 0; level <= static_cast<int>(MachineVectorLevel()); ++level)
        levels.push_back(static_cast<VectorLevel>(level));
    return levels;
}

class VectorLevelTest : public testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override { level_.emplace(GetParam()); }
    void TearDown() override { level_.reset(); }

private:
    std::optional<ScopedVectorLevel> level_;
};

inline std::string VectorLevelTestName(const testing::TestParamInfo<VectorLevel>& info)
{
    std::string name = VectorLevelName(info.param);
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

#define VELMORA_VECTOR_LEVELS(fixture)                                                           \
    INSTANTIATE_TEST_SUITE_P(AtEachLevel, fixture,                                               \
                             testing::ValuesIn(VectorLevelsOfThisMachine()), VectorLevelTestName)
