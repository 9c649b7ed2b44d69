/*
 * Builds the photo frame and watermark dialogs, which add a font to the effect dialog frame. The
 * font is kept apart from the rows: CTextEffectDlg loads it when constructed, changes it on a list
 * or style choice, and stores it under its own settings value. The effect's run uses the stored
 * font, so a change is written before the preview is asked for. The controls are read into the
 * members before that, so the redraw has their current values.
 */
#include "dialogs/TextEffectDlgs.h"

#include <cstring>

#include "base/settings/font_settings.h"
#include "platform/message_box.h"
#include "res/framing_dialogs.h"

namespace {
using C = EffectControl;

// The value of DEFAULT_CHARSET in Windows.
constexpr BYTE kDefaultCharset = 1;
constexpr int kBold = 700;
constexpr int kThin = 100;
constexpr int kNormal = 400;
// Style bits that double as list positions: 0 Normal, 1 Bold, 2 Italic and 1 | 2 = 3 Bold Italic,
// so the order of the names in the style list must match.
constexpr int kStyleBold = 1;
constexpr int kStyleItalic = 2;

EffectParam Slider(const char* key, int defaultValue, int min, int max, int id, int sliderId,
                   const char* label, const char* unit = nullptr)
{
    return {key, defaultValue, min, max, C::Slider, id, sliderId, label, unit, {}};
}

// The numbers stay 0 for a text row; its default is a string and goes into defaultText.
EffectParam Text(const char* key, const char* defaultText, int id, const char* label)
{
    EffectParam p{key, 0, 0, 0, C::Text, id, 0, label, nullptr, {}};
    p.defaultText = defaultText;
    return p;
}

EffectParam Colour(const char* key, int defaultValue, int id, const char* label)
{
    return {key, defaultValue, 0, 0xFFFFFF, C::Color, id, 0, label, nullptr, {}};
}

EffectParam Heading(const char* label)
{
    return {nullptr, 0, 0, 0, C::Heading, 0, 0, label, nullptr, {}};
}

// The typed number and the spin button share the limit of 5000, so change both together.
EffectParam Margin(const char* key, int id, int spinId, const char* label)
{
    EffectParam p{key, 0, 0, 5000, C::Number, id, 0, label, "px", {}};
    p.spinId = spinId;
    p.spinMax = 5000;
    p.noChangeHandler = true;
    return p;
}

EffectDlgBehaviour TextBehaviour()
{
    EffectDlgBehaviour b;
    b.startsStale = true;
    b.processingText = "Start processing";
    return b;
}

// The font and style rows have no key, because the font is stored by CTextEffectDlg and the style
// is worked out from it.
std::vector<EffectParam> PhotoFrameParams()
{
    return {Heading("Edge"),
            Colour("color", 0xFDCA88, IDC_PHOTO_FRAME_EDGE_COLOR, "Color:"),
            Slider("radius", 5, 0, 300, IDC_PHOTO_FRAME_RADIUS, IDC_PHOTO_FRAME_RADIUS_SLIDER,
                   "&Radius:", "px"),
            Slider("size", 13, 0, 300, IDC_PHOTO_FRAME_SIZE, IDC_PHOTO_FRAME_SIZE_SLIDER, "&Size:",
                   "px"),
            Heading("Border"),
            Colour("color border", 0x8E6946, IDC_PHOTO_FRAME_BORDER_COLOR, "Color:"),
            Slider("border", 3, 0, 300, IDC_PHOTO_FRAME_BORDER, IDC_PHOTO_FRAME_BORDER_SLIDER,
                   "&Size:", "px"),
            Colour("color background", 0, IDC_PHOTO_FRAME_BACKGROUND_COLOR, "Background color:"),
            {nullptr, 0, 0, 0, C::FontList, IDC_PHOTO_FRAME_FONT, 0, "Font:", nullptr, {}},
            {nullptr, 0, 0, 3, C::Choice, IDC_PHOTO_FRAME_STYLE, 0, "", nullptr,
             {"Normal", "Bold", "Italic", "Bold Italic"}},
            Colour("color text", 0x8C8C8C, IDC_PHOTO_FRAME_TEXT_COLOR, "Text color:"),
            Heading("Title"),
            {"title", 1, 0, 1, C::Check, IDC_PHOTO_FRAME_TITLE, 0, "Title", nullptr, {}},
            Text("title text", "Enter Title Text", IDC_PHOTO_FRAME_TITLE_TEXT, ""),
            Slider("title size", 32, 1, 300, IDC_PHOTO_FRAME_TITLE_SIZE,
                   IDC_PHOTO_FRAME_TITLE_SIZE_SLIDER, "&Font size:"),
            Heading("Name"),
            {"name", 1, 0, 1, C::Check, IDC_PHOTO_FRAME_NAME, 0, "Name", nullptr, {}},
            Text("name text", "Enter Name here", IDC_PHOTO_FRAME_NAME_TEXT, ""),
            Slider("name size", 16, 1, 300, IDC_PHOTO_FRAME_NAME_SIZE,
                   IDC_PHOTO_FRAME_NAME_SIZE_SLIDER, "&Font size:")};
}

// The font size starts at 8 here, where the photo frame allows 1. The location counts its four
// names from 0, so its range ends at 3.
std::vector<EffectParam> WatermarkParams()
{
    EffectParam opacity = Slider("opacity", 25, 0, 100, IDC_WATERMARK_OPACITY,
                                 IDC_WATERMARK_OPACITY_SLIDER, "Opacity:");
    opacity.unsignedNumber = true;
    return {Text("title text", "Enter Watermark Here", IDC_WATERMARK_TEXT, "Text:"),
            {nullptr, 0, 0, 0, C::FontList, IDC_WATERMARK_FONT, 0, "Font:", nullptr, {}},
            Slider("title size", 32, 8, 300, IDC_WATERMARK_SIZE, IDC_WATERMARK_SIZE_SLIDER,
                   "&Font size:"),
            opacity,
            {"position", 0, 0, 3, C::Radio, IDC_WATERMARK_BOTTOM_LEFT, 0, "Location", nullptr,
             {"Bottom Left", "Bottom Right", "Top Left", "Top Right"}},
            Heading("Margins"),
            Margin("margin x", IDC_WATERMARK_MARGIN_X, IDC_WATERMARK_MARGIN_X_SPIN, "X:"),
            Margin("margin y", IDC_WATERMARK_MARGIN_Y, IDC_WATERMARK_MARGIN_Y_SPIN, "Y:"),
            {nullptr, 0, 0, 0, C::Button, IDC_WATERMARK_SAVE_SETTINGS, 0, "Save Settings",
             nullptr, {}}};
}
} // namespace

