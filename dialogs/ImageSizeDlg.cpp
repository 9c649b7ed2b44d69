/*
 * Keeps an image's new width and height in pixels, inches, centimetres and percent at once, and
 * recomputes the others when one is typed. Width() and Height() bind a dimension's members into a
 * Length of references, so the same code serves both. A typed text passes through Edited, which
 * checks the lock, lets Typed convert it, has Follow scale the other dimension if the lock asks
 * for it, and then renews the file size estimate. Changing a unit only reformats text, and OnOK
 * stores the choices once the size is accepted.
 */
#include "dialogs/ImageSizeDlg.h"

#include <cstdlib>

#include "base/helpers/size_text.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "dialogs/ImageSizeCheck.h"
#include "dialogs/LengthUnits.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"
#include "res/app_dialogs.h"

namespace {

constexpr char kSection[] = "image size";
constexpr char kDefaultSection[] = "Default";

} // namespace

// A resolution of 0 becomes 1, because FromPixels divides by it. The inch and centimetre sizes
// have to be computed before they are copied as the opening sizes, which later percentages are
// measured against.
CImageSizeDlg::CImageSizeDlg(HWND parent, unsigned width, unsigned height, unsigned fileSize,
                             unsigned resolution)
    : m_nCurrentWidth(width), m_nCurrentHeight(height), m_nFileSize(fileSize), m_nWidth(width),
      m_nHeight(height), m_nResolution(resolution ? resolution : 1),
      m_nQuality(g_appSettings.interpolation),
      m_nLock(GetProfileInt(kDefaultSection, "image proportion", kLockWidth)), m_pParent(parent)
{
    m_dResolutionCm = m_nResolution / 2.54;
    m_nResolutionUnit = GetProfileInt(kSection, "runit", kPixelsPerInch);
    FormatResolution();
    FromPixels(Width());
    FromPixels(Height());
    m_dCurrentWidthInch = m_dWidthInch;
    m_dCurrentHeightInch = m_dHeightInch;
    m_dCurrentWidthCm = m_dWidthCm;
    m_dCurrentHeightCm = m_dHeightCm;
    m_nWidthUnit = GetProfileInt(kSection, "wunit", kPixels);
    m_nHeightUnit = GetProfileInt(kSection, "hunit", kPixels);
}

// Everything but the three opening sizes is a reference, so a Length passed by value still changes
// the dialog's own members. The initialisers must stay in the order of the struct's fields.
CImageSizeDlg::Length CImageSizeDlg::Width()
{
    return {m_nWidth,      m_dWidthInch,     m_dWidthCm,          m_fWidthPercent,  m_nWidthUnit,
            m_strWidth,    m_nCurrentWidth,  m_dCurrentWidthInch, m_dCurrentWidthCm};
}

CImageSizeDlg::Length CImageSizeDlg::Height()
{
    return {m_nHeight,     m_dHeightInch,     m_dHeightCm,          m_fHeightPercent, m_nHeightUnit,
            m_strHeight,   m_nCurrentHeight,  m_dCurrentHeightInch, m_dCurrentHeightCm};
}

void CImageSizeDlg::FromPixels(Length length) const
{
    // The cast keeps the fraction: 150 pixels at 100 per inch are 1.5 inches, while integer
    // division would give 1.
    length.inches = static_cast<double>(length.pixels) / m_nResolution;
    length.cm = length.pixels * 2.54 / m_nResolution;
}

void CImageSizeDlg::FromPercent(Length length) const
{
    length.pixels = static_cast<long long>(length.current * length.percent / 100.0);
    length.inches = length.percent * length.currentInches / 100;
    length.cm = length.percent * length.currentCm / 100;
}

void CImageSizeDlg::Format(Length length) const
{
    switch (length.unit) {
    case kPercent:
        length.text = FormatThreeDecimals(length.percent);
        break;
    case kInches:
        length.text = FormatThreeDecimals(length.inches);
        break;
    case kCm:
        length.text = FormatThreeDecimals(length.cm);
        break;
    default:
        length.text = std::to_string(length.pixels);
        break;
    }
}

void CImageSizeDlg::FormatResolution()
{
    m_strResolution = m_nResolutionUnit == kPixelsPerInch ? std::to_string(m_nResolution)
                                                          : FormatThreeDecimals(m_dResolutionCm);
}

void CImageSizeDlg::OnInitDialog()
{
    m_strCurrentWidth = std::to_string(m_nCurrentWidth);
    m_strCurrentHeight = std::to_string(m_nCurrentHeight);
    if (m_nFileSize != 0) {
        m_strFileSize = FormatKilobytes(m_nFileSize);
        m_strEstimate = m_strFileSize;
    }
    Format(Width());
    Format(Height());
    FormatResolution();
}

