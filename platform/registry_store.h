#pragma once
// The file-backed store that stands in for the system registry: a tree of keys below a few
// root keys, each key holding named, typed values. Key and value names compare without
// regard to ASCII case and keep the spelling they were created with. Every change is
// written to disk at once, through a temporary file that is renamed over the old one, so a
// crash mid-write leaves the previous store intact.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

// One stored value: its registry type and its bytes exactly as written.
struct RegistryData {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// A key's place in the tree: the root's name ("HKEY_CURRENT_USER") followed by the key
// names below it.
using RegistryPath = std::vector<std::string>;

class RegistryStore {
public:
    // A store kept in `file`; nothing is read until first use.
    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The program's store, kept in the file named by RegistryStoreFile().
    static RegistryStore& Instance();

    const std::filesystem::path& File() const { return m_file; }

    // Forgets everything in memory and reads the file again (as a new run would). An
    // unreadable or malformed file gives an empty store; the bad file is kept beside it
    // with the suffix ".bad" so that the next write does not destroy it.
    void Reload();

    bool KeyExists(const RegistryPath& key);
    // Creates the key and any missing keys above it. FALSE for a name that is empty, longer
    // than 255 bytes or holds a backslash or a control character, for a key more than 512
    // deep, or when the store cannot be written.
    bool CreateKey(const RegistryPath& key);
    // Removes a key that has no subkeys, with its values. FALSE when it does not exist, has
    // subkeys, is a root, or the store cannot be written.
    bool DeleteKey(const RegistryPath& key);

    // Names of the key's subkeys in name order, or of its values in the order they were
    // first written; empty when the key does not exist.
    std::vector<std::string> SubKeyNames(const RegistryPath& key);
    std::vector<std::string> ValueNames(const RegistryPath& key);

    // The stored value, or null when the key or the value does not exist. The pointer
    // stays valid until the next change of the store.
    const RegistryData* FindValue(const RegistryPath& key, std::string_view name);
    // Stores the value in an existing key. FALSE when the key does not exist or the store
    // cannot be written (the value is then kept in memory and goes out with the next write).
    bool SetValue(const RegistryPath& key, std::string_view name, RegistryData data);
    // FALSE when the value does not exist or the store cannot be written.
    bool DeleteValue(const RegistryPath& key, std::string_view name);

    // Between these, changes stay in memory and the file is written once, at the end of the
    // outermost batch; EndBatch reports whether that write succeeded.
    void BeginBatch() { ++m_batchDepth; }
    bool EndBatch();

    struct Node;

private:
    Node* Find(const RegistryPath& key);
    Node& Root();
    bool Save();

    std::filesystem::path m_file;
    std::unique_ptr<Node> m_root; // null until loaded
    int m_batchDepth = 0;
    bool m_unsaved = false;
};

// Holds back the store's file writes for the lifetime of the object: many settings written
// in a row (the write-back at close) cost one file write instead of one each.
class RegistryWriteBatch {
public:
    explicit RegistryWriteBatch(RegistryStore& store = RegistryStore::Instance()) : m_store(store)
    {
        m_store.BeginBatch();
    }
    ~RegistryWriteBatch() { m_store.EndBatch(); }
    RegistryWriteBatch(const RegistryWriteBatch&) = delete;
    RegistryWriteBatch& operator=(const RegistryWriteBatch&) = delete;

private:
    RegistryStore& m_store;
};

// Where the program's store lives: $VELMORA_CONFIG_HOME, else $XDG_CONFIG_HOME/velmora,
// else ~/.config/velmora, with the file name "registry.txt".
std::filesystem::path RegistryStoreFile();

// Case-insensitive comparison of key and value names, as the registry compares them.
bool RegistryNamesEqual(std::string_view a, std::string_view b);
