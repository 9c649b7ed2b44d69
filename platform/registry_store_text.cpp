// The store's text form: a header line, then one "[root\key\...]" line per key followed by
// its values, one per line:
//   "name"=dword:0000002a          a 4-byte DWORD
//   "name"=str(1):"text"           a string type whose bytes are the text and one NUL
//   "name"=hex(3):01,02,ff         any other type and size, byte by byte
// Value names and texts are quoted with \\ \" \n \r \t and \xHH escapes; bytes from 0x80 up
// are written as they are, so UTF-8 text stays readable.

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/registry_store_tree.h"

namespace {

// The first non-empty line must equal this exactly, number included. Any other header makes the
// whole file malformed, and Reload sets it aside.
constexpr std::string_view kHeader = "velmora-registry 1";
constexpr DWORD kTypeDword = 4;

bool IsTextType(DWORD type)
{
    // REG_MULTI_SZ is left out: its data is a list with several NULs, which the quoted form does
    // not carry, so it is written as hex.
    return type == 1 || type == 2 || type == 6; // REG_SZ, REG_EXPAND_SZ, REG_LINK
}

// The counterpart of TakeQuoted; an escape added to one needs the same in the other. Line breaks
// have to be escaped because the reader cuts the text into lines before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        // Without the cast, bytes from 0x80 up could be negative and be escaped as control
        // characters.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char hex[5];
                // Two digits every time, since the reader takes exactly two: byte 0x01 followed by
                // the letter a becomes \x01a and is not misread. The buffer fits the four
                // characters and the closing NUL.
                std::snprintf(hex, sizeof hex, "\\x%02x", u);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// One NUL at the end and none before it: the value can be written as quoted text.
bool HoldsOneTerminatedText(const std::vector<BYTE>& bytes)
{
    if (bytes.empty() || bytes.back() != 0)
        return false;
    // Stops one short of the last byte, which was checked above. Bytes 61 00 qualify as the text
    // "a"; 61 00 00 do not and are written as hex.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0)
            return false;
    return true;
}

// Picks the most readable form that gives back the same type and bytes. A DWORD type with 3 bytes,
// or a string without its NUL, falls through to hex, which takes any data.
void AppendValue(std::string& out, const std::string& name, const RegistryData& data)
{
    AppendQuoted(out, name);
    char buffer[32];
    if (data.type == kTypeDword && data.bytes.size() == 4) {
        // The lowest byte comes first whatever the host's byte order: 2a 00 00 00 prints as
        // 0000002a. The top byte is cast before the shift because as an int a value from 0x80 up
        // would run into the sign bit.
        DWORD v = data.bytes[0] | data.bytes[1] << 8 | data.bytes[2] << 16 |
                  static_cast<DWORD>(data.bytes[3]) << 24;
        std::snprintf(buffer, sizeof buffer, "=dword:%08x\n", v);
        out += buffer;
    } else if (IsTextType(data.type) && HoldsOneTerminatedText(data.bytes)) {
        std::snprintf(buffer, sizeof buffer, "=str(%u):", data.type);
        out += buffer;
        // The final NUL is left out of the quotes and ReadValueData puts it back: 68 69 00 with
        // type 1 becomes str(1):"hi".
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(data.bytes.data()),
                                           data.bytes.size() - 1));
        out += '\n';
    } else {
        std::snprintf(buffer, sizeof buffer, "=hex(%u):", data.type);
        out += buffer;
        // No bytes at all leaves nothing after the colon, which reads back as an empty value.
        for (std::size_t i = 0; i < data.bytes.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", data.bytes[i]);
            out += buffer;
        }
        out += '\n';
    }
}

// Writes a key and then everything below it, handing the full path down. Recursion depth follows
// key depth, which CreateKey and ReadKeyLine hold to kMaxRegistryKeyDepth.
void AppendKey(std::string& out, const RegistryStore::Node& node, const std::string& path)
{
    // Keys with values, and empty leaves, need their own line; the others are implied by
    // the keys below them.
    if (!node.values.empty() || node.subkeys.empty()) {
        out += '[' + path + "]\n";
        // Values must directly follow their key's line, before any subkey, since the reader
        // attaches them to the last key line it saw.
        for (const auto& [name, data] : node.values)
            AppendValue(out, name, data);
    }
    for (const auto& [folded, sub] : node.subkeys)
        AppendKey(out, *sub, path + '\\' + sub->name);
}

// Reads text from the front of `in`: a quoted string with the escapes above.
bool TakeQuoted(std::string_view& in, std::string& out)
{
    // On failure `in` is left unmoved, but `out` may hold part of the text; callers give up on the
    // line in that case.
    if (in.empty() || in.front() != '"')
        return false;
    out.clear();
    std::size_t i = 1;
    // An escaped quote does not end the loop, because the backslash branch consumes the character
    // after it.
    while (i < in.size() && in[i] != '"') {
        char c = in[i++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= in.size())
            return false;
        char e = in[i++];
        switch (e) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            unsigned byte = 0;
            // Both characters must be hex digits: from_chars has to stop exactly two further on,
            // so \x4 followed by a quote is refused.
            if (i + 2 > in.size() ||
                std::from_chars(in.data() + i, in.data() + i + 2, byte, 16).ptr !=
                    in.data() + i + 2)
                return false;
            out += static_cast<char>(byte);
            i += 2;
            break;
        }
        // An unknown escape is an error rather than a literal character, so damage is noticed
        // instead of changing a value.
        default:
            return false;
        }
    }
    // The text ran out before a closing quote.
    if (i >= in.size())
        return false;
    in.remove_prefix(i + 1);
    return true;
}

