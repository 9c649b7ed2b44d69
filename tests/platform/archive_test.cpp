/*
 * Pins down the byte format of CArchive and how it behaves on damaged or short data. Most tests
 * store values or objects, compare the bytes, and read them back through a second archive; others
 * feed it hand-written bytes and check the error. Objects go through WriteObject and ReadObjectOf,
 * which number classes and objects in one shared sequence, so a later record can refer back by
 * index. The last group runs the same sequence of blocks through memory, a sink and a source,
 * where write_blocks and expect_blocks must stay in step.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small serial class with a nested object, as the layer and channel records have.
class CArchiveTestItem : public CObject {
    DECLARE_SERIAL(CArchiveTestItem)
public:
    std::int32_t value = 0;
    std::string name;
    // Not owned by this class: whoever reads an item back has to free the child as well, unless a
    // derived class does it.
    CArchiveTestItem* child = nullptr;

    void Serialize(CArchive& ar) override
    {
        // Both branches must handle the fields in the same order, since the record has no field
        // names. The child is a full object record of its own, so reading and writing recurse
        // until a null child ends the chain.
        if (ar.IsStoring()) {
            ar << value << name;
            ar.WriteObject(child);
        } else {
            ar >> value >> name;
            child = ar.ReadObjectOf<CArchiveTestItem>();
        }
    }
};
// The last argument is the schema number, written in front of the class name in the record; a
// record with another number is expected to fail with BadSchema.
IMPLEMENT_SERIAL(CArchiveTestItem, CObject, 0)

// An item that owns its child, as a layer owns its images.
class CArchiveTestOwner : public CArchiveTestItem {
    DECLARE_SERIAL(CArchiveTestOwner)
public:
    // The child must come from new, or be detached before the owner is destroyed.
    ~CArchiveTestOwner() override { delete child; }
};
IMPLEMENT_SERIAL(CArchiveTestOwner, CArchiveTestItem, 0)

// A class that never reads its record: a reference to it must not pass for an item.
class CArchiveTestOther : public CObject {
    DECLARE_SERIAL(CArchiveTestOther)
};
// Schema 2 is repeated in the "wrong class" record below, so that record can be refused only for
// its type and not for its schema.
IMPLEMENT_SERIAL(CArchiveTestOther, CObject, 2)

std::vector<BYTE> bytes_of(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v));
    return out;
}

} // namespace

TEST(Archive, NumbersAreLittleEndianAndReadBack)
{
    CArchive out;
    // -2 is stored as FE FF FF FF, and 1.5 is the double 0x3FF8000000000000, whose six zero bytes
    // come first in little-endian order.
    out << BYTE(0x12) << WORD(0x3456) << std::int32_t(-2) << DWORD(0x789ABCDE) << 1.5;
    EXPECT_EQ(out.GetStoredBytes(), bytes_of({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xDE, 0xBC,
                                              0x9A, 0x78, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));

    CArchive in(out.TakeStoredBytes());
    BYTE b;
    WORD w;
    std::int32_t i;
    DWORD d;
    double x;
    in >> b >> w >> i >> d >> x;
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(Archive, ReadingPastTheEndFailsAndStaysFailed)
{
    const BYTE data[] = {1, 2, 3};
    CArchive in(data, sizeof data);
    // The read needs four bytes and three are left. The target starts at 7 to show that a failed
    // read sets it to zero instead of leaving it alone.
    DWORD d = 7;
    in >> d;
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(in.GetError(), ArchiveError::EndOfFile);
    // Nothing was consumed and later reads give nothing, even ones that would fit.
    BYTE b = 9;
    in >> b;
    EXPECT_EQ(b, 0);
    EXPECT_EQ(in.BytesLeft(), 3u);

    CArchive raw(data, sizeof data);
    BYTE buffer[5] = {9, 9, 9, 9, 9};
    // Unlike a typed read, a raw Read delivers what there is: three bytes, then zeros for the rest
    // of the request. It still puts the archive in the failed state.
    EXPECT_EQ(raw.Read(buffer, 5), 3u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 5), bytes_of({1, 2, 3, 0, 0}));
    EXPECT_FALSE(raw.IsOk());
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        const char* name;
        std::size_t length;
        std::vector<BYTE> prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, 0xFF announces a WORD, so 255 becomes FF, then
    // FF 00. The WORD form ends at 0xFFFD, because 0xFFFE there marks UTF-16 text and 0xFFFF
    // announces a DWORD; 0xFFFE is therefore stored as FF, FF FF, FE FF 00 00.
    const Case cases[] = {
        {"empty", 0, {0}},
        {"short", 254, {254}},
        {"byte limit", 255, {0xFF, 0xFF, 0x00}},
        {"word", 0xFFFD, {0xFF, 0xFD, 0xFF}},
        {"dword", 0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text(c.length, 'a');
        CArchive out;
        out << text;
        const std::vector<BYTE>& stored = out.GetStoredBytes();
        ASSERT_EQ(stored.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + c.prefix.size()), c.prefix);
        CArchive in(stored.data(), stored.size());
        std::string back;
        in >> back;
        EXPECT_TRUE(in.IsOk());
        EXPECT_EQ(back, text);
    }
}

TEST(Archive, StringsAreDecodedToUtf8)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        std::string text;
    };
    // In the second case E9 would need two continuation bytes in UTF-8 and has one, so the text is
    // taken as Windows-1252: E9 becomes C3 A9 and 80 becomes E2 82 AC. In the third the length 2
    // counts UTF-16 units, not bytes, and AC 20 is U+20AC.
    const Case cases[] = {
        {"utf-8 kept", {3, 'a', 0xC3, 0xA9}, "a\xC3\xA9"},
        {"windows-1252 widened", {3, 'a', 0xE9, 0x80}, "a\xC3\xA9\xE2\x82\xAC"},
        {"utf-16 marker", {0xFF, 0xFE, 0xFF, 2, 'h', 0, 0xAC, 0x20}, "h\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes.data(), c.bytes.size());
        std::string text;
        in >> text;
        EXPECT_TRUE(in.IsOk());
        EXPECT_EQ(text, c.text);
    }
}

TEST(Archive, StringLongerThanTheDataFailsWithoutAllocating)
{
    // Announces 0xFFFFFFFE characters and holds two.
    const auto data = bytes_of({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    CArchive in(data.data(), data.size());
    // The old contents must go, so that a failed read cannot pass for a string that was read.
    std::string text = "x";
    in >> text;
    EXPECT_EQ(in.GetError(), ArchiveError::EndOfFile);
    EXPECT_TRUE(text.empty());
}

TEST(Archive, ObjectRecordsNameTheClassOnceAndNumberClassesAndObjectsTogether)
{
    CArchiveTestItem leaf;
    leaf.value = 7;
    CArchiveTestItem root;
    root.value = 5;
    root.name = "ab";
    // leaf is written twice, first inside root and then alone, so the second write must come out
    // as a reference.
    root.child = &leaf;

    CArchive out;
    out.WriteObject(&root);
    out.WriteObject(&leaf);
    out.WriteObject(nullptr);
    const auto expected = bytes_of({
        0xFF, 0xFF, 0,   0,   16,  0, // new class, schema 0, name length
        'C',  'A',  'r', 'c', 'h', 'i', 'v', 'e', 'T', 'e', 's', 't',
        'I',  't',  'e', 'm', 5,   0,   0,   0,   2,   'a', 'b', // root: class is index 1, root
                                                                 // index 2
        0x01, 0x80,                        // leaf: class reference 0x8000 | 1, leaf becomes index 3
        7,    0,    0,   0,   0,   0,   0, // leaf's value, empty name, null child
        3,    0,                           // a second write of leaf refers to object 3
        0,    0,                           // null object
    });
    EXPECT_EQ(out.GetStoredBytes(), expected);

    CArchive in(out.GetStoredBytes().data(), out.GetStoredBytes().size());
    std::unique_ptr<CArchiveTestItem> readRoot(in.ReadObjectOf<CArchiveTestItem>());
    ASSERT_TRUE(readRoot);
    // The item class does not free its child, so the test takes ownership of both objects
    // separately.
    std::unique_ptr<CArchiveTestItem> readLeaf(readRoot->child);
    ASSERT_TRUE(readLeaf);
    EXPECT_EQ(readRoot->value, 5);
    EXPECT_EQ(readRoot->name, "ab");
    EXPECT_EQ(readLeaf->value, 7);
    EXPECT_EQ(readLeaf->child, nullptr);
    // The reference yields the same pointer as before, not a new object, so it must not be given a
    // second owner.
    EXPECT_EQ(in.ReadObjectOf<CArchiveTestItem>(), readLeaf.get());
    EXPECT_EQ(in.ReadObjectOf<CArchiveTestItem>(), nullptr);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(Archive, DamagedObjectRecordsAreRejected)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        ArchiveError error;
    };
    // The name length 0x7FFF must be refused as BadClass although one byte of the name is left, so
    // the limit is checked before the name is read. In a WORD the top bit marks a class reference:
    // 0x8005 means class 5 and 0x0004 means object 4. 0x7FFF announces a DWORD index, whose top
    // bit plays the same part: 0x80000009 means class 9.
    const Case cases[] = {
        {"unknown class", bytes_of({0xFF, 0xFF, 0, 0, 3, 0, 'C', 'N', 'o'}),
         ArchiveError::BadClass},
        {"wrong class", bytes_of({0xFF, 0xFF, 2,   0,   17,  0,   'C', 'A', 'r', 'c', 'h', 'i',
                                  'v',  'e',  'T', 'e', 's', 't', 'O', 't', 'h', 'e', 'r'}),
         ArchiveError::BadClass},
        {"wrong schema", bytes_of({0xFF, 0xFF, 1,   0,   16,  0,   'C', 'A', 'r', 'c', 'h',
                                   'i',  'v',  'e', 'T', 'e', 's', 't', 'I', 't', 'e', 'm'}),
         ArchiveError::BadSchema},
        {"class name too long", bytes_of({0xFF, 0xFF, 0, 0, 0xFF, 0x7F, 'C'}),
         ArchiveError::BadClass},
        {"class name cut short", bytes_of({0xFF, 0xFF, 0, 0, 16, 0, 'C', 'A'}),
         ArchiveError::EndOfFile},
        {"class reference never read", bytes_of({0x05, 0x80}), ArchiveError::BadIndex},
        {"class reference zero", bytes_of({0x00, 0x80}), ArchiveError::BadIndex},
        {"object reference never read", bytes_of({0x04, 0x00}), ArchiveError::BadIndex},
        {"big class reference never read", bytes_of({0xFF, 0x7F, 9, 0, 0, 0x80}),
         ArchiveError::BadIndex},
        {"record cut short", bytes_of({0xFF, 0xFF, 0,   0,   16,  0,   'C', 'A', 'r', 'c', 'h', 'i',
                                       'v',  'e',  'T', 'e', 's', 't', 'I', 't', 'e', 'm', 5,   0}),
         ArchiveError::EndOfFile},
        {"empty archive", {}, ArchiveError::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes.data(), c.bytes.size());
        // The last record before the empty one has a complete header but two of the four value
        // bytes. Even then no half-filled object may be returned.
        EXPECT_EQ(in.ReadObjectOf<CArchiveTestItem>(), nullptr);
        EXPECT_EQ(in.GetError(), c.error);
    }
}

TEST(Archive, ReferenceToAClassEntryIsNotAnObject)
{
    // Index 1 is the class read just before; used as an object reference it is invalid.
    CArchiveTestItem item;
    CArchive out;
    out.WriteObject(&item);
    std::vector<BYTE> bytes = out.TakeStoredBytes();
    // The two bytes form the WORD 1. Without the 0x8000 bit it is read as an object reference,
    // while the item itself has index 2.
    bytes.push_back(1);
    bytes.push_back(0);
    CArchive in(std::move(bytes));
    std::unique_ptr<CArchiveTestItem> first(in.ReadObjectOf<CArchiveTestItem>());
    ASSERT_TRUE(first);
    EXPECT_EQ(in.ReadObjectOf<CArchiveTestItem>(), nullptr);
    EXPECT_EQ(in.GetError(), ArchiveError::BadIndex);
}

TEST(Archive, ReferenceBackToASkippedObjectFails)
{
    // A root with a child, skipped; then a reference back to the root or to its child.
    CArchiveTestItem leaf;
    CArchiveTestOwner root;
    root.child = &leaf;
    // The owner class is index 1, root 2, the item class 3 and leaf 4, so the two rounds end with
    // a reference to 2 and to 4.
    for (const CArchiveTestItem* back : {static_cast<CArchiveTestItem*>(&root), &leaf}) {
        CArchive out;
        out.WriteObject(&root);
        out.WriteObject(back);
        CArchive in(out.TakeStoredBytes());
        // Skipping still has to count the classes and objects it passes. The later reference then
        // hits a known index with no object behind it, and must give BadIndex instead of a
        // pointer.
        in.SkipObject(CArchiveTestOwner::ThisClass());
        ASSERT_TRUE(in.IsOk());
        EXPECT_EQ(in.ReadObjectOf<CArchiveTestItem>(), nullptr);
        EXPECT_EQ(in.GetError(), ArchiveError::BadIndex);
    }
    // The owner's destructor deletes its child, and leaf lives on the stack.
    root.child = nullptr;
}

namespace {

// Keeps what it is handed, piece by piece; refuses everything after `limit` bytes.
class RecordingSink : public ArchiveSink {
public:
    bool Put(const BYTE* data, std::size_t size) override
    {
        // A piece is taken whole or not at all, so the recorded bytes never exceed the limit.
        if (bytes.size() + size > limit)
            return false;
        bytes.insert(bytes.end(), data, data + size);
        pieces.push_back(size);
        return true;
    }
    std::vector<BYTE> bytes;
    std::vector<std::size_t> pieces;
    std::size_t limit = SIZE_MAX;
};

// Gives the bytes of a block, of which only the first `available` exist.
class BlockSource : public ArchiveSource {
public:
    explicit BlockSource(const std::vector<BYTE>& bytes) : bytes(bytes), available(bytes.size()) {}
    std::size_t Get(BYTE* data, std::size_t size) override
    {
        // The subtraction is unsigned and relies on next never passing available, so a test has to
        // lower available before the first read.
        const std::size_t n = std::min(size, available - next);
        std::copy_n(bytes.begin() + std::ptrdiff_t(next), n, data);
        next += n;
        return n;
    }
    // A reference, not a copy: the block must outlive the source.
    const std::vector<BYTE>& bytes;
    std::size_t available;
    std::size_t next = 0;
};

// Small values around raw blocks of every size that matters to a buffer of 1 MiB: empty,
// small, just under, at and well over it, so the blocks start at every kind of place.
const std::vector<std::size_t> kBlockSizes = {0, 5, (1u << 20) - 3, 1u << 20, 3u << 20, 17};

std::vector<BYTE> block_of(std::size_t size, int seed)
{
    std::vector<BYTE> block(size);
    // i * 31 alone repeats every 256 bytes. The i >> 9 term adds one for each 512 bytes, so data
    // shifted by 512 no longer matches.
    for (std::size_t i = 0; i < size; ++i)
        block[i] = BYTE(i * 31 + std::size_t(seed) * 7 + (i >> 9));
    return block;
}

void write_blocks(CArchive& ar)
{
    for (std::size_t i = 0; i < kBlockSizes.size(); ++i) {
        // The number and the name take 4 + 6 = 10 bytes, which moves the start of each block away
        // from round offsets. Block 1 starts at 20 and block 2 at 35.
        ar << std::int32_t(i) << std::string("block");
        const std::vector<BYTE> block = block_of(kBlockSizes[i], int(i));
        ar.Write(block.data(), block.size());
    }
    ar << 2.5;
}

void expect_blocks(CArchive& ar)
{
    for (std::size_t i = 0; i < kBlockSizes.size(); ++i) {
        SCOPED_TRACE(i);
        std::int32_t index = -1;
        std::string name;
        ar >> index >> name;
        EXPECT_EQ(index, std::int32_t(i));
        EXPECT_EQ(name, "block");
        std::vector<BYTE> block(kBlockSizes[i]);
        EXPECT_EQ(ar.Read(block.data(), block.size()), block.size());
        EXPECT_TRUE(block == block_of(kBlockSizes[i], int(i)));
    }
    // The closing double shows that the position is still right after the last raw block, before
    // the archive is expected to be empty.
    double last = 0;
    ar >> last;
    EXPECT_EQ(last, 2.5);
    EXPECT_TRUE(ar.IsOk());
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

} // namespace

TEST(Archive, ASinkGetsExactlyTheBytesOfAnArchiveInMemory)
{
    CArchive memory;
    write_blocks(memory);
    RecordingSink sink;
    CArchive streamed(sink);
    write_blocks(streamed);
    // The position is compared before Flush, so it has to include bytes that wait in the buffer
    // and have not reached the sink.
    EXPECT_EQ(streamed.GetPosition(), memory.GetPosition());
    // Without the flush the end of the data could still be in the buffer and missing from
    // sink.bytes.
    ASSERT_TRUE(streamed.Flush());
    EXPECT_TRUE(sink.bytes == memory.GetStoredBytes());
    // Nothing is handed on in pieces larger than the buffer except the large blocks themselves.
    for (std::size_t piece : sink.pieces)
        EXPECT_TRUE(piece <= (1u << 20) || piece == (3u << 20)) << piece;
}

TEST(Archive, ASinkThatRefusesFailsTheArchive)
{
    RecordingSink sink;
    sink.limit = 100;
    CArchive out(sink);
    write_blocks(out);
    // The error must be there before Flush is called: the blocks add up to about 5 MiB, which
    // cannot all wait in a 1 MiB buffer.
    EXPECT_EQ(out.GetError(), ArchiveError::WriteFailed);
    EXPECT_FALSE(out.Flush());
    EXPECT_LE(sink.bytes.size(), 100u);
}

TEST(Archive, ASourceReadsLikeTheBlockItGives)
{
    CArchive out;
    write_blocks(out);
    const std::vector<BYTE> bytes = out.TakeStoredBytes();
    BlockSource source(bytes);
    CArchive in(source, bytes.size());
    expect_blocks(in);
}

TEST(Archive, ASourceThatRunsShortFailsWhereItEnds)
{
    CArchive out;
    write_blocks(out);
    const std::vector<BYTE> bytes = out.TakeStoredBytes();
    // Short inside a small value, inside a buffered block and inside a large block.
    for (const std::size_t available : {std::size_t(2), std::size_t(40), bytes.size() / 2}) {
        SCOPED_TRACE(available);
        // Block 2 starts at byte 35, so 40 ends five bytes into it. The total is 5242967 bytes,
        // and its half, 2621483, falls inside the 3 MiB block, which starts at 2097204.
        BlockSource source(bytes);
        source.available = available;
        // The archive is told the full size, so it can notice the shortage only when the source
        // returns less than it was asked for.
        CArchive in(source, bytes.size());
        std::vector<BYTE> everything(bytes.size(), 0xEE);
        EXPECT_EQ(in.Read(everything.data(), everything.size()), available);
        EXPECT_EQ(in.GetError(), ArchiveError::EndOfFile);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(available),
                               everything.begin()));
        EXPECT_EQ(everything.back(), 0); // the rest is zeroed
    }
    BlockSource source(bytes);
    source.available = 40;
    CArchive in(source, bytes.size());
    std::int32_t index = -1;
    std::string name;
    std::vector<BYTE> block(5);
    in >> index >> name >> index >> name;
    in.Read(block.data(), block.size());
    in >> index;
    EXPECT_EQ(in.GetError(), ArchiveError::EndOfFile);
    EXPECT_EQ(index, 0);
}
