#pragma once
// The in-memory tree of the registry store and its text form on disk; shared by the store
// and its file reader and writer only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

struct RegistryStore::Node {
    std::string name;
    std::map<std::string, std::unique_ptr<Node>> subkeys;     // by case-folded name
    std::vector<std::pair<std::string, RegistryData>> values; // in first-write order

    Node* FindSubKey(std::string_view key);
    // The subkey, created when missing.
    Node& SubKey(std::string_view key);
    RegistryData* FindValue(std::string_view valueName);
};

// The registry's own limits: keys nest at most 512 deep and a key name has at most 255
// characters. They also keep a damaged file from building a tree too deep to walk.
inline constexpr std::size_t kMaxRegistryKeyDepth = 512;
inline constexpr std::size_t kMaxRegistryKeyName = 255;

// A key name the store accepts: 1 to 255 bytes, no backslash, no control character.
bool IsValidRegistryKeyName(std::string_view name);

// The text form of the whole tree below `top` (whose children are the root keys).
std::string WriteRegistryText(const RegistryStore::Node& top);
// The tree read back from its text form; nothing when the text is malformed.
std::optional<RegistryStore::Node> ReadRegistryText(std::string_view text);
