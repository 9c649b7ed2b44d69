// Single registry values: text, expandable text, binary and DWORD reads, writes and deletes.

#include "base/files/RegistryValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/registry_store.h"

namespace {

// The tests keep their values under this one key, apart from the Program Files folder, which
// belongs to the machine root.
constexpr const char* kKey = "Software\\ValueTest";

// Values go in through the functions under test or straight into the store, which allows types and
// bytes that the text functions would not write.
class RegistryValues : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The store outlives a test. A ProgramFilesDir left behind would spoil the check that
        // expects no known folder, and old values could hide a failed write.
        RegistryDelete(HKEY_CURRENT_USER, kKey, nullptr);
        RegistryDelete(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft", nullptr);
    }
    // A value of any type, written straight into the store.
    static void Store(const char* name, DWORD type, const std::vector<BYTE>& bytes)
    {
        // The same key as kKey, given as separate parts with the root first.
        const RegistryPath key = {"HKEY_CURRENT_USER", "Software", "ValueTest"};
        // This runs again for each value, so creating a key that exists has to keep the values
        // already in it.
        RegistryStore::Instance().CreateKey(key);
        ASSERT_TRUE(RegistryStore::Instance().SetValue(key, name, RegistryData{type, bytes}));
    }
    // The terminating zero is stored too: "ab" becomes the three bytes 'a', 'b' and 0.
    static std::vector<BYTE> Text(const std::string& s)
    {
        return std::vector<BYTE>(s.c_str(), s.c_str() + s.size() + 1);
    }
};

} // namespace