CTextEffectDlg::CTextEffectDlg(HWND parent, CImageDoc* doc, std::string section,
                               std::vector<EffectParam> params, EffectRoutine routine,
                               const char* fontValue, int fontListId)
    : CEffectDlg(parent, doc, std::move(section), std::move(params), std::move(routine),
                 TextBehaviour()),
      m_fontValue(fontValue), m_fontListId(fontListId), m_font(StoredFontOrTextFont(fontValue))
{
}

// The font list is filled after the base has set up the window, and the exchange after that puts
// the values into the controls with the list in place.
BOOL CTextEffectDlg::OnInitDialog(EffectDlgWindow& window)
{
    const BOOL result = CEffectDlg::OnInitDialog(window);
    window.FillFontList(m_fontListId, m_font.lfFaceName, kDefaultCharset);
    UpdateData(FALSE);
    return result;
}

void CTextEffectDlg::WriteFont() const
{
    // A write that fails leaves the stored font, which the run then uses.
    WriteFontSetting(m_fontValue, m_font);
}

// Ignores other lists and calls made before the window exists.
void CTextEffectDlg::OnListChange(int listId)
{
    EffectDlgWindow* window = Window();
    if (listId != m_fontListId || !window)
        return;
    // Takes in the other controls first, so the preview at the end uses their current values.
    UpdateData(TRUE);
    window->SelectListName(listId, window->GetListText(listId), false);
    const std::string name = window->GetListText(listId);
    // An empty name leaves the font, its stored setting and the preview untouched.
    if (name.empty())
        return;
    // Starting values for the lookup: the listed name itself as the face, with the default
    // charset.
    std::string face = name;
    BYTE charset = kDefaultCharset;
    BYTE pitchAndFamily = 0;
    window->FindFontEntry(listId, name, face, charset, pitchAndFamily);
    // copy adds no terminator, so the array is cleared first and its last byte left alone; in a
    // 32-byte array a longer name is cut to 31 bytes.
    std::memset(m_font.lfFaceName, 0, sizeof m_font.lfFaceName);
    face.copy(m_font.lfFaceName, sizeof m_font.lfFaceName - 1);
    m_font.lfCharSet = charset;
    m_font.lfPitchAndFamily = pitchAndFamily;
    WriteFont();
    UpdatePreview(FALSE);
}

