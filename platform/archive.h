#pragma once
// The archive that the work file, selection files and the private clipboard format are
// written in: little-endian numbers, raw byte blocks, strings with a length prefix, and
// object records that name their class the first time it occurs (tag 0xFFFF, WORD schema,
// WORD name length, name) and refer to it later by 0x8000 | index. Classes and objects are
// numbered together from 1; a null object is the WORD 0.
//
// A storing archive collects its bytes in memory or hands them on to a sink in blocks; a
// loading archive reads from a byte block, or from a source of known size through a buffer,
// and never reads past its end. With a sink or a source, a large raw block goes straight
// between the record's memory and the sink or source, never through the archive's own.
//
// Errors do not throw: the first error is kept, every later read gives 0 (or nothing) and
// every later write is dropped, so a record's Serialize can read on and check IsOk() where it
// matters; the caller of the outermost Serialize checks it once at the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/archive_object.h"
#include "platform/win_types.h"

enum class ArchiveError {
    None,
    EndOfFile,  // a read wanted more bytes than the archive holds
    BadIndex,   // a class or object reference to an index never read
    BadClass,   // an unknown class name, or not the class the reader expected
    BadSchema,  // a known class stored with another schema
    Corrupt,    // a record's own checks failed (sizes, counts, markers)
    OutOfMemory, // a block that a record announced could not be allocated
    WriteFailed  // the sink could not take the bytes
};

// Takes a storing archive's bytes in order.
class ArchiveSink {
public:
    virtual ~ArchiveSink() = default;
    // False when the bytes could not be taken: the archive fails.
    virtual bool Put(const BYTE* data, std::size_t size) = 0;
};

