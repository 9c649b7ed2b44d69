/*
 * Wraps a replaceable table of visual-style functions so that an absent library or entry turns
 * into a plain failure. A CThemeUtil takes its share of the installed library once, in its
 * constructor. OpenThemeData must then succeed before drawing, property reads or LoadBitmap can,
 * while GetCurrentThemeName needs only the library. CloseThemeData ends the open state and also
 * runs from the destructor.
 */
#include "spare/ThemeUtil.h"

#include <utility>

#include <QString>

namespace {

std::shared_ptr<VisualStyleLibrary>& InstalledLibrary()
{
    static std::shared_ptr<VisualStyleLibrary> library;
    return library;
}

// Failure codes are negative: S_OK (0) gives TRUE, E_FAIL gives FALSE.
BOOL Succeeded(HRESULT result) { return result >= 0 ? TRUE : FALSE; }

} // namespace

void SetVisualStyleLibrary(std::shared_ptr<VisualStyleLibrary> library)
{
    // Objects that already bound the old library keep it alive through their own shared_ptr; the
    // change reaches only those made later.
    InstalledLibrary() = std::move(library);
}

bool VisualStyleVersionPasses(int major, int minor)
{
    // Pairs compare the major number first, so 6.0 passes although its minor is below 1, and 5.0
    // does not.
    return std::pair(major, minor) >= std::pair(5, 1);
}

CThemeUtil::CThemeUtil()
{
    const auto& library = InstalledLibrary();
    if (library && VisualStyleVersionPasses(library->systemMajor, library->systemMinor))
        m_library = library;
}

CThemeUtil::~CThemeUtil()
{
    CloseThemeData();
}

BOOL CThemeUtil::OpenThemeData(const QWidget* window, const std::wstring& classList)
{
    // One object holds one theme at a time: a second open fails until CloseThemeData has run.
    if (!m_library || !window || m_theme)
        return FALSE;
    if (!m_library->IsThemeActive || !m_library->IsThemeActive() || !m_library->OpenThemeData)
        return FALSE;
    m_theme = m_library->OpenThemeData(window, classList);
    if (!m_theme)
        return FALSE;
    std::wstring file, colour, size;
    if (GetCurrentThemeName(&file, &colour, &size) && m_library->LoadStyleFile &&
        m_library->LoadStyleFile(file)) {
        m_styleFile = true;
        return TRUE;
    }
    // A theme without a loaded style file is given back, so after this method m_theme and
    // m_styleFile are either both set or both clear.
    CloseThemeData();
    return FALSE;
}

void CThemeUtil::CloseThemeData()
{
    if (m_theme && m_library && m_library->CloseThemeData)
        m_library->CloseThemeData(m_theme);
    // The fields are cleared even when the library has no close entry, and a repeated call finds
    // nothing left to close.
    m_theme = 0;
    m_styleFile = false;
}

BOOL CThemeUtil::DrawThemeBackground(QPainter& painter, int part, int state, const RECT& rect)
{
    // A nonzero m_theme implies a bound library, since only OpenThemeData sets it; that is why
    // m_library itself is not tested here or in the property getters.
    if (!m_theme || !m_library->DrawThemeBackground)
        return FALSE;
    return Succeeded(m_library->DrawThemeBackground(m_theme, painter, part, state, rect));
}

BOOL CThemeUtil::GetThemeColor(int part, int state, int property, COLORREF* color)
{
    if (!m_theme || !m_library->GetThemeColor)
        return FALSE;
    return Succeeded(m_library->GetThemeColor(m_theme, part, state, property, color));
}

BOOL CThemeUtil::GetThemeEnumValue(int part, int state, int property, int* value)
{
    if (!m_theme || !m_library->GetThemeEnumValue)
        return FALSE;
    return Succeeded(m_library->GetThemeEnumValue(m_theme, part, state, property, value));
}

BOOL CThemeUtil::GetThemeInt(int part, int state, int property, int* value)
{
    if (!m_theme || !m_library->GetThemeInt)
        return FALSE;
    return Succeeded(m_library->GetThemeInt(m_theme, part, state, property, value));
}

BOOL CThemeUtil::GetThemeMargins(int part, int state, int property, MARGINS* margins)
{
    if (!m_theme || !m_library->GetThemeMargins)
        return FALSE;
    return Succeeded(m_library->GetThemeMargins(m_theme, part, state, property, margins));
}

BOOL CThemeUtil::GetThemeFilename(int part, int state, int property, std::wstring* name)
{
    if (!m_theme || !m_library->GetThemeFilename)
        return FALSE;
    return Succeeded(m_library->GetThemeFilename(m_theme, part, state, property, name));
}

BOOL CThemeUtil::GetCurrentThemeName(std::wstring* file, std::wstring* colour, std::wstring* size)
{
    if (!m_library || !m_library->GetCurrentThemeName)
        return FALSE;
    return Succeeded(m_library->GetCurrentThemeName(file, colour, size));
}

QImage CThemeUtil::LoadBitmap(const std::wstring& fileName)
{
    if (!m_styleFile || !m_library->LoadBitmapResource)
        return {};
    // Resource names hold underscores for separators: "Blue\Arrow.bmp" is looked up as
    // "Blue_Arrow_bmp".
    std::string name = QString::fromStdWString(fileName).toStdString();
    for (char& c : name)
        if (c == '\\' || c == '.')
            c = '_';
    return m_library->LoadBitmapResource(name);
}
