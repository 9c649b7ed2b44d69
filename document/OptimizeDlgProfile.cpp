// The save settings as the program's defaults: the settings section "image optimize".

#include <iterator>

#include "base/settings/profile.h"
#include "document/OptimizeDlg.h"

namespace {
constexpr const char* kSection = "image optimize";

struct IntKey {
    const char* name;
    int defaultValue;
    int& (*field)(COptimizeDlg&);
};

// The integer keys in the order they are read; the colour is kept as its integer value.
const IntKey kReadOrder[] = {
    {"dithering", 0, [](COptimizeDlg& s) -> int& { return s.m_bDithering; }},
    {"palette type", 2, [](COptimizeDlg& s) -> int& { return s.m_nPaletteType; }},
    {"num color", 0, [](COptimizeDlg& s) -> int& { return s.m_nColorChoice; }},
    {"index", 0, [](COptimizeDlg& s) -> int& { return s.m_bIndexMode; }},
    {"format", 1, [](COptimizeDlg& s) -> int& { return s.m_nFileTypeIndex; }},
    {"force", 0, [](COptimizeDlg& s) -> int& { return s.m_nAddColors; }},
    {"progressive", 0, [](COptimizeDlg& s) -> int& { return s.m_bProgressive; }},
    {"interlace", 0, [](COptimizeDlg& s) -> int& { return s.m_bInterlace; }},
    {"optimized", 0, [](COptimizeDlg& s) -> int& { return s.m_bOptimized; }},
    {"lossy", 75, [](COptimizeDlg& s) -> int& { return s.m_nQuality; }},
    {"trans color", 0xFFFFFF,
     [](COptimizeDlg& s) -> int& { return reinterpret_cast<int&>(s.m_crTransparent); }},
    {"trans", 0, [](COptimizeDlg& s) -> int& { return s.m_bTransparent; }},
};

// The order of writing: "index" and "format" first, then as read.
constexpr int kWriteOrder[] = {3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11};
static_assert(std::size(kWriteOrder) == std::size(kReadOrder));

// 2 to the power of the choice; Auto (0), and choices a dialog cannot make, count 256.
int ColorCountOfChoice(int choice)
{
    return choice >= 1 && choice <= 8 ? 1 << choice : 256;
}
} // namespace

void COptimizeDlg::LoadFromProfile()
{
    for (const IntKey& key : kReadOrder) {
        key.field(*this) = GetProfileInt(kSection, key.name, key.defaultValue);
        if (&key.field(*this) == &m_nColorChoice)
            m_nColorCount = ColorCountOfChoice(m_nColorChoice);
    }
    m_strNamingMask = GetProfileString(kSection, "mask", "%f (%n)");
}

void COptimizeDlg::SaveToProfile() const
{
    auto& self = const_cast<COptimizeDlg&>(*this);
    for (int index : kWriteOrder) {
        const IntKey& key = kReadOrder[index];
        WriteProfileInt(kSection, key.name, key.field(self));
    }
    WriteProfileString(kSection, "mask", m_strNamingMask.c_str());
}
