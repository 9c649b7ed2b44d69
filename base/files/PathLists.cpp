/*
 * Keeps paths in fixed-size vectors, newest at index 0. Adding and removing shift the entries but
 * leave the vector's size at the capacity, and the count is not stored but found by searching for
 * the first empty string. The browsing list also moves a current position through its entries. The
 * recent list moves a known path to the top, and touches the profile only in ReadList and
 * WriteList.
 */
#include "base/files/PathLists.h"

#include <algorithm>

#include "base/settings/profile.h"

namespace {

// Empties the entry at `index` and closes the gap; an index outside the list is ignored.
void RemoveEntry(std::vector<std::string>& entries, int index)
{
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    entries.erase(entries.begin() + index);
    // Refills the place that erase took away, so the size stays the capacity.
    entries.emplace_back();
}

int FirstEmpty(const std::vector<std::string>& entries)
{
    // With no empty entry, find returns end() and the result is the size. Entries behind a gap are
    // not counted: "a", "", "b" gives 1.
    const auto empty = std::find(entries.begin(), entries.end(), std::string());
    return static_cast<int>(empty - entries.begin());
}

} // namespace

CBFFileList::CBFFileList(int capacity) : m_entries(static_cast<std::size_t>(std::max(capacity, 0)))
{
}

void CBFFileList::Remove(int index)
{
    RemoveEntry(m_entries, index);
}

void CBFFileList::Add(const char* path)
{
    if (m_entries.empty() || !path)
        return;
    // Dropping one entry before inserting one keeps the size unchanged; the check above makes sure
    // there is one to drop.
    m_entries.pop_back();
    m_entries.insert(m_entries.begin(), path);
    m_position = 0;
}

int CBFFileList::Count() const
{
    return FirstEmpty(m_entries);
}

std::string CBFFileList::Previous()
{
    if (!HasPrevious())
        return {};
    // Index 0 is the newest entry, so stepping down leads to a newer path and Next leads to an
    // older one.
    return m_entries[--m_position];
}

std::string CBFFileList::Next()
{
    if (!HasNext())
        return {};
    return m_entries[++m_position];
}

BOOL CBFFileList::HasPrevious() const
{
    return m_position > 0;
}

BOOL CBFFileList::HasNext() const
{
    // With three entries, positions 0 and 1 have a next one and position 2 has none.
    return Count() > 1 && m_position < Count() - 1;
}

CRecentList::CRecentList(const char* section, const char* entryFormat, int capacity)
    : m_entries(static_cast<std::size_t>(std::max(capacity, 0))),
      m_section(section ? section : ""),
      m_entryFormat(entryFormat ? entryFormat : "")
{
}

void CRecentList::Remove(int index)
{
    RemoveEntry(m_entries, index);
}

void CRecentList::Add(const char* path)
{
    if (m_entries.empty() || !path)
        return;
    // The last entry is not searched: a path found only there is added again at the top.
    const auto searched = m_entries.end() - 1;
    auto found = std::find(m_entries.begin(), searched, std::string(path));
    if (found == searched)
        found = m_entries.end() - 1;
    // Brings the found place to the front: in a, b, c, d, adding c gives c, a, b, d. For a new
    // path the last place comes round and is overwritten, so adding e gives e, a, b, c.
    std::rotate(m_entries.begin(), found, found + 1);
    m_entries.front() = path;
}

void CRecentList::ReadList()
{
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i)
        m_entries[i] = GetProfileString(m_section.c_str(), ValueName(i).c_str(), "");
}

void CRecentList::WriteList()
{
    // Clears the section first; otherwise the old values of entries that are now empty would come
    // back in ReadList.
    WriteProfileString(m_section.c_str(), nullptr, nullptr);
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i)
        if (!m_entries[i].empty())
            WriteProfileString(m_section.c_str(), ValueName(i).c_str(), m_entries[i].c_str());
}

int CRecentList::Count() const
{
    return FirstEmpty(m_entries);
}

std::string CRecentList::ValueName(int index) const
{
    // Only the number is put in; the format never reaches printf, so no other conversion
    // in it can read beyond the arguments.
    std::string name;
    bool numbered = false;
    for (std::size_t i = 0; i < m_entryFormat.size(); ++i) {
        const char c = m_entryFormat[i];
        // Tested before "%d", so "%%d" gives the plain text "%d" and uses up no number. With
        // "File%d", index 0 gives "File1".
        if (c == '%' && i + 1 < m_entryFormat.size() && m_entryFormat[i + 1] == '%') {
            name += '%';
            ++i;
        } else if (c == '%' && !numbered && i + 1 < m_entryFormat.size() &&
                   m_entryFormat[i + 1] == 'd') {
            name += std::to_string(index + 1);
            numbered = true;
            ++i;
        } else {
            name += c;
        }
    }
    return name;
}
