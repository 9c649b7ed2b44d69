#pragma once
// Two fixed-size lists of paths, newest first: one to step back and forth through earlier
// entries, and a most-recent list kept in a section of the application profile. Empty
// strings stand for free entries at the end (and, in a profile list, for gaps).

#include <string>
#include <vector>

#include "platform/win_types.h"

class CBFFileList {
public:
    // A capacity below 1 gives a list that holds nothing.
    explicit CBFFileList(int capacity);
    virtual ~CBFFileList() = default;

    // Empties the entry at `index`, moves the later ones up and empties the last one. An
    // index outside the list changes nothing.
    virtual void Remove(int index);
    // Puts the path first (the last entry drops out) and makes it current.
    virtual void Add(const char* path);

    // The index of the first empty entry, or the capacity when none is empty.
    int Count() const;
    // The entry before or after the current one, which becomes current; "" with the
    // position kept when there is none.
    std::string Previous();
    std::string Next();
    BOOL HasPrevious() const;
    BOOL HasNext() const;

    int Position() const { return m_position; }
    const std::string& Entry(int index) const { return m_entries[index]; }

private:
    std::vector<std::string> m_entries;
    int m_position = 0;
};

class CRecentList {
public:
    // Entries are kept in `section` under value names made from `entryFormat` with the
    // entry's number counted from 1 (its first "%d"; "%%" is a '%').
    CRecentList(const char* section, const char* entryFormat, int capacity);
    virtual ~CRecentList() = default;

    virtual void Remove(int index);
    // Puts the path first. When it is already among all but the last entry, the entries
    // before it move down one place and the rest stay; otherwise every entry moves down and
    // the last drops out. Paths compare case-sensitively.
    virtual void Add(const char* path);
    // Reads every entry from the profile; missing values are empty.
    virtual void ReadList();
    // Replaces the section with the filled entries.
    virtual void WriteList();

    int Count() const;
    const std::string& Entry(int index) const { return m_entries[index]; }
    // The value name of entry `index` (counted from 0).
    std::string ValueName(int index) const;

private:
    std::vector<std::string> m_entries;
    std::string m_section;
    std::string m_entryFormat;
};
