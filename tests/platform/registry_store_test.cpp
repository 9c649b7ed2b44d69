/*
 * Checks a registry kept in a text file: values and keys are set through one RegistryStore and
 * read back through a second one on the same file, so that the answer comes from disk. Outside a
 * batch, a change is written at once, and a failed write leaves the old file in place. A file that
 * cannot be parsed is set aside and the store starts empty. The fixture gives each test its own
 * folder, and the final test checks how the file's location follows the environment.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>

#include "platform/registry_store.h"
#include "platform/registry_value.h"

namespace fs = std::filesystem;

namespace {

// Copies exactly the characters in the view and adds no terminator. Callers that want a stored NUL
// pass a string_view with an explicit length, as a plain literal would stop at the first NUL.
RegistryData Bytes(DWORD type, std::string_view text)
{
    return RegistryData{type, {text.begin(), text.end()}};
}

std::string Repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Binary mode keeps line ends and odd bytes as they are, so the result can be compared byte for
// byte.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty folder named after it, below VELMORA_CONFIG_HOME, which must be set
// before the tests run. The store file itself does not exist until a test or a store writes it.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(std::getenv("VELMORA_CONFIG_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left, such as a store file or a .bad copy, which would
        // otherwise be loaded or counted.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "registry.txt";
    }

    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // store opens it.
    void WriteFile(std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

    fs::path folder;
    fs::path file;
    const RegistryPath key{"HKEY_CURRENT_USER", "Software", "Corvanti"};
};

} // namespace

TEST_F(RegistryStoreTest, EveryValueTypeSurvivesARestart)
{
    // The bytes must return unchanged, whatever the type suggests: text without a terminator,
    // embedded NULs, no bytes at all, quotes and control characters, and a value with an empty
    // name. The dword is little-endian 0x8000002A, so its top bit is set.
    const std::vector<std::pair<std::string, RegistryData>> values = {
        {"dword", RegistryData{REG_DWORD, {0x2A, 0, 0, 0x80}}},
        {"text", Bytes(REG_SZ, std::string_view("Courier New\0", 12))},
        {"expandable", Bytes(REG_EXPAND_SZ, std::string_view("%HOME%\0", 7))},
        {"unterminated text", Bytes(REG_SZ, "no terminator")},
        {"binary", RegistryData{REG_BINARY, {0, 1, 0xFF, 0x7F, '\n', '"'}}},
        {"empty binary", RegistryData{REG_BINARY, {}}},
        {"multi", Bytes(REG_MULTI_SZ, std::string_view("a\0b c\0\0", 7))},
        {"quotes \" \\ and\nnewline", Bytes(REG_SZ, std::string_view("tab\t\x01 \xC3\xA9\0", 10))},
        {"", Bytes(REG_SZ, std::string_view("unnamed\0", 8))},
    };
    {
        RegistryStore store(file);
        ASSERT_TRUE(store.CreateKey(key));
        for (const auto& [name, data] : values)
            ASSERT_TRUE(store.SetValue(key, name, data)) << name;
        ASSERT_TRUE(store.CreateKey({"HKEY_CLASSES_ROOT", ".zjw", "empty [key]"}));
    }
    // The first store is gone by now, so what this one finds was read from the file.
    RegistryStore reread(file);
    for (const auto& [name, data] : values) {
        SCOPED_TRACE(name);
        const RegistryData* found = reread.FindValue(key, name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type, data.type);
        EXPECT_EQ(found->bytes, data.bytes);
    }
    EXPECT_TRUE(reread.KeyExists({"HKEY_CLASSES_ROOT", ".zjw", "empty [key]"}));
}

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    RegistryStore store(file);
    const RegistryPath defaults{"HKEY_CURRENT_USER", "Software", "Default"};
    ASSERT_TRUE(store.CreateKey(defaults));
    ASSERT_TRUE(store.SetValue(defaults, "Text font name", Bytes(REG_SZ, "Arial")));
    ASSERT_TRUE(store.SetValue(defaults, "text font name", Bytes(REG_SZ, "Courier")));

    // The second SetValue replaced the data but kept the first spelling, so there is one name and
    // its bytes are those of Courier.
    EXPECT_EQ(store.ValueNames(defaults), std::vector<std::string>{"Text font name"});
    const RegistryData* found =
        store.FindValue({"hkey_current_user", "SOFTWARE", "default"}, "TEXT FONT NAME");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->bytes, Bytes(REG_SZ, "Courier").bytes);
    // Creating a key that exists under another spelling succeeds without adding a second one, as
    // the subkey list shows.
    EXPECT_TRUE(store.CreateKey({"HKEY_CURRENT_USER", "software", "DEFAULT"}));
    EXPECT_EQ(store.SubKeyNames({"HKEY_CURRENT_USER", "Software"}),
              std::vector<std::string>{"Default"});
}

TEST_F(RegistryStoreTest, DamagedFilesGiveAnEmptyStoreAndAreKeptAside)
{
    // Each text breaks one rule of the format. Several hold a valid header and key line before the
    // fault, so finding no key A afterwards shows that the whole file is refused and not just the
    // bad line.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"not a store", "\x89PNG\r\n\x1a\n binary junk"},
        {"wrong header", "velmora-registry 99\n[HKEY_CURRENT_USER\\A]\n"},
        {"value before any key", "velmora-registry 1\n\"x\"=dword:00000001\n"},
        {"short dword", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:0001\n"},
        {"odd hex digit", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(3):0,ff\n"},
        {"unknown escape", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=str(1):\"\\q\"\n"},
        {"unclosed quote", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=str(1):\"abc\n"},
        {"empty key name", "velmora-registry 1\n[HKEY_CURRENT_USER\\\\A]\n"},
        {"value twice", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n"
                        "\"X\"=dword:00000002\n"},
        {"truncated line", "velmora-registry 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(3):01,0"},
        // A key nested far deeper than the registry allows: refused before the tree grows.
        {"key too deep", "velmora-registry 1\n[HKEY_CURRENT_USER" + Repeat("\\A", 600) + "]\n"},
        {"key name too long",
         "velmora-registry 1\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        RegistryStore store(file);
        EXPECT_FALSE(store.KeyExists({"HKEY_CURRENT_USER", "A"}));
        EXPECT_TRUE(store.SubKeyNames({"HKEY_CURRENT_USER"}).empty());
        // The refused text moves to registry.txt.bad. The folder is shared by all cases, so each
        // one must replace the copy left by the case before.
        fs::path kept = file;
        kept += ".bad";
        EXPECT_EQ(ReadText(kept), c.text);
        // The store works on and writes a good file again.
        ASSERT_TRUE(store.CreateKey({"HKEY_CURRENT_USER", "A"}));
        RegistryStore reread(file);
        EXPECT_TRUE(reread.KeyExists({"HKEY_CURRENT_USER", "A"}));
        fs::remove(file);
    }
}

// Damaged copies of a good file (bytes changed, cut short) must load or be refused whole,
// never crash or hang.
TEST_F(RegistryStoreTest, MangledFilesNeverCrashTheReader)
{
    {
        RegistryStore store(file);
        ASSERT_TRUE(store.CreateKey(key));
        ASSERT_TRUE(store.SetValue(key, "n\"ame", Bytes(REG_SZ, std::string_view("t\x01x\0", 4))));
        ASSERT_TRUE(store.SetValue(key, "bin", RegistryData{REG_BINARY, {1, 2, 3}}));
        ASSERT_TRUE(store.SetValue(key, "num", RegistryData{REG_DWORD, {1, 2, 3, 4}}));
    }
    const std::string good = ReadText(file);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text = good;
        // Overwrites one to four bytes at random places; a place may be hit twice or receive the
        // value it already had.
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            text[random() % text.size()] = static_cast<char>(random() % 256);
        // Every third round also cuts the text to a random shorter length, possibly to nothing.
        if (round % 3 == 0)
            text.resize(random() % text.size());
        WriteFile(text);
        RegistryStore store(file);
        store.KeyExists(key); // loads (or refuses) the file
    }
}

TEST_F(RegistryStoreTest, AcceptsCrLfLines)
{
    WriteFile("velmora-registry 1\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:0000000a\r\n");
    RegistryStore store(file);
    const RegistryData* found = store.FindValue({"HKEY_CURRENT_USER", "A"}, "x");
    ASSERT_NE(found, nullptr);
    // The file spells the number with its highest digit first, while the bytes in memory are
    // little-endian, so 0000000a becomes 10, 0, 0, 0.
    EXPECT_EQ(found->bytes, (std::vector<BYTE>{10, 0, 0, 0}));
}

// A write cut off midway (here by a file-size limit, as a full disk or a crash would) must
// leave the previous store file whole and no temporary file behind.
TEST_F(RegistryStoreTest, AWriteCutOffMidwayKeepsThePreviousFile)
{
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey(key));
    ASSERT_TRUE(store.SetValue(key, "kept", RegistryData{REG_DWORD, {7, 0, 0, 0}}));
    const std::string before = ReadText(file);

    // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Leaves room for the old contents and 8 bytes more, so writing the 4096-byte value starts
    // normally and fails partway. Only the soft limit is lowered, which allows it to be raised
    // again afterwards.
    limited.rlim_cur = before.size() + 8;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool written = store.SetValue(key, "big", RegistryData{REG_BINARY, std::vector<BYTE>(4096)});
    // The limit covers the whole process, so it is lifted before the checks and later writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(file), before);
    // One directory entry means that only registry.txt is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // The value lives on in memory and reaches the disk with the next successful write.
    ASSERT_TRUE(store.SetValue(key, "later", RegistryData{REG_DWORD, {1, 0, 0, 0}}));
    RegistryStore reread(file);
    // The write for this value reported failure, yet the later save carried it along, since the
    // whole store is written each time.
    EXPECT_NE(reread.FindValue(key, "big"), nullptr);
}

TEST_F(RegistryStoreTest, LeftoverTemporaryFilesDoNotDisturbLoading)
{
    {
        RegistryStore store(file);
        ASSERT_TRUE(store.CreateKey(key));
        ASSERT_TRUE(store.SetValue(key, "x", RegistryData{REG_DWORD, {3, 0, 0, 0}}));
    }
    // Imitates a write that was interrupted inside a key line. Loading must read registry.txt
    // alone and ignore this neighbour.
    std::ofstream(folder / "registry.txt.tmp-abc123") << "velmora-registry 1\n[HKEY_CURR";
    RegistryStore reread(file);
    ASSERT_NE(reread.FindValue(key, "x"), nullptr);
}

TEST_F(RegistryStoreTest, KeysAreDeletedOnlyWhenEmptyOfSubkeys)
{
    RegistryStore store(file);
    // Creating B also creates its missing parent A, which then cannot be deleted until B is gone.
    ASSERT_TRUE(store.CreateKey({"HKEY_CURRENT_USER", "A", "B"}));
    EXPECT_FALSE(store.DeleteKey({"HKEY_CURRENT_USER", "A"}));
    // The top-level key is refused as well.
    EXPECT_FALSE(store.DeleteKey({"HKEY_CURRENT_USER"}));
    EXPECT_TRUE(store.DeleteKey({"HKEY_CURRENT_USER", "a", "b"}));
    EXPECT_TRUE(store.DeleteKey({"HKEY_CURRENT_USER", "A"}));
    EXPECT_FALSE(store.KeyExists({"HKEY_CURRENT_USER", "A"}));
    // A backslash separates key names in the file, so a name holding one could not be read back as
    // a single key.
    EXPECT_FALSE(store.CreateKey({"HKEY_CURRENT_USER", "bad\\name"}));
    EXPECT_FALSE(store.CreateKey({"HKEY_CURRENT_USER", ""}));
}

TEST_F(RegistryStoreTest, ABatchWritesTheFileOnceAtItsEnd)
{
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey(key));
    const std::string before = ReadText(file);
    {
        // While the batch lives, SetValue changes only the store in memory; the end of the scope
        // writes all ten values together.
        RegistryWriteBatch batch(store);
        for (BYTE i = 0; i < 10; ++i)
            ASSERT_TRUE(store.SetValue(key, "v" + std::to_string(i),
                                       RegistryData{REG_DWORD, {i, 0, 0, 0}}));
        EXPECT_EQ(ReadText(file), before);
    }
    RegistryStore reread(file);
    EXPECT_EQ(reread.ValueNames(key).size(), 10u);
}

TEST(RegistryStoreFile, FollowsTheConfigurationFolders)
{
    const char* saved = std::getenv("VELMORA_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may become invalid once the environment
    // is changed below.
    std::string velmoraHome = saved;
    std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    // The folders are tried in a fixed order: VELMORA_CONFIG_HOME holds the file directly, then
    // XDG_CONFIG_HOME and finally .config under HOME hold it in a velmora subfolder. Each step
    // unsets the stronger variable to reach the next.
    EXPECT_EQ(RegistryStoreFile(), fs::path(velmoraHome) / "registry.txt");
    unsetenv("VELMORA_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(RegistryStoreFile(), fs::path("/xdg/velmora/registry.txt"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(RegistryStoreFile(), fs::path("/home/someone/.config/velmora/registry.txt"));

    // The environment belongs to the whole process, and the fixture reads this variable for each
    // test, so it has to be put back.
    setenv("VELMORA_CONFIG_HOME", velmoraHome.c_str(), 1);
    if (!xdg.empty())
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}
