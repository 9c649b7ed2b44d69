/*
 * Turns values, strings and object graphs into a byte stream and back, one direction per archive.
 * Writes gather in m_stored and, with a sink, leave through putStored and put; reads take from the
 * window m_dataStart to m_dataEnd, which fillBuffer slides along a source. Numbers and strings sit
 * on top of these buffers, and object records on top of both. Classes and objects must take their
 * numbers in the same order on both sides, so m_storedIndex when writing and m_loaded when reading
 * grow in step. With a sink, a final Flush has to follow the last write.
 */
#include "platform/archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

// Numbers are copied as they lie in memory, so the host's byte order becomes the stored one.
static_assert(std::endian::native == std::endian::little, "archives are little-endian");

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// The longest class name a record may carry; ours are far shorter.
constexpr WORD kMaxClassName = 64;
// How many bytes an archive with a sink or a source holds at most; a raw block at least this
// long goes straight between the record and the sink or source.
constexpr std::size_t kStreamBlock = std::size_t(1) << 20;

// Characters 0x80-0x9F of Windows-1252; the five unassigned ones keep their C1 code point.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte tells the sequence length and each further byte carries six bits: U+20AC becomes
// E2 82 AC. The caller must pass no surrogates, since nothing here rejects them.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(const std::string& s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p++;
        int extra;
        char32_t cp;
        if (c < 0x80)
            continue;
        // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2 and
        // need no range check afterwards.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the loop, so a sequence cut off at the end of the string is not read past
        // it.
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        // Lead bytes alone do not rule these out: E0 80 80 decodes to 0, ED A0 80 to the surrogate
        // D800, and F4 90 80 80 to 0x110000.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
    }
    return true;
}

std::string windows1252_to_utf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size() * 2);
    // Outside 0x80-0x9F the byte value is already the code point, so E9 becomes C3 A9, while 80
    // goes through the table to U+20AC.
    for (unsigned char c : s)
        append_utf8(out, c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : char32_t(c));
    return out;
}

std::string utf16_to_utf8(const std::vector<WORD>& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // A high and a low surrogate give one character, and the increment consumes the second
            // unit: D83D DE00 is 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form; the replacement character keeps
            // the output well-formed.
            c = 0xFFFD;
        }
        append_utf8(out, c);
    }
    return out;
}

} // namespace

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(const BYTE* data, std::size_t size) : m_mode(load), m_data(data), m_size(size)
{
    if (!data)
        m_size = 0;
    // The whole block counts as buffered, so reads of this archive find all their bytes in the
    // window and do not turn to m_source, which is null.
    m_dataEnd = m_size;
}

CArchive::CArchive(std::vector<BYTE> bytes) : m_mode(load), m_owned(std::move(bytes))
{
    // Taken after the move, from the vector that now holds the bytes.
    m_data = m_owned.data();
    m_size = m_dataEnd = m_owned.size();
}

CArchive::CArchive(ArchiveSink& sink) : m_mode(store), m_sink(&sink)
{
    m_stored.reserve(kStreamBlock);
}

// m_dataEnd stays 0, so the first read finds an empty window and fetches. The buffer is no larger
// than the archive itself when that is under one block.
CArchive::CArchive(ArchiveSource& source, std::size_t size)
    : m_mode(load), m_owned(std::min(size, kStreamBlock)), m_source(&source), m_size(size)
{
    m_data = m_owned.data();
}

void CArchive::Fail(ArchiveError error)
{
    if (m_error == ArchiveError::None)
        m_error = error;
}

std::size_t CArchive::BytesLeft() const
{
    return m_mode == load ? m_size - m_pos : 0;
}

std::size_t CArchive::GetPosition() const
{
    // Without a sink m_put stays 0. With one, putStored moves bytes from the second term to the
    // first, so the sum does not jump at a flush.
    return m_mode == load ? m_pos : m_put + m_stored.size();
}

bool CArchive::Flush()
{
    // False without a sink too. With nothing held it still succeeds, as put ignores an empty
    // block.
    return m_sink && canStore() && putStored();
}

bool CArchive::putStored()
{
    put(m_stored.data(), m_stored.size());
    m_stored.clear();
    return IsOk();
}

// Needs a sink: both ways in, Flush and Write, test m_sink first.
void CArchive::put(const BYTE* data, std::size_t size)
{
    if (size == 0 || !IsOk())
        return;
    if (!m_sink->Put(data, size))
        Fail(ArchiveError::WriteFailed);
    m_put += size;
}