BOOL CImageSizeDlg::Typed(Length length, const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr); // letters read as 0
    // Zero is turned away before a field is touched, so a refused entry leaves the numbers as they
    // were. A negative number passes here and is stopped in OnOK.
    if (v == 0)
        return FALSE;
    const float s = static_cast<float>(v);
    const double r = m_nResolution;
    switch (length.unit) {
    case kPercent:
        length.percent = s;
        FromPercent(length);
        break;
    case kInches:
        // With 300 pixels at 100 per inch, the opening length is 3 inches; typing 1.5 gives 50
        // percent, 150 pixels and 3.81 cm.
        length.percent = static_cast<float>(s * 100 / length.currentInches);
        length.inches = v;
        length.pixels = static_cast<long long>(r * v);
        length.cm = v * 2.54;
        break;
    case kCm:
        length.percent = static_cast<float>(s * 100 / length.currentCm);
        length.cm = v;
        length.pixels = static_cast<long long>(r * v / 2.54);
        length.inches = v / 2.54;
        break;
    default:
        length.percent = static_cast<float>(s * 100 / length.current);
        length.pixels = static_cast<long long>(v);
        FromPixels(length);
        break;
    }
    // The text stays as typed, not reformatted, so a half-finished entry such as "1." survives
    // while the user goes on.
    length.text = text;
    return TRUE;
}

void CImageSizeDlg::Follow(Length length, float percent)
{
    length.percent = percent;
    // Rounded half up here, where every other derived pixel value is truncated.
    length.pixels = static_cast<long long>(length.current * percent / 100.0 + 0.5);
    // Only the pixel unit keeps the rounded value; the other units overwrite it with a truncated
    // one. Half of 333 becomes 167 in pixels but 166 in percent.
    switch (length.unit) {
    case kPercent:
        FromPercent(length);
        break;
    case kInches:
        length.inches = percent * length.currentInches / 100;
        length.pixels = static_cast<long long>(m_nResolution * length.inches);
        length.cm = length.inches * 2.54;
        break;
    case kCm:
        length.cm = percent * length.currentCm / 100;
        length.pixels = static_cast<long long>(m_nResolution * length.cm / 2.54);
        length.inches = length.cm / 2.54;
        break;
    default:
        FromPixels(length);
        break;
    }
    Format(length);
}

BOOL CImageSizeDlg::Edited(Length length, Length other, int lockedOut, int driving,
                           const std::string& text)
{
    const std::string saved = length.text;
    if (m_nLock == lockedOut || !Typed(length, text)) {
        WarningBeep();
        length.text = saved;
        return FALSE;
    }
    if (m_nLock == driving)
        Follow(other, length.percent);
    UpdateEstimate();
    return TRUE;
}

BOOL CImageSizeDlg::OnWidthChanged(const std::string& text)
{
    return Edited(Width(), Height(), kLockHeight, kLockWidth, text);
}

BOOL CImageSizeDlg::OnHeightChanged(const std::string& text)
{
    return Edited(Height(), Width(), kLockWidth, kLockHeight, text);
}

void CImageSizeDlg::UpdateEstimate()
{
    // The file size is taken to grow with the area: 400000 for 1000 x 1000 becomes 100000 for 500
    // x 500. The product of three factors can exceed 64 bits, hence the wide type. With nothing to
    // scale, or a result of 0, the previous estimate stays.
    const unsigned __int128 area =
        static_cast<unsigned __int128>(m_nCurrentWidth) * m_nCurrentHeight;
    if (m_nFileSize == 0 || area == 0 || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    const unsigned __int128 estimate = static_cast<unsigned __int128>(m_nWidth) *
                                       static_cast<unsigned __int128>(m_nHeight) * m_nFileSize /
                                       area;
    if (estimate != 0)
        m_strEstimate = FormatKilobytes(estimate > ~0u ? ~0u : static_cast<unsigned>(estimate));
}

void CImageSizeDlg::OnResolutionChanged(const std::string& text)
{
    m_strResolution = text;
    m_nResolution = ParseResolution(text, m_nResolutionUnit == kPixelsPerCm, &m_dResolutionCm);
    // Each edit shows the quantity that is kept here, so no size text needs formatting again: 3
    // inches go from 300 to 600 pixels when the resolution rises from 100 to 200.
    for (Length length : {Width(), Height()}) {
        if (length.unit == kInches)
            length.pixels = static_cast<long long>(m_nResolution * length.inches);
        else if (length.unit == kCm)
            length.pixels = static_cast<long long>(m_nResolution * length.cm / 2.54);
        else
            FromPixels(length);
    }
}

// Replays the driving edit's text as if it had just been typed, which makes the other dimension
// follow. The lock has to be stored first, because Edited reads it.
void CImageSizeDlg::OnLockChanged(int lock)
{
    m_nLock = lock;
    if (lock == kLockWidth)
        OnWidthChanged(m_strWidth);
    else if (lock == kLockHeight)
        OnHeightChanged(m_strHeight);
}

void CImageSizeDlg::OnWidthUnitChanged(int unit)
{
    m_nWidthUnit = unit;
    Format(Width());
}

void CImageSizeDlg::OnHeightUnitChanged(int unit)
{
    m_nHeightUnit = unit;
    Format(Height());
}

void CImageSizeDlg::OnResolutionUnitChanged(int unit)
{
    m_nResolutionUnit = unit;
    FormatResolution();
}

BOOL CImageSizeDlg::OnOK()
{
    if (!AcceptImageSize(m_nWidth, m_nHeight))
        return FALSE;
    WriteProfileInt(kDefaultSection, "image size quality1", m_nQuality);
    WriteProfileInt(kDefaultSection, "image proportion", m_nLock);
    WriteProfileInt(kSection, "wunit", m_nWidthUnit);
    WriteProfileInt(kSection, "hunit", m_nHeightUnit);
    WriteProfileInt(kSection, "runit", m_nResolutionUnit);
    return TRUE;
}
