/*
 * Holds the values behind a dialog that sets up either a new image or a new layer, as m_bLayerMode
 * says. The constructor fills them from its arguments and the document, or from the profile, and
 * OnInitDialog then derives the shown lengths from the pixel sizes. The change handlers keep
 * lengths, pixels and resolution in step while the user types, and OnOK checks the size before
 * saving the choices for the next dialog.
 */
#include "dialogs/NewImageDlg.h"

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "dialogs/ImageSizeCheck.h"
#include "document/DefaultLayerName.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "res/app_dialogs.h"

namespace {

constexpr char kSection[] = "image";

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
        // The screen's resolution serves only as the default when the profile has none stored.
        const int screen = g_pProgramState ? g_pProgramState->screenDpiX : GetScreenMetrics().dpiX;
        m_nResolution = static_cast<unsigned>(GetProfileInt(kSection, "resolution", screen));
        m_nResolutionUnit = GetProfileInt(kSection, "runit", kPixelsPerInch);
        // The number is taken as soon as the dialog is made, before it is known whether the user
        // will accept.
        m_strName = LoadResString(IDS_UNTITLED_PREFIX) + std::to_string(TakeUntitledNumber());
    }
    // A layer without a document arrives here with 0; the length conversions below get at least 1.
    if (m_nResolution == 0)
        m_nResolution = 1;
    // The same resolution per centimetre: 72 per inch gives 72 / 2.54, shown as 28.346.
    m_dResolutionCm = m_nResolution / 2.54;
    m_nWidthUnit = GetProfileInt(kSection, "wunit", kPixels);
    m_nHeightUnit = GetProfileInt(kSection, "hunit", kPixels);
    FormatResolution();
}

std::string CNewImageDlg::Caption() const
{
    return m_bLayerMode ? LoadResString(IDS_NEW_LAYER_CAPTION) : std::string("New Image");
}

void CNewImageDlg::FormatResolution()
{
    m_strResolution = m_nResolutionUnit == kPixelsPerInch ? std::to_string(m_nResolution)
                                                          : FormatThreeDecimals(m_dResolutionCm);
}

void CNewImageDlg::OnInitDialog()
{
    LengthFromPixels(Width(), m_nResolution);
    LengthFromPixels(Height(), m_nResolution);
    LengthFormat(Width());
    LengthFormat(Height());
    FormatResolution();
}

void CNewImageDlg::OnWidthChanged(const std::string& text)
{
    LengthTyped(Width(), text, m_nResolution);
}

void CNewImageDlg::OnHeightChanged(const std::string& text)
{
    LengthTyped(Height(), text, m_nResolution);
}

void CNewImageDlg::OnResolutionChanged(const std::string& text)
{
    // The text stays as typed and is not reformatted. Parsing sets both forms of the resolution,
    // and must come before the sizes are adjusted to it.
    m_strResolution = text;
    m_nResolution = ParseResolution(text, m_nResolutionUnit == kPixelsPerCm, &m_dResolutionCm);
    // A size shown in pixels keeps its pixels; one shown in inches or cm keeps that length.
    LengthKeepShown(Width(), m_nResolution);
    LengthKeepShown(Height(), m_nResolution);
}

void CNewImageDlg::OnWidthUnitChanged(int unit)
{
    m_nWidthUnit = unit;
    LengthFormat(Width());
}

void CNewImageDlg::OnHeightUnitChanged(int unit)
{
    m_nHeightUnit = unit;
    LengthFormat(Height());
}

void CNewImageDlg::OnResolutionUnitChanged(int unit)
{
    // Only the text changes, not the resolution: 72 per inch is then shown as 28.346 per cm.
    m_nResolutionUnit = unit;
    FormatResolution();
}

BOOL CNewImageDlg::OnOK()
{
    // A refused size returns before anything is saved, so the profile keeps its earlier values.
    if (!AcceptImageSize(m_nWidth, m_nHeight))
        return FALSE;
    WriteSettings();
    return TRUE;
}

void CNewImageDlg::WriteSettings() const
{
    // A layer's size and resolution are not saved, so they do not replace the defaults of new
    // images. The length units are shared by both modes.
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