// Moves `in` forward only on a match, so ReadValueData can try one form after another on the same
// text. substr shortens itself when the input is shorter than the prefix.
bool TakePrefix(std::string_view& in, std::string_view prefix)
{
    if (in.substr(0, prefix.size()) != prefix)
        return false;
    in.remove_prefix(prefix.size());
    return true;
}

// Reads at most `digits` characters and stops at the first that is no digit: "12):" in base 10
// gives 12 and leaves "):". A number too large for the type fails and leaves `in` as it was.
template <typename Number>
bool TakeNumber(std::string_view& in, Number& out, int base, std::size_t digits)
{
    std::size_t n = std::min(digits, in.size());
    auto [end, ec] = std::from_chars(in.data(), in.data() + n, out, base);
    if (ec != std::errc() || end == in.data())
        return false;
    in.remove_prefix(static_cast<std::size_t>(end - in.data()));
    return true;
}

// "(T):" after "str" or "hex".
bool TakeType(std::string_view& in, DWORD& type)
{
    return TakePrefix(in, "(") && TakeNumber(in, type, 10, 10) && TakePrefix(in, "):");
}

// `in` is a copy, so the caller's view does not move. Each form must use up its whole text;
// anything left over is an error.
bool ReadValueData(std::string_view in, RegistryData& data)
{
    if (TakePrefix(in, "dword:")) {
        DWORD v = 0;
        // Exactly eight digits are wanted: "2a" fails on length, and "0000002g" fails because one
        // character is left.
        if (in.size() != 8 || !TakeNumber(in, v, 16, 8) || !in.empty())
            return false;
        data.type = kTypeDword;
        data.bytes = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        return true;
    }
    if (TakePrefix(in, "str")) {
        std::string text;
        if (!TakeType(in, data.type) || !TakeQuoted(in, text) || !in.empty())
            return false;
        data.bytes.assign(text.begin(), text.end());
        data.bytes.push_back(0);
        return true;
    }
    if (!TakePrefix(in, "hex") || !TakeType(in, data.type))
        return false;
    data.bytes.clear();
    while (!in.empty()) {
        // Each byte but the first needs a comma before it. A trailing comma fails too, since the
        // size test below then finds no digits.
        if (!data.bytes.empty() && !TakePrefix(in, ","))
            return false;
        unsigned byte = 0;
        // TakeNumber would be content with one digit, so the second character is checked here;
        // "1,02" is refused instead of being read as 1.
        if (in.size() < 2 || !std::isxdigit(static_cast<unsigned char>(in[1])) ||
            !TakeNumber(in, byte, 16, 2))
            return false;
        data.bytes.push_back(static_cast<BYTE>(byte));
    }
    return true;
}

// "[root\key\...]": the key, created in `top` when missing.
RegistryStore::Node* ReadKeyLine(std::string_view line, RegistryStore::Node& top)
{
    // The caller has already seen the opening bracket. Three characters is the least that leaves
    // room for a name, so "[]" is refused.
    if (line.size() < 3 || line.back() != ']')
        return nullptr;
    line = line.substr(1, line.size() - 2);
    RegistryStore::Node* node = &top;
    // A path of 512 names returns from inside the loop; one with 513 runs out of turns and is
    // refused.
    for (std::size_t depth = 1; depth <= kMaxRegistryKeyDepth; ++depth) {
        std::size_t cut = line.find('\\');
        std::string_view name = line.substr(0, cut);
        // A doubled or trailing backslash gives an empty name and fails here.
        if (!IsValidRegistryKeyName(name))
            return nullptr;
        // Keys that have no line of their own come into being here, as do parents listed after
        // their children. A repeated key line reaches the same node again.
        node = &node->SubKey(name);
        if (cut == std::string_view::npos)
            return node;
        line.remove_prefix(cut + 1);
    }
    return nullptr;
}

} // namespace

std::string WriteRegistryText(const RegistryStore::Node& top)
{
    std::string out(kHeader);
    out += '\n';
    // Roots without values or subkeys are skipped, because a mere lookup creates them. An empty
    // tree is thus the header alone, which reads back as an empty tree.
    for (const auto& [folded, root] : top.subkeys)
        if (!root->values.empty() || !root->subkeys.empty())
            AppendKey(out, *root, root->name);
    return out;
}

std::optional<RegistryStore::Node> ReadRegistryText(std::string_view text)
{
    RegistryStore::Node top;
    // The key that value lines belong to. Its node is on the heap, so the pointer holds while
    // further keys are added.
    RegistryStore::Node* current = nullptr;
    bool sawHeader = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line break; the rest of the text is then consumed whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Accepts files saved with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!sawHeader) {
            if (line != kHeader)
                return std::nullopt;
            sawHeader = true;
        } else if (line.front() == '[') {
            if (!(current = ReadKeyLine(line, top)))
                return std::nullopt;
        } else {
            std::string name;
            RegistryData data;
            // A value before any key line, or a second value whose name differs only in case,
            // rejects the whole text. The order counts: `name` has to be read before FindValue can
            // look for it.
            if (!current || !TakeQuoted(line, name) || !TakePrefix(line, "=") ||
                !ReadValueData(line, data) || current->FindValue(name))
                return std::nullopt;
            current->values.emplace_back(std::move(name), std::move(data));
        }
    }
    // Text with no lines, or blank ones only, is malformed rather than an empty store.
    if (!sawHeader)
        return std::nullopt;
    return top;
}