// Maps a font to its place in the style list: weight 700 with italic gives 3, 700 alone 1, 400
// with italic 2, and 400 alone 0. Weight 100 gives -1, no selection, even when italic, so that
// test must stand before the last line. Other weights, such as 600, count as not bold.
int FontStyleIndex(const LOGFONT& font)
{
    const bool italic = font.lfItalic != 0;
    if (italic && font.lfWeight == kBold)
        return kStyleBold | kStyleItalic;
    if (font.lfWeight == kThin)
        return -1;
    if (font.lfWeight == kBold)
        return kStyleBold;
    return italic ? kStyleItalic : 0;
}

CPhotoFrameDlg::CPhotoFrameDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CTextEffectDlg(parent, doc, kSection, PhotoFrameParams(), std::move(routine),
                     kPhotoFrameFontValue, IDC_PHOTO_FRAME_FONT)
{
}

void CPhotoFrameDlg::DoDataExchange(CDataExchange& dx)
{
    // The list holds no setting of its own: at the opening, a slider's move and Reset alike
    // it shows the style of the font the text is drawn in.
    if (!dx.SavingToMembers())
        SetValueOfControl(IDC_PHOTO_FRAME_STYLE, FontStyleIndex(Font()));
    // Comes last, so that the style set above is the value it exchanges.
    CTextEffectDlg::DoDataExchange(dx);
}

// The radius skips the base handler and previews straight away, provided the exchange succeeds.
void CPhotoFrameDlg::OnEditChange(int editId)
{
    if (editId != IDC_PHOTO_FRAME_RADIUS) {
        CTextEffectDlg::OnEditChange(editId);
        return;
    }
    if (Window() && UpdateData(TRUE))
        UpdatePreview(FALSE);
}

void CPhotoFrameDlg::OnChoiceChange(int comboId)
{
    if (comboId != IDC_PHOTO_FRAME_STYLE || !Window())
        return;
    UpdateData(TRUE);
    const int style = Window()->GetListIndex(comboId);
    LOGFONT& font = EditFont();
    // The check for style >= 0 matters because -1, no selection, has both bits set and would
    // otherwise give bold italic. A style without bold gets weight 400, so picking Normal for a
    // font of weight 100 makes it 400.
    font.lfWeight = style >= 0 && (style & kStyleBold) ? kBold : kNormal;
    font.lfItalic = style >= 0 && (style & kStyleItalic) ? 1 : 0;
    WriteFont();
    UpdatePreview(FALSE);
}

CWatermarkDlg::CWatermarkDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CTextEffectDlg(parent, doc, kSection, WatermarkParams(), std::move(routine),
                     kWatermarkFontValue, IDC_WATERMARK_FONT)
{
}

// Tests the stored value and not the edit, so the controls must have been read in before.
BOOL CWatermarkDlg::CanFinish()
{
    if (!TextValue("title text").empty())
        return TRUE;
    AfxMessageBox(kNoText);
    return FALSE;
}

void CWatermarkDlg::OnButton(int buttonId)
{
    // The order counts: UpdateData brings the typed text into the values that CanFinish then
    // tests. If either fails, the dialog stays open and nothing is saved.
    if (buttonId != IDC_WATERMARK_SAVE_SETTINGS || !UpdateData(TRUE) || !CanFinish())
        return;
    // What a preview put on the image stays; the values serve the effect's replays.
    WriteSettings();
    Close();
}
