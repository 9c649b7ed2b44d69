/*
 * Checks the stored form of a channel by writing it to a memory archive and then inspecting or
 * altering the bytes at fixed offsets. Store makes the record, DwordAt picks fields out of it, and
 * a second CArchive over the same bytes reads the channel back. Field offsets count from kBody, so
 * a change to the header moves them together. A record that cannot be used must give a null
 * channel and a definite archive error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "platform/archive.h"

namespace {

std::vector<BYTE> Store(CChannel& channel)
{
    CArchive ar;
    ar.WriteObject(&channel);
    // A fatal ASSERT_TRUE needs a void function, so a failed write is only recorded here and the
    // bytes are still returned.
    EXPECT_TRUE(ar.IsOk());
    return ar.TakeStoredBytes();
}

// Offset of the record body: WORD 0xFFFF, WORD schema, WORD name length, "CChannel".
constexpr std::size_t kBody = 6 + 8;

std::uint32_t DwordAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    // Copied with memcpy because the offsets need not be aligned: kBody is 14. The caller must
    // make sure that four bytes exist from the offset on.
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST(ChannelRecord, LayoutOfTheBody)
{
    const BYTE blue[3] = {255, 0, 0};
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(3, 2, "Alpha 1", 200, blue, nullptr));
    const auto bytes = Store(*channel);
    EXPECT_EQ(DwordAt(bytes, kBody), 200u);
    // Each colour byte takes a whole DWORD, in the blue, green, red order of the array.
    EXPECT_EQ(DwordAt(bytes, kBody + 4), 255u);
    EXPECT_EQ(DwordAt(bytes, kBody + 8), 0u);
    EXPECT_EQ(DwordAt(bytes, kBody + 12), 0u);
    EXPECT_EQ(DwordAt(bytes, kBody + 16), 1u);
    // The stored length counts the closing zero: 7 characters give 8, and the empty name below
    // gives 1.
    EXPECT_EQ(DwordAt(bytes, kBody + 36), 8u);
    EXPECT_EQ(std::memcmp(bytes.data() + kBody + 40, "Alpha 1\0", 8), 0);

    channel->SetName("");
    const auto unnamed = Store(*channel);
    EXPECT_EQ(DwordAt(unnamed, kBody + 36), 1u);
    EXPECT_EQ(unnamed[kBody + 40], 0);
}

TEST(ChannelRecord, RoundTripRebuildsTheCaches)
{
    const BYTE color[3] = {10, 20, 30};
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(8, 6, "Mask", 90, color, nullptr));
    channel->CombineRect(CHANNEL_OP_ADD, 2, 1, 3, 2);
    channel->SetShowFlag(FALSE);
    auto bytes = Store(*channel);
    // Stored bounds that do not match the mask: the reader must not trust them.
    const std::int32_t wrong = 7;
    // Body offset 20 holds the left edge. A reader that kept it would report 7 instead of the 2
    // expected below.
    std::memcpy(bytes.data() + kBody + 20, &wrong, 4);

    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CChannel> read(in.ReadObjectOf<CChannel>());
    ASSERT_TRUE(in.IsOk());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Mask");
    EXPECT_EQ(read->GetOpacity(), 90);
    EXPECT_EQ(std::memcmp(read->GetColor(), color, 3), 0);
    EXPECT_FALSE(read->GetShowFlag());
    RECT bounds;
    read->GetBoundsRect(&bounds);
    EXPECT_EQ(bounds.left, 2);
    EXPECT_EQ(bounds.top, 1);
    // Right and bottom are exclusive: 2 + 3 = 5 and 1 + 2 = 3.
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(bounds.bottom, 3);
    EXPECT_EQ(read->GetValueAt(2, 1), 255);
    EXPECT_EQ(read->GetValueAt(1, 1), 0);
}

TEST(ChannelRecord, HostileRecordsFailWithoutReadingOn)
{
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(4, 4, "A", 1, nullptr, nullptr));
    const auto good = Store(*channel);
    struct Case {
        const char* name;
        std::uint32_t nameLength; // written over the stored length
        std::size_t keep;         // bytes of the record kept
        ArchiveError expected;
    };
    // The name starts at body offset 40. Keeping 50 bytes leaves 10 of the claimed 20, while
    // keeping 60 with the true length of 2 ends the name at 42 and leaves 18 bytes for the mask.
    const Case cases[] = {
        // name_longer_than_its_buffer: "fails as corrupt, allocates nothing"
        {"name longer than its buffer", 300, good.size(), ArchiveError::Corrupt},
        // name_past_the_end: "fails at the end of the data"
        {"name past the end", 20, kBody + 50, ArchiveError::EndOfFile},
        // record_cut_in_the_mask: "fails, leaves no channel"
        {"record cut in the mask", 2, kBody + 60, ArchiveError::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes(good.begin(), good.begin() + c.keep);
        std::memcpy(bytes.data() + kBody + 36, &c.nameLength, 4);
        CArchive in(bytes.data(), bytes.size());
        EXPECT_EQ(in.ReadObjectOf<CChannel>(), nullptr);
        EXPECT_EQ(in.GetError(), c.expected);
    }
}

// colour_image_as_mask: a 24-bit image in place of the mask "fails as corrupt".
TEST(ChannelRecord, MaskMustBeEightBit)
{
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(4, 4, "A", 1, nullptr, nullptr));
    auto* colour = new CDibImage;
    ASSERT_TRUE(colour->CreateDIB(4, 4, 24));
    channel->ReplaceImage(colour);
    // Store expects the write to succeed, so the depth check under test is the one made on
    // reading.
    const auto bytes = Store(*channel);
    CArchive in(bytes.data(), bytes.size());
    EXPECT_EQ(in.ReadObjectOf<CChannel>(), nullptr);
    EXPECT_EQ(in.GetError(), ArchiveError::Corrupt);
}

} // namespace
