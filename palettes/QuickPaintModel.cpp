/*
 * Holds the editing state of the shared foreground, background and custom cell colours and carries
 * out the palette's commands on them. One flag says which of the two colours is being edited, and
 * EditedColor and SetEdited follow it. Picking a colour ends in SetColor, which stores it, tells
 * the other windows, updates components, selector and brightness, and calls the refresh function
 * last. Bar drags do these steps themselves, as they must keep state that SetColor resets. Grey
 * mode swaps in grey versions of the colours and cells and puts the saved ones back afterwards.
 */
#include "palettes/QuickPaintModel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/GTDrawHelper.h"
#include "dialogs/SelectColorDialog.h"
#include "document/ImageDoc.h"
#include "tooloptions/TextDlg.h"
#include "tooloptions/ToolDlg.h"

COLORREF g_crCustomColors[kCustomColorCount] = {};

namespace {

constexpr const char* kSection = "qpaint";

// Bytes run 0xBBGGRR: entry 6, 0x0000FF, is red and entry 18, 0xFF0000, is blue.
constexpr COLORREF kDefaultCustomColors[kCustomColorCount] = {
    0x000000, 0xFFFFFF, 0x424242, 0x000084, 0x002973, 0x2929A5, 0x0000FF, 0x7B00D5,
    0xBDA5F7, 0xCEDEFF, 0x739CF7, 0x8CCEFF, 0x00FFFF, 0x00A5AD, 0x00A5FF, 0x008400,
    0x639C00, 0x00FF00, 0xFF0000, 0xEFB500, 0xFFFF00, 0x840084, 0x9C4A6B, 0xFF0084,
};

std::string Readout(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

// Weighted sum of the channels, cut to a whole number; multiplying by 0x010101 copies it into all
// three bytes. Pure green gives 0.59 * 255 = 150.45, so 150, or 0x969696.
COLORREF Grey(COLORREF c)
{
    const int g = static_cast<int>(0.30 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c));
    return static_cast<COLORREF>(g) * 0x010101;
}

// The text tool's page shows the foreground colour while it is shown.
void ShowOnTextPage(COLORREF colour)
{
    if (g_pTextDlg && g_pTextDlg->isVisible())
        SendMessage(g_pTextDlg, WM_SHOW_COLOR, static_cast<WPARAM>(colour), 0);
}

void TellDialogAndToolBar(UINT message)
{
    if (g_openEffectDialog)
        SendMessage(g_openEffectDialog, message);
    if (g_pToolDlg)
        SendMessage(g_pToolDlg, message);
}

} // namespace

void SetForegroundPaintColor(COLORREF colour)
{
    g_foregroundColor = colour;
    ShowOnTextPage(colour);
    TellDialogAndToolBar(WM_FOREGROUND_CHANGED);
}

void SetBackgroundPaintColor(COLORREF colour)
{
    g_backgroundColor = colour;
    TellDialogAndToolBar(WM_BACKGROUND_CHANGED);
}

QuickPaintModel::QuickPaintModel()
{
    // The cells are global, so constructing a model reloads them. A cell missing from the profile
    // takes its default.
    for (int i = 0; i < kCustomColorCount; ++i)
        g_crCustomColors[i] = static_cast<COLORREF>(GetProfileInt(
            kSection, std::to_string(i).c_str(), static_cast<int>(kDefaultCustomColors[i])));
}

void QuickPaintModel::Initialise()
{
    ComputeBrightness(g_foregroundColor);
    ShowComponents(g_foregroundColor);
    PushToSelector(g_foregroundColor);
    Refresh();
}

COLORREF QuickPaintModel::EditedColor() const
{
    return m_editingBackground ? g_backgroundColor : g_foregroundColor;
}

void QuickPaintModel::SetEdited(COLORREF colour)
{
    if (m_editingBackground)
        SetBackgroundPaintColor(colour);
    else
        SetForegroundPaintColor(colour);
}

void QuickPaintModel::ShowComponents(COLORREF colour)
{
    m_red = GetRValue(colour);
    m_green = GetGValue(colour);
    m_blue = GetBValue(colour);
    m_redText = Readout("R: %u", m_red);
    m_greenText = Readout("G: %u", m_green);
    m_blueText = Readout("B: %u", m_blue);
}

void QuickPaintModel::ComputeBrightness(COLORREF colour)
{
    double hue, saturation, value;
    GTDrawHelper::RgbToHsv(GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                           GetBValue(colour) / 255.0, &hue, &saturation, &value);
    // Cut to a whole percent: RGB(128, 64, 0) has value 128 / 255 = 0.502 and gives 50.
    m_brightness = std::min(static_cast<int>(value * 100.0), 100);
}

void QuickPaintModel::PushToSelector(COLORREF colour)
{
    if (!m_selector)
        return;
    // The selector announces the colour back; that echo is no new colour.
    m_settingSelector = true;
    m_selector(colour);
    m_settingSelector = false;
}

void QuickPaintModel::Refresh()
{
    if (m_refresh)
        m_refresh();
}

void QuickPaintModel::SetColor(COLORREF colour, BOOL updateSelector, BOOL foreground,
                               BOOL fromOutside)
{
    if (m_settingSelector)
        return;
    if (!fromOutside) {
        // From inside the palette, `foreground` FALSE means the edited colour, whichever that is;
        // TRUE forces the foreground.
        if (foreground || !m_editingBackground)
            SetForegroundPaintColor(colour);
        else
            SetBackgroundPaintColor(colour);
    } else {
        if (foreground)
            SetForegroundPaintColor(colour);
        else
            SetBackgroundPaintColor(colour);
        // The two are equal just when the colour set is not the edited one, for example the
        // foreground (TRUE) while the background is edited (TRUE). The selector then keeps the
        // edited colour.
        if ((foreground != FALSE) == (m_editingBackground != FALSE))
            updateSelector = FALSE;
    }
    ShowComponents(colour);
    if (updateSelector)
        PushToSelector(colour);
    ComputeBrightness(colour);
    m_brightnessDragLook = false;
    Refresh();
}