TEST_F(RegistryValues, TextReadsOnlyStringsThatFitAndAreNotEmpty)
{
    ASSERT_EQ(RegWriteText(HKEY_CURRENT_USER, kKey, "Name", "Velmora"), 0);
    ASSERT_EQ(RegWriteText(HKEY_CURRENT_USER, kKey, "Empty", ""), 0);
    // An empty name writes the key's default value, which the row with the null name reads back.
    ASSERT_EQ(RegWriteText(HKEY_CURRENT_USER, kKey, "", "default"), 0);
    RegistryWriteDword(HKEY_CURRENT_USER, kKey, "Number", 5);
    // The size counts the terminator: "Velmora" has 7 characters, so 8 is just enough, while 7
    // fails and gives an empty text, not a shortened one.
    const struct {
        const char* name;
        std::size_t size;
        int result;
        const char* text;
    } cases[] = {
        {"Name", 500, 1, "Velmora"},  {"Name", 8, 1, "Velmora"},    {"Name", 7, 0, ""},
        {"Empty", 500, 0, ""},        {"Missing", 500, 0, ""},      {"Number", 500, 0, ""},
        {nullptr, 500, 1, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(default)");
        char out[500];
        // Old content in the buffer shows that a failed read empties it and does not leave it as
        // it was.
        std::strcpy(out, "stale");
        EXPECT_EQ(RegReadText(HKEY_CURRENT_USER, kKey, c.name, out, c.size), c.result);
        EXPECT_STREQ(out, c.text);
    }
    // Here the key itself is missing, which must clear the buffer just as a missing value does.
    char out[8] = "stale";
    EXPECT_EQ(RegReadText(HKEY_CURRENT_USER, "Software\\NoSuchKey", "Name", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(RegistryValues, WritesReportFailureAndDeletingMissingValuesIsQuiet)
{
    // One part of this key is 300 characters long, which the store does not accept.
    const std::string badKey = std::string(kKey) + "\\" + std::string(300, 'k');
    EXPECT_NE(RegWriteText(HKEY_CURRENT_USER, badKey, "Name", "x"), 0)
        << "a key the store refuses is a failure, not a success";
    ASSERT_EQ(RegWriteText(HKEY_CURRENT_USER, kKey, "Run", "x"), 0);
    EXPECT_EQ(RegValueExists(HKEY_CURRENT_USER, kKey, "Run"), 1);
    EXPECT_EQ(RegDeleteNamedValue(HKEY_CURRENT_USER, kKey, "Run"), 0);
    EXPECT_EQ(RegValueExists(HKEY_CURRENT_USER, kKey, "Run"), 0);
    // Deleting what is already gone, or giving a null root or a missing key, returns 0 as well, so
    // 0 does not tell whether a value was there.
    EXPECT_EQ(RegDeleteNamedValue(HKEY_CURRENT_USER, kKey, "Run"), 0);
    EXPECT_EQ(RegDeleteNamedValue(nullptr, kKey, "Run"), 0);
    EXPECT_EQ(RegDeleteNamedValue(HKEY_CURRENT_USER, "Software\\NoSuchKey", "Run"), 0);
    EXPECT_EQ(RegValueExists(HKEY_CURRENT_USER, "Software\\NoSuchKey", "Run"), 0);
}

TEST_F(RegistryValues, ExpandedTextReplacesOnlyAKnownProgramFilesFolder)
{
    // The same variable is stored under different types and positions, so that each read differs
    // from "Files" in one respect.
    Store("Plain", REG_SZ, Text("%ProgramFiles%\\x.exe"));
    Store("Files", REG_EXPAND_SZ, Text("%programfiles%\\Velmora\\x.exe"));
    Store("System", REG_EXPAND_SZ, Text("%SystemRoot%\\x.exe"));
    Store("Two", REG_EXPAND_SZ, Text("%Other%\\%ProgramFiles%"));
    Store("Binary", REG_BINARY, Text("%ProgramFiles%"));
    auto read = [](const char* name) { return RegReadExpandedText(HKEY_CURRENT_USER, kKey, name); };

    EXPECT_EQ(read("Files"), "%programfiles%\\Velmora\\x.exe") << "no folder known yet";
    ASSERT_TRUE(RegistryWriteString(HKEY_LOCAL_MACHINE,
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                    "ProgramFilesDir", "/opt"));
    std::string folder;
    EXPECT_EQ(GetProgramFilesDir(folder), 1);
    EXPECT_EQ(folder, "/opt");
    // The variable's name matches in any case, and only the variable is replaced: "%programfiles%"
    // becomes "/opt" and the backslashes after it stay.
    EXPECT_EQ(read("Files"), "/opt\\Velmora\\x.exe");
    EXPECT_EQ(read("Plain"), "%ProgramFiles%\\x.exe");
    EXPECT_EQ(read("System"), "%SystemRoot%\\x.exe");
    EXPECT_EQ(read("Two"), "%Other%\\%ProgramFiles%") << "only the first variable counts";
    // The bytes spell a text, but the binary type alone makes the result empty.
    EXPECT_EQ(read("Binary"), "");
    EXPECT_EQ(read("Missing"), "");
}

TEST_F(RegistryValues, BinaryTakesTypesThreeAndZeroAndDwordGivesOneOnFailure)
{
    Store("Bytes", REG_BINARY, {1, 2, 3});
    Store("Untyped", REG_NONE, {9, 8});
    Store("Text", REG_SZ, Text("ab"));
    // The lowest byte comes first, so 78 56 34 12 reads as 0x12345678.
    Store("Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
    const struct {
        const char* name;
        std::vector<BYTE> bytes; // empty: NULL expected
    } cases[] = {{"Bytes", {1, 2, 3}}, {"Untyped", {9, 8}}, {"Text", {}}, {"Number", {}},
                 {"Missing", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row has 77 bytes, so a size that was never filled in fails the comparison.
        DWORD size = 77;
        // The caller owns the returned array, and the BYTE[] form of the pointer releases it with
        // delete[].
        std::unique_ptr<BYTE[]> data(RegReadBinary(HKEY_CURRENT_USER, kKey, c.name, &size));
        ASSERT_EQ(data != nullptr, !c.bytes.empty());
        if (data) {
            EXPECT_EQ(size, c.bytes.size());
            EXPECT_EQ(std::vector<BYTE>(data.get(), data.get() + size), c.bytes);
        }
    }
    DWORD size = 0;
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, "Number", &size), 0x12345678u);
    EXPECT_EQ(size, 4u);
    // A failed read returns 1, which a caller cannot tell from a stored 1. The size pointer may be
    // null.
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, "Bytes", nullptr), 1u);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, "Missing", nullptr), 1u);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\NoSuchKey", "Number", nullptr), 1u);
}
