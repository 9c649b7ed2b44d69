/*
 * Keeps a tree of named keys and typed values in memory and mirrors it to one text file. Root()
 * loads the tree on first use, and Find() walks it for the public calls that take a key path. A
 * change edits the tree first and then calls Save(), which rewrites the whole file or, inside a
 * batch, just sets m_unsaved for EndBatch() to act on. When a write fails the change stays in the
 * tree and m_unsaved stays set, so a later successful write carries it too. Nodes live on the
 * heap, so a Node pointer survives the adding of sibling keys.
 */
#include "platform/registry_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "platform/registry_store_tree.h"

namespace {

// A store file larger than this is not a store we wrote; it is treated as damaged.
constexpr std::uintmax_t kMaxStoreFileBytes = 64u << 20;

// Folds A to Z and nothing else, whatever the locale: 'Q' becomes 'q', while the bytes of a UTF-8
// letter pass through unchanged.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Makes the map key for Node::subkeys, so "Software" and "SOFTWARE" both land on "software". It
// must fold exactly as RegistryNamesEqual compares.
std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    // write() may take fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal arrived before any byte was written; the same call is simply made again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `text` to a temporary file beside `file`, flushes it to disk and renames it over
// `file`; on any failure the temporary file is removed and `file` stays as it was.
bool ReplaceFileAtomically(const std::filesystem::path& file, const std::string& text)
{
    // The error code is not looked at here: if the directory is still missing, mkstemp below fails
    // and reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file has to share the target's directory, because rename() replaces a file in
    // one step only within one file system.
    std::string temp = file.string() + ".tmp-XXXXXX";
    // mkstemp overwrites the X's in place, so from here on temp holds the real name that rename
    // and unlink need.
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close() stands first in the condition so that the descriptor is released even when the write
    // failed; its own error also counts as a failure.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temp.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before anything is read, so an oversized file costs no memory. A file of
    // exactly kMaxStoreFileBytes still passes.
    if (ec || size > kMaxStoreFileBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no error here: it gives an empty string, which ReadRegistryText then
    // rejects for want of a header.
    if (in.bad())
        return std::nullopt;
    return std::move(text).str();
}

} // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b)
{
    // The length test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

bool IsValidRegistryKeyName(std::string_view name)
{
    // A backslash separates names in the file's key lines and a line break would split one, so
    // neither may occur in a name. The cast matters where char is signed: UTF-8 bytes would
    // otherwise be negative and count as control characters.
    return !name.empty() && name.size() <= kMaxRegistryKeyName &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

RegistryStore::Node* RegistryStore::Node::FindSubKey(std::string_view key)
{
    auto it = subkeys.find(FoldedName(key));
    return it == subkeys.end() ? nullptr : it->second.get();
}

RegistryStore::Node& RegistryStore::Node::SubKey(std::string_view key)
{
    // operator[] adds an empty slot for a new name, which is filled at once. An existing node
    // keeps the spelling it was first given.
    auto& slot = subkeys[FoldedName(key)];
    if (!slot) {
        slot = std::make_unique<Node>();
        slot->name = std::string(key);
    }
    return *slot;
}

RegistryData* RegistryStore::Node::FindValue(std::string_view valueName)
{
    // A linear search, since values sit in a vector to keep their order. Adding or erasing a value
    // can invalidate the returned pointer.
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& v) { return RegistryNamesEqual(v.first, valueName); });
    return it == values.end() ? nullptr : &it->second;
}

std::filesystem::path RegistryStoreFile()
{
    namespace fs = std::filesystem;
    const char kFileName[] = "registry.txt";
    // A variable that is set but empty counts as unset, here and for the next one.
    if (const char* home = std::getenv("VELMORA_CONFIG_HOME"); home && *home)
        return fs::path(home) / kFileName;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "velmora" / kFileName;
    const char* user = std::getenv("HOME");
    // Without HOME the path is relative to the current directory: ./.config/velmora/registry.txt.
    return fs::path(user ? user : ".") / ".config" / "velmora" / kFileName;
}

RegistryStore::RegistryStore(std::filesystem::path file) : m_file(std::move(file)) {}

// Defined here because unique_ptr needs the complete Node to delete it, and the class header only
// declares Node.
RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::Instance()
{
    // The path is worked out once, on the first call; later changes to the environment have no
    // effect on this store.
    static RegistryStore store(RegistryStoreFile());
    return store;
}

void RegistryStore::Reload()
{
    // Starting from an empty tree makes a missing file an ordinary first run. Changes not yet
    // written are dropped along with the old tree.
    m_root = std::make_unique<Node>();
    m_unsaved = false;
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec))
        return;
    std::optional<std::string> text = ReadWholeFile(m_file);
    std::optional<Node> tree = text ? ReadRegistryText(*text) : std::nullopt;
    if (tree) {
        *m_root = std::move(*tree);
        return;
    }
    // Unreadable and malformed files both end up here. "registry.txt" becomes "registry.txt.bad",
    // replacing an earlier file of that name.
    std::filesystem::path kept = m_file;
    kept += ".bad";
    std::filesystem::rename(m_file, kept, ec);
}

