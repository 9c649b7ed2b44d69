/*
 * Keeps a fixed number of path slots, newest first, carries them to and from the profile, and
 * makes menu text from them. ReadList fills the slots, Add and Remove shift them without changing
 * their number, and WriteList stores the result. GetDisplayName works on a copy that
 * AbbreviatePath may shorten, so the stored path stays whole. RecentFileMenuText then adds the
 * item's number.
 */
#include "app/recent/RecentFileList.h"

#include <cstdio>

#include "base/settings/profile.h"
#include "base/text/path_utils.h"

namespace {

// Entries hold paths as they were opened; the name is cut at a character boundary when the
// stored text is longer than a path can be.
constexpr std::size_t kMaxPathChars = 260;

// `format` must take exactly one int: "MyFile%d" with 1 gives "MyFile1".
std::string EntryValueName(const std::string& format, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, format.c_str(), number);
    return name;
}

// Cuts to at most `length` bytes without splitting a UTF-8 sequence.
void CutAtCharacter(std::string& text, std::size_t length)
{
    if (text.size() <= length)
        return;
    // text[length] is the first byte to go; while it is a continuation byte the cut would split a
    // character. For "aé" (61 C3 A9) cut to 2, A9 moves the cut back to 1 and "a" remains.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text.resize(length);
}

// The length of the root that counts as the path's drive: "X:" of a drive path, nothing
// before the single leading separator of a local absolute path; -1 for any other path (a
// relative one, or a network path "//server/share").
int DriveLength(const std::string& path)
{
    if (path.size() >= 2 && IsDriveColon(path, 1))
        return 2;
    // "/home/a.jpg" gives 0 and "//server/share" gives -1, which makes AbbreviatePath fall back to
    // the name alone.
    if (!path.empty() && IsPathSeparator(path[0]) && (path.size() < 2 || !IsPathSeparator(path[1])))
        return 0;
    return -1;
}

std::size_t NextSeparator(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (IsPathSeparator(text[i]))
            return i;
    return std::string::npos;
}

} // namespace

// A negative size becomes zero slots instead of wrapping to a huge count.
CMyRecentFileList::CMyRecentFileList(UINT start, const char* section, const char* entryFormat,
                                     int size, int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat),
      m_nMaxDisplayLength(maxDisplayLength), m_arrNames(static_cast<std::size_t>(size > 0 ? size : 0))
{
}

void CMyRecentFileList::Add(const std::string& path)
{
    if (m_arrNames.empty())
        return;
    std::string name = path;
    // The cut comes before the comparison, so an overlong path still matches the entry stored for
    // it earlier.
    CutAtCharacter(name, kMaxPathChars - 1);
    const int size = GetSize();
    // Linux file systems tell names apart by case, so entries do too.
    int index = size - 1;
    // The last slot needs no test, since it is overwritten whether it matches or not. With A, B,
    // C, adding B stops at 1 and gives B, A, C; adding D keeps index 2 and gives D, A, B.
    for (int i = 0; i < size - 1; ++i)
        if (m_arrNames[i] == name) {
            index = i;
            break;
        }
    // Runs from the back so that each entry is copied before it is overwritten.
    for (int k = index; k > 0; --k)
        m_arrNames[k] = m_arrNames[k - 1];
    m_arrNames[0] = name;
}

void CMyRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + index);
    // The new empty slot at the end keeps the size constant, which callers looping up to GetSize
    // rely on.
    m_arrNames.emplace_back();
}

void CMyRecentFileList::ReadList()
{
    for (int i = 0; i < GetSize(); ++i)
        m_arrNames[i] = GetProfileString(m_strSectionName.c_str(),
                                         EntryValueName(m_strEntryFormat, i + 1).c_str(), "");
}

void CMyRecentFileList::WriteList() const
{
    const char* section = m_strSectionName.c_str();
    // The section is cleared first because empty entries are not written below; an old value left
    // there would return at the next ReadList.
    WriteProfileString(section, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i)
        if (!m_arrNames[i].empty())
            WriteProfileString(section, EntryValueName(m_strEntryFormat, i + 1).c_str(),
                               m_arrNames[i].c_str());
}

