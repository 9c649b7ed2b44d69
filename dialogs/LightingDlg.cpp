/*
 * Holds the logic of the lighting dialog, apart from its window. Handlers write the user's changes
 * into the one settings object behind lighting_settings() and restart the preview timer; its
 * expiry computes the preview and has the window draw it. OK renders into the layer under an undo
 * step. OnInitDialog must run before the handlers, which use the window pointer untested.
 */
#include "dialogs/LightingDlg.h"

#include "base/settings/profile.h"
#include "controls/ProgressLayout.h"
#include "document/ImageDoc.h"
#include "document/effect_status.h"
#include "effects/lighting_engine.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/effect_strings.h"
#include "res/filter_dialogs.h"

namespace {
// Each bar's parameter, and the scale from the bar's value to it.
struct LightingBar {
    int id;
    double LightingSettings::*field;
    double scale;
};

// Over a bar of 50 units, a scale of 0.1 covers 0 to 5.0 and a scale of 1.0 covers 0 to 50. A new
// bar needs an entry here and a control with the same id in the window.
constexpr LightingBar kBars[] = {
    {IDC_LIGHT_INTENSITY, &LightingSettings::diffuseIntensity, 0.1},
    {IDC_LIGHT_AMBIENCE, &LightingSettings::ambientIntensity, 0.1},
    {IDC_LIGHT_DIFFUSE, &LightingSettings::diffuseReflectivity, 0.1},
    {IDC_LIGHT_MIRROR, &LightingSettings::specularReflectivity, 0.1},
    {IDC_LIGHT_GLOSSY, &LightingSettings::highlight, 1.0},
};

// Maps each channel from 0..255 to 0..1, so 51 becomes 0.2.
void SetLightColour(COLORREF colour)
{
    LightingColor& light = lighting_settings().lightColor;
    light.r = GetRValue(colour) / 255.0;
    light.g = GetGValue(colour) / 255.0;
    light.b = GetBValue(colour) / 255.0;
}
} // namespace

CLightingDlg::CLightingDlg(HWND /*parent*/, CImageDoc* doc, CDibImage* image)
    : m_pDoc(doc), m_pImage(image)
{
}

CLightingDlg::~CLightingDlg() = default;

BOOL CLightingDlg::OnInitDialog(LightingDlgWindow& window)
{
    m_pWindow = &window;
    LightingSettings& settings = lighting_settings();
    // This overwrites the shared object, clearing what an earlier opening left. It has to precede
    // SetLightColour, whose result it would otherwise erase.
    settings = LightingSettings{};
    m_color = static_cast<COLORREF>(GetProfileInt("lighting", "color", 0xFFFFFF));
    SetLightColour(m_color);
    // The cast truncates, and 0.3 / 0.1 gives 2.9999999999999996 in doubles. The small addition
    // makes that 3 instead of 2.
    for (const LightingBar& bar : kBars)
        m_pWindow->SetBar(bar.id, static_cast<UINT>(settings.*bar.field / bar.scale + 1e-9),
                          bar.scale);
    // The area's size must be known before the preview image and its rectangle are set up from it.
    m_pWindow->PreviewAreaSize(&m_areaWidth, &m_areaHeight);
    m_recompute = true;
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    lighting_init_image(m_pImage, m_pDoc, TRUE, m_areaWidth, m_areaHeight);
    m_rect = lighting_preview_rect(m_pImage->GetWidth(), m_pImage->GetHeight(), m_areaWidth,
                                   m_areaHeight);
    m_pWindow->SetTypeIndex(settings.lightType == 1 ? 1 : 0);
    return TRUE;
}

LRESULT CLightingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (message != WM_EFFECT_STATUS)
        return 0;
    // The text is passed by pointer and used only during this call. The message counts as handled
    // even with no text or no window.
    if (const auto* text = reinterpret_cast<const std::string*>(wParam); text && m_pWindow)
        m_pWindow->ShowStatus(*text);
    return 1;
}

void CLightingDlg::OnTypeChange(int index)
{
    lighting_settings().lightType = index == 1 ? 1 : 0;
    m_pWindow->RestartPreviewTimer();
}

// A value of 25 on a bar with scale 0.1 stores 2.5. An unknown id changes nothing and leaves the
// timer alone.
void CLightingDlg::OnBarChanged(int barId, UINT value)
{
    for (const LightingBar& bar : kBars) {
        if (bar.id == barId) {
            lighting_settings().*bar.field = value * bar.scale;
            m_pWindow->RestartPreviewTimer();
        }
    }
}

void CLightingDlg::OnColorButton()
{
    // The chooser works on a copy, so cancelling leaves the colour and the preview untouched.
    COLORREF colour = m_color;
    if (!m_pWindow->ChooseColor(colour))
        return;
    // The colour is this opening's only: it is not stored.
    m_color = colour;
    // The window reads the colour back through LightColor(), so m_color must be set first.
    m_pWindow->RedrawSwatch();
    SetLightColour(m_color);
    m_pWindow->RestartPreviewTimer();
}

LightingHandle CLightingDlg::Handle() const
{
    return lighting_handle(m_rect, m_areaWidth, m_areaHeight);
}

void CLightingDlg::OnLButtonDown(int x, int y)
{
    // A press beside the handle leaves the flag false, and later moves are ignored.
    m_dragging = lighting_handle_hit(Handle(), x, y);
}

void CLightingDlg::OnMouseMove(int x, int y)
{
    if (!m_dragging)
        return;
    // The handle follows at once; the preview waits for the timer.
    lighting_move_light(m_rect, x, y);
    m_pWindow->RedrawPreview();
    m_pWindow->RestartPreviewTimer();
}

void CLightingDlg::OnLButtonUp()
{
    m_dragging = false;
}

void CLightingDlg::OnTimer()
{
    m_pWindow->KillPreviewTimer();
    // Computed before the redraw, because the window copies the engine's image when told to
    // redraw.
    ComputePreview();
    m_pWindow->RedrawPreview();
}

void CLightingDlg::PreparePaint()
{
    if (m_recompute)
        ComputePreview();
}

void CLightingDlg::ComputePreview()
{
    lighting_compute_preview(m_rect);
    m_recompute = false;
    ++m_computations;
}

void CLightingDlg::OnOK()
{
    m_pWindow->KillPreviewTimer();
    CWaitCursor wait;
    // The layer is rendered only once its undo snapshot exists. The dialog ends with IDOK whether
    // or not the render took place.
    if (m_pImage->SaveUndo(IDS_LIGHTING, TRUE, RECT{})) {
        effect_send_status(this, "Create lighting");
        // A render that cannot run changes nothing: its snapshot goes again.
        if (!lighting_render_image(m_pImage, m_pDoc, m_pWindow->Progress()))
            m_pImage->UndoLastStep();
    }
    m_pWindow->EndDialog(IDOK);
}

// Rendering belongs to OnOK, so there are no pixels to restore. The changed settings stay in the
// shared object until the next opening resets them.
void CLightingDlg::OnCancel()
{
    m_pWindow->KillPreviewTimer();
    m_pWindow->EndDialog(IDCANCEL);
}