RegistryStore::Node& RegistryStore::Root()
{
    if (!m_root)
        Reload();
    return *m_root;
}

// Root keys always exist, so the first name never fails.
RegistryStore::Node* RegistryStore::Find(const RegistryPath& key)
{
    if (key.empty())
        return nullptr;
    // SubKey, not FindSubKey: looking up a root creates it, so KeyExists is true for any one-name
    // path.
    Node* node = &Root().SubKey(key.front());
    for (auto it = std::next(key.begin()); node && it != key.end(); ++it)
        node = node->FindSubKey(*it);
    return node;
}

bool RegistryStore::Save()
{
    // In a batch the first test short-circuits, so nothing is written and the tree is marked
    // unsaved. Otherwise the mark records whether the write failed.
    m_unsaved = m_batchDepth > 0 || !ReplaceFileAtomically(m_file, WriteRegistryText(Root()));
    // A change inside a batch reports success; the outcome of the write comes from EndBatch.
    return m_batchDepth > 0 || !m_unsaved;
}

bool RegistryStore::EndBatch()
{
    // The test keeps a surplus EndBatch from driving the depth below zero.
    if (m_batchDepth > 0)
        --m_batchDepth;
    // With two nested batches the inner end goes from 2 to 1 and returns true without writing; the
    // outer end reaches 0 and saves if anything is unsaved.
    return m_batchDepth > 0 || !m_unsaved || Save();
}

bool RegistryStore::KeyExists(const RegistryPath& key)
{
    return Find(key) != nullptr;
}

bool RegistryStore::CreateKey(const RegistryPath& key)
{
    // All names are checked before the tree is touched, so a bad name late in the path leaves no
    // half-built branch.
    if (key.empty() || key.size() > kMaxRegistryKeyDepth ||
        !std::all_of(key.begin(), key.end(), IsValidRegistryKeyName))
        return false;
    // An existing key costs no file write.
    if (Find(key))
        return true;
    Node* node = &Root();
    for (const std::string& name : key)
        node = &node->SubKey(name);
    return Save();
}

bool RegistryStore::DeleteKey(const RegistryPath& key)
{
    // Besides protecting the roots, this guarantees that the parent path below has at least one
    // name, so Find returns a parent.
    if (key.size() < 2)
        return false;
    Node* node = Find(key);
    if (!node || !node->subkeys.empty())
        return false;
    Node* parent = Find(RegistryPath(key.begin(), std::prev(key.end())));
    // Erasing uses the folded name, as the caller's spelling may differ from the stored one. The
    // node's values go with it.
    parent->subkeys.erase(FoldedName(key.back()));
    return Save();
}

std::vector<std::string> RegistryStore::SubKeyNames(const RegistryPath& key)
{
    std::vector<std::string> names;
    // The map is ordered by folded name, but the spelling given at creation is returned. The names
    // are copies, so the caller may delete keys while going through them.
    if (Node* node = Find(key))
        for (const auto& [folded, sub] : node->subkeys)
            names.push_back(sub->name);
    return names;
}

std::vector<std::string> RegistryStore::ValueNames(const RegistryPath& key)
{
    std::vector<std::string> names;
    if (Node* node = Find(key))
        for (const auto& [name, data] : node->values)
            names.push_back(name);
    return names;
}

const RegistryData* RegistryStore::FindValue(const RegistryPath& key, std::string_view name)
{
    Node* node = Find(key);
    return node ? node->FindValue(name) : nullptr;
}

bool RegistryStore::SetValue(const RegistryPath& key, std::string_view name, RegistryData data)
{
    Node* node = Find(key);
    if (!node)
        return false;
    // Overwriting keeps the value's position and its first spelling; only type and bytes change.
    if (RegistryData* existing = node->FindValue(name))
        *existing = std::move(data);
    else
        node->values.emplace_back(std::string(name), std::move(data));
    return Save();
}

bool RegistryStore::DeleteValue(const RegistryPath& key, std::string_view name)
{
    Node* node = Find(key);
    if (!node)
        return false;
    // Searches again rather than calling Node::FindValue, because erase needs an iterator. The
    // remaining values keep their order.
    auto it = std::find_if(node->values.begin(), node->values.end(),
                           [&](const auto& v) { return RegistryNamesEqual(v.first, name); });
    if (it == node->values.end())
        return false;
    node->values.erase(it);
    return Save();
}