// Needs a source, and m_pos inside the window. The window then starts at m_pos, which is what
// unread() counts from, so m_dataStart must change together with the move.
bool CArchive::fillBuffer(std::size_t size)
{
    // Keep the unread bytes, moved to the front, and add what fits after them.
    const std::size_t kept = m_dataEnd - m_pos;
    // Old and new place can overlap, which memmove allows and memcpy does not.
    if (kept > 0)
        std::memmove(m_owned.data(), unread(), kept);
    // Limited by the announced size as well as by the room, so bytes that follow the archive in
    // the source stay there.
    const std::size_t want = std::min(m_owned.size() - kept, m_size - m_dataEnd);
    const std::size_t got = m_source->Get(m_owned.data() + kept, want);
    m_dataStart = m_pos;
    m_dataEnd += got;
    return got == want && kept + got >= size;
}

// --- Numbers ---------------------------------------------------------------------------

template <class T> CArchive& CArchive::writeValue(T value)
{
    Write(&value, sizeof value);
    return *this;
}

template <class T> CArchive& CArchive::readValue(T& value)
{
    // Cleared before any test, so each failing path leaves 0 in the caller's variable.
    value = T{};
    if (m_mode != load || !IsOk())
        return *this;
    // The first test is against the whole archive, the second against the window. A four-byte
    // number with one byte left in the buffer makes fillBuffer keep that byte and fetch the rest.
    // Without a source the window ends at m_size, so passing the first test means the second needs
    // no refill.
    if (BytesLeft() < sizeof value ||
        (m_dataEnd - m_pos < sizeof value && !fillBuffer(sizeof value))) {
        Fail(ArchiveError::EndOfFile);
        return *this;
    }
    std::memcpy(&value, unread(), sizeof value);
    m_pos += sizeof value;
    return *this;
}

