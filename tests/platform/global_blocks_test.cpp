/*
 * Exercises the helpers that allocate, find, resize and free global memory blocks, including
 * blocks known only by their locked address. Palette blocks and the shared text buffer sit on top
 * of the same kind of memory. The text buffer is one shared object, so its test allocates, grows
 * and frees it in that order. A recording prompter stands in for the message box when growing
 * fails.
 */
#include "platform/global_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/message_box.h"

TEST(GlobalBlocks, FreeGlobalHandleOfNullDoesNothing)
{
    EXPECT_EQ(FreeGlobalHandle(nullptr), nullptr);
    HGLOBAL block = GlobalAlloc(GHND, 8);
    GlobalLock(block);
    GlobalLock(block);
    EXPECT_EQ(FreeGlobalHandle(block), nullptr); // locked twice, freed all the same
}

TEST(GlobalBlocks, LogPaletteBlocksAreFoundByTheirAddress)
{
    LOGPALETTE* palette = AllocLogPalette();
    ASSERT_TRUE(palette);
    HGLOBAL block = GlobalHandle(palette);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), kPaletteBlockSize);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(palette);
    for (std::size_t i = 0; i < kPaletteBlockSize; ++i)
        ASSERT_EQ(bytes[i], 0);
    FreeLockedGlobal(palette);
    EXPECT_EQ(GlobalHandle(palette), nullptr); // no block left behind
    FreeLockedGlobal(nullptr);
    int local = 0;
    EXPECT_EQ(GlobalHandle(&local), nullptr);
}

TEST(GlobalBlocks, GlobalHandleFollowsAResize)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    // Growing from 4 bytes to 1 MiB may move the storage, while the handle must stay the same. The
    // address is therefore taken only after the resize.
    HGLOBAL grown = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE);
    ASSERT_EQ(grown, block);
    void* address = GlobalLock(block);
    EXPECT_EQ(GlobalHandle(address), block);
    FreeGlobalHandle(block);
}

TEST(GlobalBlocks, CopyLogPaletteStopsAt256Entries)
{
    // Four header bytes plus 300 entries of four bytes. The array starts zeroed, so the source
    // version is 0 and the 0x300 expected below comes from the copy.
    auto source = std::make_unique<BYTE[]>(4 + 300 * 4);
    auto* from = reinterpret_cast<LOGPALETTE*>(source.get());
    from->palNumEntries = 300;
    from->palPalEntry[255] = {1, 2, 3, 0};
    LOGPALETTE* to = AllocLogPalette();
    EXPECT_EQ(CopyLogPalette(to, from), 0x300);
    EXPECT_EQ(to->palNumEntries, 256);
    EXPECT_EQ(to->palVersion, 0x300);
    EXPECT_EQ(to->palPalEntry[255].peGreen, 2);
    FreeLockedGlobal(to);
}

TEST(GlobalBlocks, LockedFixedBlockSizeIsSixteenBits)
{
    HGLOBAL handle = nullptr;
    void* address = AllocLockedGlobal(&handle, 70000);
    ASSERT_TRUE(address);
    // Only the low 16 bits of the size count: 70000 - 65536 = 4464.
    EXPECT_EQ(GlobalSize(handle), 4464u);
    EXPECT_EQ(GlobalHandle(address), handle);
    FreeGlobalHandle(handle);
}

TEST(GlobalBlocks, SharedTextBuffer)
{
    ASSERT_EQ(AllocSharedTextBuffer(16), 1);
    ASSERT_TRUE(SharedTextBuffer());
    EXPECT_STREQ(SharedTextBuffer(), "");
    std::strcpy(SharedTextBuffer(), "kept");
    ASSERT_EQ(GrowSharedTextBuffer(4096), 1);
    EXPECT_STREQ(SharedTextBuffer(), "kept");
    FreeSharedTextBuffer();
    EXPECT_EQ(SharedTextBuffer(), nullptr);

    auto recorder = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(recorder);
    EXPECT_EQ(GrowSharedTextBuffer(16), 0); // nothing to grow
    ASSERT_EQ(recorder->prompts.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(recorder->prompts[0].text.rfind("Computer memory is too low.", 0), 0u);
    // Removes the recorder so that later tests do not prompt into it.
    SetMessagePrompter(nullptr);
}
