/*
 * Holds the canvas size in pixels, inches and centimetres at once, together with the text shown
 * for it. Typing in an edit recomputes the representations, while a change of unit only formats
 * the value again, so switching units back and forth loses nothing.
 */
#include "dialogs/CanvasDlg.h"

#include <cstdio>

#include "base/settings/profile.h"
#include "dialogs/ImageSizeCheck.h"
#include "platform/message_box.h"
#include "res/app_dialogs.h"

namespace {

constexpr char kSection[] = "canvas";

} // namespace

// A resolution of zero or less becomes 1, because pixels are divided by it to get inches.
CCanvasDlg::CCanvasDlg(HWND parent, int width, int height, int resolution)
    : m_nCurrentWidth(width), m_nCurrentHeight(height),
      m_nResolution(resolution > 0 ? static_cast<unsigned>(resolution) : 1), m_nWidth(width),
      m_nHeight(height), m_nContent(GetProfileInt(kSection, "new canvas", kWhite)),
      m_nPosition(GetProfileInt(kSection, "canvas position", 0)), m_pParent(parent)
{
    // 600 pixels at 300 per inch give 2 inches or 5.08 cm. These must be ready before OnInitDialog
    // formats the text in the remembered unit.
    LengthFromPixels(Width(), m_nResolution);
    LengthFromPixels(Height(), m_nResolution);
    m_nWidthUnit = GetProfileInt(kSection, "wunit", kLengthPixels);
    m_nHeightUnit = GetProfileInt(kSection, "hunit", kLengthPixels);
    m_bAllLayers = GetProfileInt(kSection, "all layers", 1);
}

void CCanvasDlg::OnInitDialog()
{
    LengthFormat(Width());
    LengthFormat(Height());
}

void CCanvasDlg::OnWidthChanged(const std::string& text)
{
    LengthTyped(Width(), text, m_nResolution);
}

void CCanvasDlg::OnHeightChanged(const std::string& text)
{
    LengthTyped(Height(), text, m_nResolution);
}

void CCanvasDlg::OnWidthUnitChanged(int unit)
{
    m_nWidthUnit = unit;
    LengthFormat(Width());
}

void CCanvasDlg::OnHeightUnitChanged(int unit)
{
    m_nHeightUnit = unit;
    LengthFormat(Height());
}

BOOL CCanvasDlg::OnOK()
{
    // A refused size returns before any setting is written.
    if (!AcceptImageSize(m_nWidth, m_nHeight))
        return FALSE;
    WriteProfileInt(kSection, "new canvas", m_nContent);
    WriteProfileInt(kSection, "canvas position", m_nPosition);
    WriteProfileInt(kSection, "wunit", m_nWidthUnit);
    WriteProfileInt(kSection, "hunit", m_nHeightUnit);
    WriteProfileInt(kSection, "all layers", m_bAllLayers);
    return TRUE;
}