void QuickPaintModel::OnForegroundSwatch()
{
    if (m_editingBackground) {
        // The first click only switches editing to the foreground; a click when it is already
        // edited opens the dialog. The flag must change before SetColor, which would otherwise
        // write the foreground colour into the background.
        m_editingBackground = FALSE;
        SetColor(g_foregroundColor, TRUE, FALSE, FALSE);
        return;
    }
    COLORREF chosen = g_foregroundColor;
    if (!SelectColorDialog(&chosen))
        return;
    SetColor(chosen, TRUE, FALSE, FALSE);
}

void QuickPaintModel::OnBackgroundSwatch()
{
    if (!m_editingBackground) {
        m_editingBackground = TRUE;
        SetColor(g_backgroundColor, TRUE, FALSE, FALSE);
        return;
    }
    COLORREF chosen = g_backgroundColor;
    if (!SelectColorDialog(&chosen))
        return;
    SetColor(chosen, TRUE, FALSE, FALSE);
}

void QuickPaintModel::OnSwap()
{
    std::swap(g_foregroundColor, g_backgroundColor);
    // SetColor tells the text page only when the foreground is edited, so it is told here for the
    // other case.
    ShowOnTextPage(g_foregroundColor);
    SetColor(EditedColor(), TRUE, FALSE, FALSE);
}

void QuickPaintModel::OnCell(int index, bool shift)
{
    if (index < 0 || index >= kCustomColorCount)
        return;
    if (!shift) {
        SetColor(g_crCustomColors[index], TRUE, FALSE, FALSE);
        return;
    }
    g_crCustomColors[index] = EditedColor();
    // A grey taken in grey mode lasts only until the colours come back.
    if (!m_greyMode)
        WriteProfileInt(kSection, std::to_string(index).c_str(),
                        static_cast<int>(g_crCustomColors[index]));
    Refresh();
}

void QuickPaintModel::OnSpin(int component, int value)
{
    if (component < 0 || component > 2)
        return;
    // The other two channels come from the edited colour: green set to 128 on RGB(255, 0, 0) gives
    // RGB(255, 128, 0).
    const COLORREF c = EditedColor();
    BYTE rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    rgb[component] = static_cast<BYTE>(value);
    SetColor(RGB(rgb[0], rgb[1], rgb[2]), TRUE, FALSE, FALSE);
}

void QuickPaintModel::OnComponentBar(int component, UINT value)
{
    if (component < 0 || component > 2)
        return;
    const COLORREF c = EditedColor();
    BYTE rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    // Clamped before the cast, which would turn 300 into 44.
    rgb[component] = static_cast<BYTE>(std::min(value, 255u));
    const COLORREF colour = RGB(rgb[0], rgb[1], rgb[2]);
    // The steps of SetColor are repeated here because SetColor would clear the drag look set
    // below.
    SetEdited(colour);
    PushToSelector(colour);
    ShowComponents(colour);
    ComputeBrightness(colour);
    m_brightnessDragLook = true;
    Refresh();
}

void QuickPaintModel::OnBrightness(UINT value)
{
    m_brightness = static_cast<int>(std::min(value, 100u));
    ApplyBrightness();
}

void QuickPaintModel::ApplyBrightness()
{
    const COLORREF c = EditedColor();
    double hue, saturation, value;
    GTDrawHelper::RgbToHsv(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0,
                           &hue, &saturation, &value);
    // Keeps hue and saturation and replaces the value. m_brightness is not computed again from the
    // result, since byte rounding could give a neighbouring percent and move the bar under the
    // user's drag.
    const COLORREF colour = GTDrawHelper::HsvToRgb(hue, saturation, m_brightness / 100.0);
    SetEdited(colour);
    ShowComponents(colour);
    PushToSelector(colour);
    Refresh();
}

void QuickPaintModel::OnDocChanged(WPARAM wParam)
{
    // Acts on a change of mode only. The idle update calls this repeatedly, and a second save in
    // grey mode would overwrite the saved colours with greys.
    if (wParam == 1 && !m_greyMode) {
        m_greyMode = TRUE;
        m_savedForeground = g_foregroundColor;
        m_savedBackground = g_backgroundColor;
        std::copy(std::begin(g_crCustomColors), std::end(g_crCustomColors), m_savedCustom);
        g_foregroundColor = Grey(g_foregroundColor);
        g_backgroundColor = Grey(g_backgroundColor);
        for (COLORREF& cell : g_crCustomColors)
            cell = Grey(cell);
        RefreshColors();
    } else if (wParam == 0 && m_greyMode) {
        m_greyMode = FALSE;
        g_backgroundColor = m_savedBackground;
        std::copy(std::begin(m_savedCustom), std::end(m_savedCustom), g_crCustomColors);
        // Goes through the setter, as RefreshColors announces the edited colour alone, which may
        // be the background. Colours chosen during grey mode are replaced by the saved ones.
        SetForegroundPaintColor(m_savedForeground);
        RefreshColors();
    }
}

void QuickPaintModel::RefreshColors()
{
    // The brightness follows the grey or restored colour, so that the colour stays as it is:
    // red turns grey 76, and comes back as red.
    SetColor(EditedColor(), TRUE, FALSE, FALSE);
}

LRESULT QuickPaintModel::OnIdleUpdate(const CImageDoc* doc)
{
    const bool grey = doc && doc->EditsMaskOrChannel();
    OnDocChanged(grey ? 1 : 0);
    return grey ? 1 : 0;
}
