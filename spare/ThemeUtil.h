#pragma once
// The binding to a visual-style library: the scroll buttons of the self-drawn tab strip take
// their faces and arrow colours from it. The library's entries are looked up by name on every
// call, so a missing entry only fails that call. This system has no such library; until one
// is installed every operation answers FALSE (or no picture) and the strip draws classic
// buttons.

#include <functional>
#include <memory>
#include <string>

#include <QImage>

#include "platform/win_types.h"

class QPainter;
class QWidget;

using HTHEME = std::intptr_t;  // 0: no theme data
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

struct MARGINS {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

// Parts, properties and values of the spin control's visual style.
constexpr int SPNP_UPHORZ = 3;    // the right-pointing button
constexpr int SPNP_DOWNHORZ = 4;  // the left-pointing button
constexpr int TMT_IMAGECOUNT = 2401;
constexpr int TMT_IMAGEFILE = 3001;
constexpr int TMT_GLYPHIMAGEFILE = 3008;
constexpr int TMT_SIZINGMARGINS = 3601;
constexpr int TMT_GLYPHTEXTCOLOR = 3819;
constexpr int TMT_GLYPHTRANSPARENTCOLOR = 3820;
constexpr int TMT_BGTYPE = 4001;
constexpr int TMT_IMAGELAYOUT = 4011;
constexpr int TMT_GLYPHTYPE = 4012;
constexpr int BT_IMAGEFILE = 0;
constexpr int GT_IMAGEGLYPH = 1;
constexpr int GT_FONTGLYPH = 2;

// A visual-style library: each entry may be missing (empty).
struct VisualStyleLibrary {
    int systemMajor = 0;  // the version of the system it runs on
    int systemMinor = 0;
    std::function<BOOL()> IsThemeActive;
    std::function<HTHEME(const QWidget* window, const std::wstring& classList)> OpenThemeData;
    std::function<HRESULT(HTHEME)> CloseThemeData;
    std::function<HRESULT(HTHEME, QPainter&, int part, int state, const RECT&)> DrawThemeBackground;
    std::function<HRESULT(HTHEME, int part, int state, int property, COLORREF*)> GetThemeColor;
    std::function<HRESULT(HTHEME, int part, int state, int property, int*)> GetThemeEnumValue;
    std::function<HRESULT(HTHEME, int part, int state, int property, int*)> GetThemeInt;
    std::function<HRESULT(HTHEME, int part, int state, int property, MARGINS*)> GetThemeMargins;
    std::function<HRESULT(HTHEME, int part, int state, int property, std::wstring*)> GetThemeFilename;
    std::function<HRESULT(std::wstring* file, std::wstring* colour, std::wstring* size)>
        GetCurrentThemeName;
    // The visual-style file as a resource library: opening it, and its bitmaps by name.
    std::function<bool(const std::wstring& file)> LoadStyleFile;
    std::function<QImage(const std::string& resourceName)> LoadBitmapResource;
};

// Installs the library for later CThemeUtil objects; null removes it.
void SetVisualStyleLibrary(std::shared_ptr<VisualStyleLibrary> library);

// The library is bound only on systems of version 5.1 and later.
bool VisualStyleVersionPasses(int major, int minor);

class CThemeUtil {
public:
    CThemeUtil();
    virtual ~CThemeUtil();
    CThemeUtil(const CThemeUtil&) = delete;
    CThemeUtil& operator=(const CThemeUtil&) = delete;

    BOOL OpenThemeData(const QWidget* window, const std::wstring& classList);
    void CloseThemeData();
    // Each is TRUE when the entry exists and its call succeeded.
    BOOL DrawThemeBackground(QPainter& painter, int part, int state, const RECT& rect);
    BOOL GetThemeColor(int part, int state, int property, COLORREF* color);
    BOOL GetThemeEnumValue(int part, int state, int property, int* value);
    BOOL GetThemeInt(int part, int state, int property, int* value);
    BOOL GetThemeMargins(int part, int state, int property, MARGINS* margins);
    BOOL GetThemeFilename(int part, int state, int property, std::wstring* name);
    BOOL GetCurrentThemeName(std::wstring* file, std::wstring* colour, std::wstring* size);
    // A bitmap of the visual-style file by its image-file name ("\" and "." read as "_").
    QImage LoadBitmap(const std::wstring& fileName);

    bool IsLoaded() const { return m_library != nullptr; }
    bool HasThemeData() const { return m_theme != 0; }

private:
    std::shared_ptr<VisualStyleLibrary> m_library;  // null when not bound
    bool m_styleFile = false;
    HTHEME m_theme = 0;
};
