/*
 * Exercises the registry wrapper by writing values through CRegistryKey and reading them back
 * through typed readers, raw value objects and enumeration. The fixture cases share one key that
 * is emptied and created anew before each test, while the RegistryValue cases build a value in
 * memory and need no key. Enumeration is ended through calls that name no key, so the fixture's
 * teardown ends it whatever the test did. Most checks pair a refused call with one that succeeds
 * at the next size or type, which pins the exact limit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/registry.h"
#include "platform/registry_key.h"
#include "platform/registry_store.h"

namespace {

constexpr const char* kTestKey = "Software\\RegistryTest";

// Each test starts with an empty key of its own below HKEY_CURRENT_USER.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The result is ignored because the key may not exist yet. Without this delete, values
        // left by an earlier test would upset the counts read through QueryInfo.
        RegistryDelete(HKEY_CURRENT_USER, kTestKey, nullptr);
        ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kTestKey));
    }
    void TearDown() override { RegistryEnumEnd(); }

    CRegistryKey key;
};

// Copies the strings and frees each one, so the entries must come from malloc and dangle
// afterwards. The array itself is left to the caller, since it may be a local one.
std::vector<std::string> TakeStrings(char** array, int count)
{
    std::vector<std::string> strings;
    for (int i = 0; i < count; ++i) {
        strings.emplace_back(array[i]);
        std::free(array[i]);
    }
    return strings;
}

} // namespace

TEST_F(RegistryTest, OpenFindsOnlyExistingKeysAndCreateMakesThem)
{
    CRegistryKey sub;
    EXPECT_EQ(sub.Open(key.Key(), "a\\b"), nullptr);
    EXPECT_NE(sub.Create(key.Key(), "a\\b"), nullptr);
    sub.Close();
    // Finds the key made as a\b below the test key, so path lookup ignores case and Create also
    // made the missing parent a.
    EXPECT_NE(sub.Open(HKEY_CURRENT_USER, "software\\registrytest\\A\\B"), nullptr);
    EXPECT_EQ(CRegistryKey().Connect(HKEY_LOCAL_MACHINE, "\\\\server"), nullptr);
}

TEST_F(RegistryTest, LogFontReadsOnlyFromABinaryThatFits)
{
    LOGFONT font{};
    // A fill pattern rather than zeros, so that a byte written by a refused read shows up in the
    // comparison with the saved copy.
    std::memset(&font, 0x5A, sizeof font);
    const LOGFONT before = font;
    // One byte too many is the smallest size that must not fit.
    const std::vector<BYTE> larger(sizeof(LOGFONT) + 1, 1);
    const BYTE smaller[4] = {1, 2, 3, 4};

    ASSERT_TRUE(key.WriteBinary("large", larger.data(), static_cast<unsigned>(larger.size())));
    EXPECT_FALSE(key.ReadBinary("large", &font, sizeof font));
    ASSERT_TRUE(key.WriteString("text", "Arial"));
    EXPECT_FALSE(key.ReadBinary("text", &font, sizeof font));
    EXPECT_FALSE(key.ReadBinary("missing", &font, sizeof font));
    EXPECT_EQ(std::memcmp(&font, &before, sizeof font), 0);

    ASSERT_TRUE(key.WriteBinary("small", smaller, sizeof smaller));
    ASSERT_TRUE(key.ReadBinary("small", &font, sizeof font));
    // The stored bytes 1, 2, 3, 4 land in the first member and read as 0x04030201 in little-endian
    // order. The bytes after them keep the 0x5A pattern.
    EXPECT_EQ(font.lfHeight, 0x04030201);
    EXPECT_EQ(std::memcmp(&font.lfWidth, &before.lfWidth, sizeof font - 4), 0);
}

TEST_F(RegistryTest, TypedReadsCheckTheStoredType)
{
    // The subkey does not exist yet; the write creates it.
    ASSERT_TRUE(key.WriteDword("sub", "number", 0xDEADBEEF));
    ASSERT_TRUE(key.WriteString("sub", "text", "abc"));
    DWORD number = 0;
    EXPECT_TRUE(key.ReadDword("sub", "NUMBER", &number));
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_FALSE(key.ReadDword("sub", "text", &number));

    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(key.ReadString("sub", "text", buffer, 3)); // 4 bytes stored
    ASSERT_TRUE(key.ReadString("sub", "text", buffer, 4));
    // Three letters and the NUL are copied, and the fifth byte is still the 'x' from the fill.
    EXPECT_EQ(std::string(buffer, 5), std::string("abc\0x", 5));

    std::string text;
    ASSERT_TRUE(key.ReadCString("sub", "text", text));
    EXPECT_EQ(text, "abc");
    char* copy = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(key.ReadStringAlloc("sub", "text", &copy, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
}

TEST_F(RegistryTest, MultiStringsRoundTripAndRespectTheCapacity)
{
    const char* texts[] = {"one", "two", "three"};
    ASSERT_TRUE(key.WriteMultiString("list", const_cast<char**>(texts), 3));

    CRegistryValue value;
    ASSERT_TRUE(key.QueryValue("list", value));
    EXPECT_EQ(value.Type(), REG_MULTI_SZ);
    // The closing NUL counts 1, and each string counts its own NUL: 4 for "one", 4 for "two" and 6
    // for "three", 15 in all.
    EXPECT_EQ(value.Size(), 1u + 4 + 4 + 6);
    char* array[3] = {};
    EXPECT_FALSE(value.GetMultiString(array, 2));
    ASSERT_TRUE(value.GetMultiString(array, 3));
    EXPECT_EQ(TakeStrings(array, 3), (std::vector<std::string>{"one", "two", "three"}));

    char** allocated = nullptr;
    int count = 0;
    ASSERT_TRUE(key.ReadMultiStringAlloc("list", &allocated, &count));
    EXPECT_EQ(TakeStrings(allocated, count).size(), 3u);
    // The strings and the array are separate allocations; TakeStrings has freed only the strings.
    std::free(allocated);

    // The old entry shows that the read replaces the contents instead of appending.
    std::vector<std::string> strings{"old"};
    ASSERT_TRUE(key.ReadStringArray("list", strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(RegistryValue, EmptyMultiStringIsTwoNuls)
{
    CRegistryValue value;
    ASSERT_TRUE(value.SetMultiString(nullptr, 0));
    ASSERT_EQ(value.Size(), 2u);
    EXPECT_EQ(std::memcmp(value.Data(), "\0\0", 2), 0);
    std::vector<std::string> strings{"old"};
    ASSERT_TRUE(value.GetStringArray(strings));
    EXPECT_TRUE(strings.empty());
}

// Data that lacks its closing NULs must not lead the split past the end of the block.
TEST(RegistryValue, MultiStringWithoutTerminatorsStopsAtTheEnd)
{
    CRegistryValue value;
    // The length of 5 leaves out the literal's own NUL, so "cd" is ended only by the end of the
    // block.
    ASSERT_TRUE(value.SetRaw(REG_MULTI_SZ, "ab\0cd", 5));
    std::vector<std::string> strings;
    ASSERT_TRUE(value.GetStringArray(strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"ab", "cd"}));
}

TEST(RegistryValue, GetStringNeedsRoomForTheAddedNul)
{
    CRegistryValue value;
    ASSERT_TRUE(value.SetString("abc")); // 4 bytes with the terminator
    char buffer[5] = "zzzz";
    // GetString puts a NUL after the 4 stored bytes, so it needs 5, whereas ReadString above
    // accepts 4 for the same text.
    EXPECT_FALSE(value.GetString(buffer, 4));
    ASSERT_TRUE(value.GetString(buffer, 5));
    EXPECT_EQ(std::memcmp(buffer, "abc\0\0", 5), 0);
    DWORD number = 0;
    EXPECT_FALSE(value.GetDword(&number));
}

TEST_F(RegistryTest, WriteValueRefusesEmptyAndUnknownTypes)
{
    CRegistryValue value;
    EXPECT_FALSE(key.WriteValue("none", value));
    ASSERT_TRUE(value.SetRaw(REG_QWORD, "12345678", 8));
    EXPECT_FALSE(key.WriteValue("qword", value));
    // Starting from 9 proves that QueryInfo really stored the zero.
    unsigned subKeys = 9, values = 9;
    ASSERT_TRUE(key.QueryInfo(&subKeys, &values));
    EXPECT_EQ(values, 0u);
}

TEST_F(RegistryTest, EnumerationWalksValuesAndStopsAtAnUnsupportedType)
{
    ASSERT_TRUE(key.WriteDword("first", 1));
    ASSERT_TRUE(key.WriteString("second", "two"));
    ASSERT_TRUE(
        RegistryStore::Instance().SetValue({"HKEY_CURRENT_USER", "Software", "RegistryTest"},
                                           "third", RegistryData{REG_QWORD, std::vector<BYTE>(8)}));
    ASSERT_TRUE(key.WriteDword("fourth", 4));

    char* name = nullptr;
    CRegistryValue value;
    ASSERT_TRUE(key.EnumFirstValue(&name, value));
    EXPECT_STREQ(name, "first");
    ASSERT_TRUE(key.EnumNextValue(&name, value));
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(value.Type(), REG_SZ);
    // The walk ends at "third" and does not skip ahead to "fourth".
    EXPECT_FALSE(key.EnumNextValue(&name, value));
    CRegistryKey::EnumEnd();

    CRegistryKey empty;
    ASSERT_TRUE(empty.Create(key.Key(), "empty"));
    EXPECT_FALSE(empty.EnumFirstValue(&name, value));
}

TEST_F(RegistryTest, DeletingAKeyRemovesTheWholeTree)
{
    ASSERT_TRUE(key.WriteDword("a\\b\\c", "deep", 1));
    ASSERT_TRUE(key.WriteDword("a\\d", "side", 2));
    ASSERT_TRUE(key.WriteDword("a", "top", 3));
    ASSERT_TRUE(key.WriteDword("keep", "other", 4));

    // A null value name means the subkey itself, with everything below it.
    EXPECT_TRUE(key.Delete("a", nullptr));
    CRegistryKey probe;
    EXPECT_EQ(probe.Open(key.Key(), "a"), nullptr);
    unsigned subKeys = 0, values = 0;
    ASSERT_TRUE(key.QueryInfo(&subKeys, &values));
    EXPECT_EQ(subKeys, 1u);

    EXPECT_TRUE(key.Delete("keep", "other"));
    EXPECT_FALSE(key.Delete("keep", "other"));
    // With neither a subkey nor a value named, the call fails and the key stays usable.
    EXPECT_FALSE(key.Delete(nullptr, nullptr));
    EXPECT_TRUE(key.DeleteSubKeys());
    ASSERT_TRUE(key.QueryInfo(&subKeys, &values));
    EXPECT_EQ(subKeys, 0u);
}
