#include "dialogs/NewImageDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "document/DefaultLayerName.h"
#include "document/ImageDoc.h"
#include "image/image_limits.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "res/app_dialogs.h"

namespace {

constexpr char kSection[] = "image";

// Text that is no number reads as 0, as far as it is one: "12px" is 12.
long long ParseWhole(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

double ParseReal(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string FormatReal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

CNewImageDlg::CNewImageDlg(HWND parent, BOOL layerMode, unsigned width, unsigned height, CImageDoc* doc)
    : m_pParent(parent), m_bLayerMode(layerMode), m_pDoc(doc)
{
    if (m_bLayerMode) {
        m_nWidth = width;
        m_nHeight = height;
        m_nContent = GetProfileInt(kSection, "object new content", kTransparent);
        m_nResolution = static_cast<unsigned>(doc ? doc->GetResolutionX() : 0);
        m_strName = doc ? MakeDefaultLayerName(*doc) : std::string();
        m_nResolutionUnit = kPixelsPerInch;
    } else {
        m_nWidth = GetProfileInt(kSection, "new w", 400);
        m_nHeight = GetProfileInt(kSection, "new h", 300);
        m_nContent = GetProfileInt(kSection, "new content", kWhite);
        const int screen = g_pProgramState ? g_pProgramState->screenDpiX : GetScreenMetrics().dpiX;
        m_nResolution = static_cast<unsigned>(GetProfileInt(kSection, "resolution", screen));
        m_nResolutionUnit = GetProfileInt(kSection, "runit", kPixelsPerInch);
        m_strName = LoadResString(IDS_UNTITLED_PREFIX) + std::to_string(TakeUntitledNumber());
    }
    if (m_nResolution == 0)
        m_nResolution = 1;
    m_dResolutionCm = m_nResolution / 2.54;
    m_nWidthUnit = GetProfileInt(kSection, "wunit", kPixels);
    m_nHeightUnit = GetProfileInt(kSection, "hunit", kPixels);
    FormatResolution();
}

std::string CNewImageDlg::Caption() const
{
    return m_bLayerMode ? LoadResString(IDS_NEW_LAYER_CAPTION) : std::string("New Image");
}

void CNewImageDlg::FromPixels(Length length) const
{
    const double r = m_nResolution ? m_nResolution : 1;
    length.inches = length.pixels / r;
    length.cm = length.pixels * 2.54 / r;
}

void CNewImageDlg::Format(Length length) const
{
    switch (length.unit) {
    case kInches:
        length.text = FormatReal(length.inches);
        break;
    case kCm:
        length.text = FormatReal(length.cm);
        break;
    default:
        length.text = std::to_string(length.pixels);
        break;
    }
}

void CNewImageDlg::FormatResolution()
{
    m_strResolution = m_nResolutionUnit == kPixelsPerInch ? std::to_string(m_nResolution)
                                                          : FormatReal(m_dResolutionCm);
}

void CNewImageDlg::OnInitDialog()
{
    FromPixels(Width());
    FromPixels(Height());
    Format(Width());
    Format(Height());
    FormatResolution();
}

void CNewImageDlg::Typed(Length length, const std::string& text)
{
    length.text = text;
    const double r = m_nResolution ? m_nResolution : 1;
    switch (length.unit) {
    case kInches:
        length.inches = ParseReal(text);
        length.pixels = static_cast<long long>(r * length.inches);
        length.cm = length.inches * 2.54;
        break;
    case kCm:
        length.cm = ParseReal(text);
        length.pixels = static_cast<long long>(r * length.cm / 2.54);
        length.inches = length.cm / 2.54;
        break;
    default:
        length.pixels = ParseWhole(text);
        FromPixels(length);
        break;
    }
}

void CNewImageDlg::OnWidthChanged(const std::string& text)
{
    Typed(Width(), text);
}

void CNewImageDlg::OnHeightChanged(const std::string& text)
{
    Typed(Height(), text);
}

void CNewImageDlg::OnResolutionChanged(const std::string& text)
{
    m_strResolution = text;
    if (m_nResolutionUnit == kPixelsPerInch) {
        const long long typed = ParseWhole(text);
        m_nResolution = typed > 0 ? static_cast<unsigned>(typed) : 1;
        m_dResolutionCm = m_nResolution / 2.54;
    } else {
        m_dResolutionCm = ParseReal(text);
        const long long r = static_cast<long long>(m_dResolutionCm * 2.54);
        m_nResolution = r > 0 ? static_cast<unsigned>(r) : 1;
    }
    // A size shown in pixels keeps its pixels; one shown in inches or cm keeps that length.
    for (Length length : {Width(), Height()}) {
        if (length.unit == kPixels)
            FromPixels(length);
        else if (length.unit == kInches)
            length.pixels = static_cast<long long>(m_nResolution * length.inches);
        else
            length.pixels = static_cast<long long>(m_nResolution * length.cm / 2.54);
    }
}

void CNewImageDlg::OnWidthUnitChanged(int unit)
{
    m_nWidthUnit = unit;
    Format(Width());
}

void CNewImageDlg::OnHeightUnitChanged(int unit)
{
    m_nHeightUnit = unit;
    Format(Height());
}

void CNewImageDlg::OnResolutionUnitChanged(int unit)
{
    m_nResolutionUnit = unit;
    FormatResolution();
}

BOOL CNewImageDlg::OnOK()
{
    // A negative size is as unusable as a zero one.
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        AfxMessageBox(IDS_ZERO_SIZE, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (!ImageAreaWithinLimit(m_nWidth, m_nHeight)) {
        char text[160];
        std::snprintf(text, sizeof text, kNewImageTooLarge,
                      static_cast<unsigned long long>(kDefaultImageAreaLimit));
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    WriteSettings();
    return TRUE;
}

void CNewImageDlg::WriteSettings() const
{
    if (m_bLayerMode) {
        WriteProfileInt(kSection, "object new content", m_nContent);
    } else {
        WriteProfileInt(kSection, "new w", static_cast<int>(m_nWidth));
        WriteProfileInt(kSection, "new h", static_cast<int>(m_nHeight));
        WriteProfileInt(kSection, "new content", m_nContent);
        WriteProfileInt(kSection, "resolution", static_cast<int>(m_nResolution));
        WriteProfileInt(kSection, "runit", m_nResolutionUnit);
    }
    WriteProfileInt(kSection, "wunit", m_nWidthUnit);
    WriteProfileInt(kSection, "hunit", m_nHeightUnit);
}