int CMyRecentFileList::CountLeadingEntries() const
{
    int count = 0;
    while (count < GetSize() && !m_arrNames[count].empty())
        ++count;
    return count;
}

BOOL CMyRecentFileList::GetDisplayName(std::string& out, int index, const std::string& currentDir,
                                       BOOL atLeastName) const
{
    if (index < 0 || index >= GetSize() || m_arrNames[index].empty())
        return FALSE;
    std::string name = m_arrNames[index];
    CutAtCharacter(name, kMaxPathChars);
    const std::string_view fileName = FindFileNamePart(name);
    const std::string folder = name.substr(0, name.size() - fileName.size());
    // Both sides must end in a separator, since `folder` is what remains before the file name.
    if (folder == currentDir) {
        out = std::string(fileName);
        return TRUE;
    }
    if (m_nMaxDisplayLength != -1) {
        AbbreviatePath(name, m_nMaxDisplayLength, atLeastName);
        // With atLeastName the name alone can exceed the display length, so it is cut here: at 30,
        // to at most 27 bytes plus the dots. The minimum of 3 keeps `limit - 3` from wrapping.
        const auto limit = static_cast<std::size_t>(m_nMaxDisplayLength > 3 ? m_nMaxDisplayLength : 3);
        if (name.size() > limit) {
            CutAtCharacter(name, limit - 3);
            name += "...";
        }
    }
    out = name;
    return TRUE;
}

void AbbreviatePath(std::string& path, int maxChars, BOOL keepName)
{
    const auto limit = static_cast<std::size_t>(maxChars < 0 ? 0 : maxChars);
    if (limit >= path.size())
        return;
    const std::string name(FindFileNamePart(path));
    const int drive = DriveLength(path);
    if (limit >= name.size() && drive >= 0) {
        // The head: the drive, and the first folder when the name is not right below it.
        std::size_t headLength = static_cast<std::size_t>(drive);
        const std::size_t folderLength = path.size() - name.size();
        // "/home/ann/a.jpg" gets the head "/home"; "/a.jpg" has no folder to keep, so its head
        // stays empty.
        if (folderLength > static_cast<std::size_t>(drive) + 1) {
            const std::size_t afterFirst = NextSeparator(path, static_cast<std::size_t>(drive) + 1);
            headLength = afterFirst == std::string::npos ? path.size() : afterFirst;
        }
        // The 5 counts a separator, three dots and the separator before the name. When even that
        // does not fit, the name is used whatever keepName says, as it is known to fit.
        if (limit < headLength + name.size() + 5) {
            path = name;
            return;
        }
        std::string rest = path.substr(headLength);
        if (rest.empty() || !IsPathSeparator(rest[0])) {
            path = keepName ? name : std::string();
            return;
        }
        // Drops leading folders until the rest fits. "/home/ann/pics/a.jpg" at 16 has the head
        // "/home"; the rest shrinks from "/ann/pics/a.jpg" over "/pics/a.jpg" to "/a.jpg", giving
        // "/home/.../a.jpg" with 15 characters.
        while (headLength + 4 + rest.size() > limit) {
            const std::size_t next = NextSeparator(rest, 1);
            if (next == std::string::npos)
                break;
            rest.erase(0, next);
        }
        path = path.substr(0, headLength) + rest[0] + "..." + rest;
        return;
    }
    // Reached when the name is longer than the limit or the path has no usable root, so with
    // keepName the result can exceed maxChars.
    path = keepName ? name : std::string();
}

std::string RecentFileMenuText(int number, const std::string& displayName)
{
    // The single '&' makes the digit the item's access key: 3 and "R&D.jpg" give "&3 R&&D.jpg".
    std::string text = "&" + std::to_string(number) + " ";
    for (char c : displayName) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}