CArchive& CArchive::operator<<(BYTE value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(WORD value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(std::int16_t value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(std::int32_t value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(std::uint32_t value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(std::int64_t value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(std::uint64_t value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(float value)
{
    return writeValue(value);
}
CArchive& CArchive::operator<<(double value)
{
    return writeValue(value);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(WORD& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(std::int16_t& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(std::int32_t& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(std::uint32_t& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(std::int64_t& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(std::uint64_t& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(float& value)
{
    return readValue(value);
}
CArchive& CArchive::operator>>(double& value)
{
    return readValue(value);
}

// --- Strings ---------------------------------------------------------------------------

void CArchive::writeStringLength(std::uint64_t length)
{
    // Each form stops short of the values that announce a longer one. 300 is stored as FF 2C 01;
    // 0xFFFE already takes the DWORD form, because as a WORD it would read back as the marker for
    // 16-bit characters.
    if (length < 0xFF) {
        *this << BYTE(length);
    } else if (length < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(length);
    } else if (length < 0xFFFFFFFF) {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(0xFFFFFFFF) << std::uint64_t(length);
    }
}

std::uint64_t CArchive::readStringLength(bool& wide)
{
    // After a failed read the next values are 0, so the chain ends at the following test with
    // length 0; the caller has to check IsOk().
    wide = false;
    BYTE shortLength;
    *this >> shortLength;
    if (shortLength < 0xFF)
        return shortLength;
    WORD wordLength;
    *this >> wordLength;
    if (wordLength == 0xFFFE) {
        // A marker for 16-bit characters; the real length prefix follows.
        wide = true;
        *this >> shortLength;
        // The prefix starts over after the marker: FF FE FF 03 means three 16-bit units.
        if (shortLength < 0xFF)
            return shortLength;
        *this >> wordLength;
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD dwordLength;
    *this >> dwordLength;
    if (dwordLength < 0xFFFFFFFF)
        return dwordLength;
    std::uint64_t longLength;
    *this >> longLength;
    return longLength;
}

CArchive& CArchive::operator<<(const std::string& value)
{
    writeStringLength(value.size());
    Write(value.data(), value.size());
    return *this;
}

CArchive& CArchive::operator>>(std::string& value)
{
    value.clear();
    bool wide = false;
    const std::uint64_t length = readStringLength(wide);
    if (!IsOk())
        return *this;
    const std::uint64_t bytes = wide ? length * 2 : length;
    // The unit count is tested by itself because doubling can wrap: 2^63 units would give 0 bytes.
    // Both tests come before the allocation, so a damaged length cannot ask for more memory than
    // the archive's size justifies.
    if (length > BytesLeft() || bytes > BytesLeft()) {
        Fail(ArchiveError::EndOfFile);
        return *this;
    }
    if (wide) {
        std::vector<WORD> units(length);
        Read(units.data(), bytes);
        value = utf16_to_utf8(units);
    } else {
        value.resize(length);
        Read(value.data(), length);
        // The whole string is judged at once: a single invalid sequence makes all of it
        // Windows-1252. Plain ASCII passes and stays unchanged.
        if (!is_valid_utf8(value))
            value = windows1252_to_utf8(value);
    }
    return *this;
}

// --- Raw bytes -------------------------------------------------------------------------

void CArchive::Write(const void* data, std::size_t size)
{
    if (!canStore() || size == 0)
        return;
    const auto* bytes = static_cast<const BYTE*>(data);
    // The held bytes go first to keep the stream in order. A block too large for the buffer then
    // goes straight to the sink, and a smaller one starts the emptied buffer.
    if (m_sink && m_stored.size() + size > kStreamBlock) {
        if (!putStored())
            return;
        if (size >= kStreamBlock) {
            put(bytes, size);
            return;
        }
    }
    m_stored.insert(m_stored.end(), bytes, bytes + size);
}

std::size_t CArchive::Read(void* data, std::size_t size)
{
    std::size_t count = 0;
    // In a failed or storing archive count stays 0, so the caller's block is zeroed; Fail then
    // keeps an earlier error.
    if (m_mode == load && IsOk())
        count = std::min(size, BytesLeft());
    auto* bytes = static_cast<BYTE*>(data);
    // What the buffer holds, then the rest straight from the source when it is large, else
    // through the buffer.
    const std::size_t held = std::min(count, m_dataEnd - m_pos);
    if (held > 0)
        std::memcpy(bytes, unread(), held);
    m_pos += held;
    std::size_t arrived = held;
    if (held < count) {
        const std::size_t rest = count - held;
        // The window is used up here, so the large block can bypass it. Afterwards the three
        // positions are set equal, which marks the buffer as empty at the new place.
        if (rest >= m_owned.size()) {
            arrived += m_source->Get(bytes + held, rest);
            m_pos = m_dataStart = m_dataEnd = m_pos + (arrived - held);
        } else if (fillBuffer(rest)) {
            std::memcpy(bytes + held, unread(), rest);
            m_pos += rest;
            arrived = count;
        }
        // A source that ran short leaves the archive failed below.
        count = arrived;
    }
    if (count < size) {
        std::memset(static_cast<BYTE*>(data) + count, 0, size - count);
        Fail(ArchiveError::EndOfFile);
    }
    return count;
}

// --- Objects ---------------------------------------------------------------------------

void CArchive::writeTagIndex(DWORD index, bool isClass)
{
    // Classes carry the top bit, so index 3 is 0x8003 as a class and 0x0003 as an object. Ending
    // the short form at 0x7FFE keeps it clear of the markers: class 0x7FFE gives 0xFFFE, just
    // below kNewClassTag.
    if (index < kBigObjectTag) {
        *this << WORD(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << DWORD(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::writeClass(const CRuntimeClass* runtimeClass)
{
    auto known = m_storedIndex.find(runtimeClass);
    if (known != m_storedIndex.end()) {
        writeTagIndex(known->second, true);
        return;
    }
    const WORD nameLength = static_cast<WORD>(std::strlen(runtimeClass->m_lpszClassName));
    *this << kNewClassTag << WORD(runtimeClass->m_wSchema) << nameLength;
    Write(runtimeClass->m_lpszClassName, nameLength);
    // Numbered after its name is written and before the object takes its own number, as
    // loadNewClass does when reading. The first object's class is 1 and the object itself 2; a
    // second object of that class writes 0x8001 and becomes 3.
    m_storedIndex.emplace(runtimeClass, m_nextIndex++);
}

void CArchive::WriteObject(const CObject* object)
{
    if (!canStore())
        return;
    if (!object) {
        *this << kNullTag;
        return;
    }
    auto known = m_storedIndex.find(object);
    if (known != m_storedIndex.end()) {
        writeTagIndex(known->second, false);
        return;
    }
    writeClass(object->GetRuntimeClass());
    // Registered before Serialize, so an object that is reached again from its own record is
    // written as a reference instead of recursing without end.
    m_storedIndex.emplace(object, m_nextIndex++);
    // Serialize is not const, but a storing archive only reads the object.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::loadNewClass()
{
    WORD schema;
    WORD nameLength;
    *this >> schema >> nameLength;
    if (!IsOk())
        return nullptr;
    // Tested before the read, since the name goes into a fixed array whose last byte stays zero as
    // terminator.
    if (nameLength == 0 || nameLength > kMaxClassName) {
        Fail(ArchiveError::BadClass);
        return nullptr;
    }
    char name[kMaxClassName + 1] = {};
    Read(name, nameLength);
    if (!IsOk())
        return nullptr;
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    // A zero byte inside the name would shorten it for the lookup, so the full length has to match
    // as well.
    if (!runtimeClass || std::strlen(name) != nameLength) {
        Fail(ArchiveError::BadClass);
        return nullptr;
    }
    if (schema != runtimeClass->m_wSchema) {
        Fail(ArchiveError::BadSchema);
        return nullptr;
    }
    m_loaded.push_back({runtimeClass, nullptr});
    return runtimeClass;
}

const CRuntimeClass* CArchive::readClass(const CRuntimeClass* requested, DWORD& objectTag)
{
    objectTag = 0;
    WORD tag;
    *this >> tag;
    // Moves the class bit of a short tag to where the long form has it, so both are tested alike:
    // 0x8001 becomes 0x80000001.
    DWORD fullTag = DWORD(tag & kClassTag) << 16 | (tag & ~kClassTag);
    if (tag == kBigObjectTag)
        *this >> fullTag;
    if (!IsOk())
        return nullptr;

    const CRuntimeClass* runtimeClass = nullptr;
    if (tag == kNewClassTag) {
        runtimeClass = loadNewClass();
        if (!runtimeClass)
            return nullptr;
    } else if (!(fullTag & kBigClassTag)) {
        objectTag = fullTag;
        return nullptr;
    } else {
        const DWORD index = fullTag & ~kBigClassTag;
        // Slot 0 stands for the null object, and an entry without a class belongs to an object,
        // which a class tag may not name.
        if (index == 0 || index >= m_loaded.size() || !m_loaded[index].runtimeClass) {
            Fail(ArchiveError::BadIndex);
            return nullptr;
        }
        runtimeClass = m_loaded[index].runtimeClass;
    }
    if (requested && !runtimeClass->IsDerivedFrom(requested)) {
        Fail(ArchiveError::BadClass);
        return nullptr;
    }
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    if (m_mode != load || !IsOk())
        return nullptr;
    DWORD objectTag = 0;
    const CRuntimeClass* runtimeClass = readClass(requested, objectTag);
    // A null class alone can mean a failure or an object reference; the error state tells them
    // apart.
    if (!IsOk())
        return nullptr;

    if (!runtimeClass) {
        if (objectTag == kNullTag)
            return nullptr;
        // The entry is also empty for a class number, a skipped object or one whose record failed.
        if (objectTag >= m_loaded.size() || !m_loaded[objectTag].object) {
            Fail(ArchiveError::BadIndex);
            return nullptr;
        }
        CObject* object = m_loaded[objectTag].object;
        if (requested && !object->IsKindOf(requested)) {
            Fail(ArchiveError::BadClass);
            return nullptr;
        }
        return object;
    }

    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object) {
        Fail(ArchiveError::BadClass);
        return nullptr;
    }
    // An index rather than a reference, because nested objects read by Serialize can make m_loaded
    // reallocate. The entry goes in first so that the record can refer back to its own object.
    const std::size_t index = m_loaded.size();
    m_loaded.push_back({nullptr, object.get()});
    object->Serialize(*this);
    if (!IsOk()) {
        m_loaded[index].object = nullptr;
        return nullptr;
    }
    return object.release();
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* requested)
{
    const std::size_t loadedBefore = m_loaded.size();
    CObject* object = ReadObject(requested);
    if (!object)
        return nullptr;
    // A new object has an entry added during this call. A reference back adds none, so the object
    // is not found and the archive fails.
    for (std::size_t i = loadedBefore; i < m_loaded.size(); ++i)
        if (m_loaded[i].object == object)
            return object;
    Fail(ArchiveError::Corrupt);
    return nullptr;
}

void CArchive::SkipObject(const CRuntimeClass* requested)
{
    const std::size_t loadedBefore = m_loaded.size();
    delete ReadOwnedObject(requested);
    // The entries stay in place, so later numbers still match the writer's, and classes first
    // named in the skipped record remain usable.
    for (std::size_t i = loadedBefore; i < m_loaded.size(); ++i)
        m_loaded[i].object = nullptr;
}