// Gives a loading archive its bytes in order.
class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    // Fills `data` with the next `size` bytes; how many arrived (fewer only at the end).
    virtual std::size_t Get(BYTE* data, std::size_t size) = 0;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // A storing archive, empty.
    CArchive();
    // A loading archive over `size` bytes at `data`; they are not copied and must outlive
    // the archive.
    CArchive(const BYTE* data, std::size_t size);
    // A loading archive that owns its bytes.
    explicit CArchive(std::vector<BYTE> bytes);
    // A storing archive that hands its bytes to `sink` as they pile up; Flush() hands over
    // the rest. The sink must outlive the archive.
    explicit CArchive(ArchiveSink& sink);
    // A loading archive over the `size` bytes that `source` gives; a source that gives fewer
    // fails the archive with EndOfFile where they run out. The source must outlive the archive.
    CArchive(ArchiveSource& source, std::size_t size);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return m_mode == store; }
    BOOL IsLoading() const { return m_mode == load; }

    // --- State ------------------------------------------------------------------------
    bool IsOk() const { return m_error == ArchiveError::None; }
    ArchiveError GetError() const { return m_error; }
    // Marks the archive failed (the first error is kept). Record readers call it for a record
    // that their own checks reject.
    void Fail(ArchiveError error);
    // Loading: bytes not yet read. Readers check announced sizes against it before they
    // allocate. Storing: 0.
    std::size_t BytesLeft() const;
    // Loading: bytes read so far; storing: bytes written so far.
    std::size_t GetPosition() const;

    // --- Numbers (little-endian) -----------------------------------------------------
    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(std::int16_t value);
    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(std::uint32_t value);
    CArchive& operator<<(std::int64_t value);
    CArchive& operator<<(std::uint64_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    // A string of 8-bit characters after its length prefix: one byte below 255, else 0xFF and
    // a WORD below 0xFFFE, else 0xFF, 0xFFFF and a DWORD. No terminating zero.
    CArchive& operator<<(const std::string& value);

    // Reads give 0 (an empty string) once the archive has failed or runs out of bytes.
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(std::int16_t& value);
    CArchive& operator>>(std::int32_t& value);
    CArchive& operator>>(std::uint32_t& value);
    CArchive& operator>>(std::int64_t& value);
    CArchive& operator>>(std::uint64_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    // 8-bit characters are taken as UTF-8 and, where that is invalid, as Windows-1252; a
    // string marked as 16-bit characters is read as UTF-16 and converted to UTF-8.
    CArchive& operator>>(std::string& value);

    // --- Raw bytes ----------------------------------------------------------------------
    void Write(const void* data, std::size_t size);
    // Reads up to `size` bytes and returns how many arrived; fewer than asked for fails the
    // archive with EndOfFile (the rest of `data` is zeroed).
    std::size_t Read(void* data, std::size_t size);

    // --- Objects -------------------------------------------------------------------------
    // Writes the object's class tag (or a reference to an object already written) and then
    // its record through its Serialize. A null object writes the WORD 0.
    void WriteObject(const CObject* object);
    // Reads an object record: a new object of the stored class (owned by the caller), the
    // same object again for a reference to one already read, or null for a null record. The
    // stored class must be `requested` or derive from it (any registered class when null).
    // Returns null when the archive fails; an object whose own record failed is deleted.
    CObject* ReadObject(const CRuntimeClass* requested);
    template <class T> T* ReadObjectOf() { return static_cast<T*>(ReadObject(T::ThisClass())); }
    // Reads an object the caller will own: a reference back to an object read before, which
    // has an owner already, fails the archive as corrupt (two owners would free it twice).
    CObject* ReadOwnedObject(const CRuntimeClass* requested);
    template <class T> T* ReadOwnedObjectOf()
    {
        return static_cast<T*>(ReadOwnedObject(T::ThisClass()));
    }
    // Reads an object nothing keeps and deletes it with all it owns; a later reference back
    // to any of them fails the archive instead of reaching freed memory.
    void SkipObject(const CRuntimeClass* requested);

    // --- Output of a storing archive -------------------------------------------------
    // Without a sink: every byte written.
    const std::vector<BYTE>& GetStoredBytes() const { return m_stored; }
    std::vector<BYTE> TakeStoredBytes() { return std::move(m_stored); }
    // With a sink: hands it the bytes still held. False when the archive has failed.
    bool Flush();

private:
    // One entry of a loading archive's table: a class read, or an object read (null when
    // its record failed).
    struct LoadedEntry {
        const CRuntimeClass* runtimeClass;
        CObject* object;
    };

    template <class T> CArchive& writeValue(T value);
    template <class T> CArchive& readValue(T& value);
    bool canStore() const { return m_mode == store && IsOk(); }

    // With a sink: hands it the bytes held; false (and the archive failed) when it refuses.
    bool putStored();
    void put(const BYTE* data, std::size_t size);
    // With a source: makes the buffer hold at least `size` unread bytes (at most the buffer's
    // size); false when the source ran out first.
    bool fillBuffer(std::size_t size);
    const BYTE* unread() const { return m_data + (m_pos - m_dataStart); }

    void writeStringLength(std::uint64_t length);
    std::uint64_t readStringLength(bool& wide);
    void writeClass(const CRuntimeClass* runtimeClass);
    // Reads a class tag: the class for a new or referenced class, else null with `objectTag`
    // holding the object reference (0 for a null object).
    const CRuntimeClass* readClass(const CRuntimeClass* requested, DWORD& objectTag);
    const CRuntimeClass* loadNewClass();
    // An index as a WORD tag, or 0x7FFF and a DWORD when it does not fit; classes carry the
    // top bit.
    void writeTagIndex(DWORD index, bool isClass);

    Mode m_mode;
    ArchiveError m_error = ArchiveError::None;

    std::vector<BYTE> m_stored;
    ArchiveSink* m_sink = nullptr;
    std::size_t m_put = 0; // bytes handed to the sink

    // Loading: the bytes from archive position m_dataStart to m_dataEnd are at m_data (all of
    // them without a source; a buffer's worth in m_owned with one).
    std::vector<BYTE> m_owned;
    ArchiveSource* m_source = nullptr;
    const BYTE* m_data = nullptr;
    std::size_t m_dataStart = 0;
    std::size_t m_dataEnd = 0;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;

    // Classes and objects share one numbering from 1; 0 is the null object.
    DWORD m_nextIndex = 1;
    std::unordered_map<const void*, DWORD> m_storedIndex;
    std::vector<LoadedEntry> m_loaded{LoadedEntry{nullptr, nullptr}};
};
