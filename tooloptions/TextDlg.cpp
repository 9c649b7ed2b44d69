/*
 * Runs the text tool's option page: a LOGFONT, colour, alignment, angle and vertical switch kept
 * in members, shown in the controls and stored in the settings. A user's change updates the
 * members, writes them, and ends in ApplyToTextLayer, which draws the active text layer again.
 * LoadTextLayer goes the other way and takes a layer's values into the page without drawing.
 * Angle, vertical switch and alignment depend on each other, so their handlers end with the same
 * alignment check.
 */
#include "tooloptions/TextDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <optional>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "canvas/TextFont.h"
#include "controls/ColorSwatchButton.h"
#include "controls/FontSizeRules.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextToolSettings.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "tooloptions/ActiveImageView.h"
#include "tooloptions/BezierDlg.h"
#include "tooloptions/ToolDlg.h"
#include "tooloptions/tool_icons.h"
#include "tools/path/path_tool.h"
#include "view/ImageObjectView.h"
#include "view/ViewCursors.h"

// Set once the page's controls are attached and cleared by the destructor, so it can be null
// before and after the page's life.
TextDlg* g_pTextDlg = nullptr;

namespace {

// The position of a name is its style index, as StyleIndexOf and ApplyStyleIndex use it. Indexes 4
// and 5, the weight 100 styles, have no name here.
constexpr const char* kStyleNames[] = {"Normal", "Bold", "Italic", "Bold Italic"};
constexpr const char* kNothingToRemove = "Nothing to remove";
constexpr const char* kNoTextLayerSelected = "No text layer selected.";
constexpr BYTE kAntialiasedQuality = 4;

PageTemplate TextTemplate()
{
    return {460,
            25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 2, 20, 20},
             {IDC_TEXT_VERTICAL, ControlKind::IconButton, nullptr, 24, 5, 14, 14},
             {IDC_TEXT_WARP, ControlKind::IconButton, nullptr, 40, 5, 14, 14},
             {IDC_TEXT_REMOVE_PATH, ControlKind::IconButton, nullptr, 56, 5, 14, 14},
             {IDC_TEXT_FONT, ControlKind::FontList, "", 74, 5, 80, 120},
             {IDC_TEXT_STYLE, ControlKind::ComboBox, "", 156, 5, 50, 60},
             {IDC_TEXT_SIZE, ControlKind::SizeList, "", 208, 5, 30, 120},
             {IDC_TEXT_SIZE_UP, ControlKind::IconButton, nullptr, 240, 5, 12, 14},
             {IDC_TEXT_SIZE_DOWN, ControlKind::IconButton, nullptr, 254, 5, 12, 14},
             {IDC_TEXT_ANTIALIAS, ControlKind::CheckBox, "&Anti-aliased", 270, 7, 52, 10},
             {-1, ControlKind::GroupBox, "", 321, 1, 63, 21},
             {IDC_TEXT_ALIGN_LEFT, ControlKind::RadioButton, nullptr, 324, 7, 18, 10},
             {IDC_TEXT_ALIGN_CENTER, ControlKind::RadioButton, nullptr, 344, 7, 18, 10},
             {IDC_TEXT_ALIGN_RIGHT, ControlKind::RadioButton, nullptr, 364, 7, 18, 10},
             {-1, ControlKind::Static, "Angle:", 384, 8, 20, 8},
             {IDC_TEXT_ANGLE, ControlKind::TextEdit, "", 404, 5, 16, 13},
             {IDC_TEXT_PICK_COLOR, ControlKind::IconButton, nullptr, 424, 5, 14, 14},
             {IDC_TEXT_COLOR, ControlKind::ColorButton, nullptr, 440, 5, 16, 14}}};
}

// The buttons' pictures, by index of the small picture list.
struct ButtonIcon {
    int id;
    int icon;
};
// The indexes go unchecked into the list from LoadSelectionModeIcons, which must therefore reach
// at least 22.
constexpr ButtonIcon kButtonIcons[] = {
    {IDC_TEXT_WARP, 18},        {IDC_TEXT_REMOVE_PATH, 19}, {IDC_TEXT_SIZE_UP, 21},
    {IDC_TEXT_SIZE_DOWN, 22},   {IDC_TEXT_ALIGN_LEFT, 13},  {IDC_TEXT_ALIGN_CENTER, 15},
    {IDC_TEXT_ALIGN_RIGHT, 14}, {IDC_TEXT_PICK_COLOR, 20},
};
constexpr int kHorizontalIcon = 16;
constexpr int kVerticalIcon = 17;

// The controls' tooltips, by string id.
struct ControlTip {
    int id;
    UINT text;
};
constexpr ControlTip kControlTips[] = {
    {IDC_TEXT_ANGLE, 48116},        {IDC_TEXT_FONT, 48117},       {IDC_TEXT_SIZE, 48119},
    {IDC_TEXT_STYLE, 48118},        {IDC_TEXT_ALIGN_LEFT, 48121}, {IDC_TEXT_ALIGN_RIGHT, 48122},
    {IDC_TEXT_ALIGN_CENTER, 48123}, {IDC_TEXT_WARP, 77},          {IDC_TEXT_REMOVE_PATH, 85},
    {IDC_TEXT_COLOR, 48120},        {IDC_TEXT_PICK_COLOR, 87},    {IDC_TEXT_SIZE_UP, 11026},
    {IDC_TEXT_SIZE_DOWN, 11027},
};
// The vertical switch's tooltip names what a click does from the state at start.
constexpr UINT kMakeHorizontalTip = 530;
constexpr UINT kMakeVerticalTip = 84;

COLORREF ToColorRef(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

// The colour of the screen pixel at `global`; without a screen to read, the pixel of our
// own window there. Nullopt when neither can be read.
std::optional<COLORREF> ScreenColorAt(const QPoint& global)
{
    if (QScreen* screen = QGuiApplication::screenAt(global)) {
        // The screen is grabbed in its own coordinates. On a second screen whose geometry starts
        // at x 1920, a global x of 2000 becomes 80.
        const QPoint local = global - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
        if (!pixel.isNull())
            return ToColorRef(pixel.pixelColor(0, 0));
    }
    // The whole window is grabbed instead of the widget alone, so the point is mapped to the
    // window's coordinates.
    if (QWidget* widget = QApplication::widgetAt(global)) {
        QWidget* window = widget->window();
        const QImage pixel =
            window->grab(QRect(window->mapFromGlobal(global), QSize(1, 1))).toImage();
        if (!pixel.isNull())
            return ToColorRef(pixel.pixelColor(0, 0));
    }
    return std::nullopt;
}

// Gives null when the control is absent or of another class. Most callers use the result directly
// and so rely on the template holding that control.
template <class Widget> Widget* Item(const QWidget* page, int id)
{
    return qobject_cast<Widget*>(GetDlgItem(page, id));
}

} // namespace

// Weights other than 100 and 700 count as normal: 400 and 600 both give 0, or 2 when italic.
int StyleIndexOf(const LOGFONT& font)
{
    if (font.lfItalic && font.lfWeight == 700)
        return 3;
    if (font.lfWeight == 100)
        return font.lfItalic ? 5 : 4;
    if (font.lfWeight == 700)
        return 1;
    return font.lfItalic ? 2 : 0;
}

// The reverse of StyleIndexOf. An index outside 1 to 5, such as the -1 of an empty selection,
// gives weight 400 without italic.
void ApplyStyleIndex(int index, LOGFONT& font)
{
    font.lfWeight = index == 1 || index == 3 ? 700 : index == 4 || index == 5 ? 100 : 400;
    font.lfItalic = index == 2 || index == 3 || index == 5 ? 1 : 0;
}

// Returns a reference to the one static source, so assigning to the result changes what pages
// attached later enumerate.
FontSource& TextDlg::Fonts()
{
    static FontSource source = ScreenFonts;
    return source;
}

// Null until a chooser is assigned; OnTextColor then does nothing.
TextDlg::ColorChooser& TextDlg::TextColorChooser()
{
    static ColorChooser chooser = nullptr;
    return chooser;
}

TextDlg::TextDlg() : ToolOptionPage(*FindToolPage(IDD_TEXT_PAGE)), m_template(TextTemplate()) {}

TextDlg::~TextDlg()
{
    // The test keeps a page that goes away late from clearing the pointer to another page that has
    // since taken its place.
    if (g_pTextDlg == this)
        g_pTextDlg = nullptr;
}

void TextDlg::LoadSettings()
{
    // The program state's font stands in when no font was stored. With neither, m_font keeps the
    // value it had.
    if (!ReadFontSetting(kTextToolFontValue, m_font) && g_pProgramState)
        m_font = g_pProgramState->textLogFont;
    m_bAntialias = GetProfileInt(kTextSection, "antialias", 1);
    m_bVertical = GetProfileInt(kTextSection, "vertical", 0);
    // Every start takes the foreground colour.
    m_color = g_foregroundColor;
    // Written back at once so that the stored colour agrees with the one the page starts with.
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    m_align = GetProfileInt(kTextSection, "align", 0);
    // LOGFONT counts the escapement in tenths of a degree: 2700 is an angle of 270.
    m_angle = m_font.lfEscapement / 10;
}

ColorSwatchButton* TextDlg::ColorButton() const
{
    return dynamic_cast<ColorSwatchButton*>(GetDlgItem(this, IDC_TEXT_COLOR));
}

CFontComboBox* TextDlg::FontList() const
{
    return dynamic_cast<CFontComboBox*>(GetDlgItem(this, IDC_TEXT_FONT));
}

CSizeComboBox* TextDlg::SizeList() const
{
    return dynamic_cast<CSizeComboBox*>(GetDlgItem(this, IDC_TEXT_SIZE));
}

void TextDlg::OnControlsAttached()
{
    g_pTextDlg = this;
    CFontComboBox* fonts = FontList();
    fonts->EnumerateFonts(Fonts());
    ShowFontFace();
    auto* styles = Item<QComboBox>(this, IDC_TEXT_STYLE);
    for (const char* name : kStyleNames)
        styles->addItem(QString::fromUtf8(name));
    // Sizes are listed for the current font, so without a font name the size list stays empty. A
    // twip is a twentieth of a point, so 12 points are set as 240.
    if (!fonts->GetCurrentName().empty()) {
        SizeList()->SetTwipSize(TextFontPoints(m_font.lfHeight) * 20);
        OnSizeDropDown();
    }
    // Runs before ShowControls because a turned text forces left alignment, and ShowControls then
    // checks the button that m_align names.
    UpdateAlignmentButtons();
    SetIcons();
    SetToolTips();
    ShowControls();

    SizeList()->SetDropDownHandler([this] { OnSizeDropDown(); });
    // The signals connected here come from the user: setCurrentIndex, setChecked and setText do
    // not raise activated, clicked or editingFinished. ShowControls can therefore refresh the page
    // without writing settings or drawing the layer.
    connect(fonts, &QComboBox::activated, this, [this] { OnFontChange(); });
    connect(styles, &QComboBox::activated, this, [this] { OnStyleChange(); });
    connect(SizeList(), &QComboBox::activated, this, [this] { OnSizeChange(); });
    connect(SizeList()->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnSizeChange(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_SIZE_UP), &QAbstractButton::clicked, this,
            [this] { OnSizeStep(true); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_SIZE_DOWN), &QAbstractButton::clicked, this,
            [this] { OnSizeStep(false); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_ANTIALIAS), &QAbstractButton::clicked, this,
            [this] { OnAntialias(); });
    const int alignIds[] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT};
    // The loop index becomes the stored alignment: 0 left, 1 centre, 2 right. It is captured by
    // value since the loop ends before a click.
    for (int align = 0; align < 3; ++align)
        connect(Item<QAbstractButton>(this, alignIds[align]), &QAbstractButton::clicked, this,
                [this, align] { OnAlignment(align); });
    connect(Item<QLineEdit>(this, IDC_TEXT_ANGLE), &QLineEdit::editingFinished, this,
            [this] { OnAngleChange(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_VERTICAL), &QAbstractButton::clicked, this,
            [this] { OnToggleVertical(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_REMOVE_PATH), &QAbstractButton::clicked, this,
            [this] { OnRemovePath(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_WARP), &QAbstractButton::clicked, this,
            [this] { OnWarpText(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_COLOR), &QAbstractButton::clicked, this,
            [this] { OnTextColor(); });
    connect(Item<QAbstractButton>(this, IDC_TEXT_PICK_COLOR), &QAbstractButton::clicked, this,
            [this] { OnPickScreenColor(); });
}

void TextDlg::ShowFontFace()
{
    CFontComboBox* fonts = FontList();
    fonts->SelectFont(LogFontFaceName(m_font), m_font.lfCharSet);
    // When the list has no entry for the font's name, the list shows the family that is drawn
    // instead. This changes the display alone; m_font keeps its face name.
    if (!fonts->FindEntry(fonts->GetCurrentName()))
        fonts->SelectFont(DrawnFamilyName(m_font), DEFAULT_CHARSET);
}

void TextDlg::SetIcons()
{
    const std::vector<QIcon> icons = LoadSelectionModeIcons();
    for (const ButtonIcon& button : kButtonIcons) {
        auto* widget = Item<QAbstractButton>(this, button.id);
        widget->setIcon(icons[static_cast<size_t>(button.icon)]);
        widget->setIconSize(QSize(12, 12));
    }
    ShowVerticalIcon();
}

// Separate from SetIcons because this picture follows m_bVertical and has to change whenever the
// switch does.
void TextDlg::ShowVerticalIcon()
{
    auto* button = Item<QAbstractButton>(this, IDC_TEXT_VERTICAL);
    button->setIcon(LoadSelectionModeIcons()[m_bVertical ? kVerticalIcon : kHorizontalIcon]);
    button->setIconSize(QSize(12, 12));
}

void TextDlg::SetToolTips()
{
    const auto tip = [this](int id, UINT text) {
        GetDlgItem(this, id)->setToolTip(QString::fromStdString(LoadResString(text)));
    };
    for (const ControlTip& control : kControlTips)
        tip(control.id, control.text);
    // The text is the opposite of the state: a vertical page offers to make the text horizontal.
    tip(IDC_TEXT_VERTICAL, m_bVertical ? kMakeHorizontalTip : kMakeVerticalTip);
}

void TextDlg::ShowControls()
{
    Item<QAbstractButton>(this, IDC_TEXT_ANTIALIAS)->setChecked(m_bAntialias);
    const int alignIds[] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT};
    for (int align = 0; align < 3; ++align)
        Item<QAbstractButton>(this, alignIds[align])->setChecked(align == m_align);
    Item<QLineEdit>(this, IDC_TEXT_ANGLE)->setText(QString::number(m_angle));
    ShowVerticalIcon();
    ColorButton()->SetColor(m_color);
    auto* styles = Item<QComboBox>(this, IDC_TEXT_STYLE);
    int style = StyleIndexOf(m_font);
    // Styles 4 and 5 are not in the list, so the list shows no selection for them instead of a
    // wrong name.
    if (styles->currentIndex() != (style < 4 ? style : -1))
        styles->setCurrentIndex(style < 4 ? style : -1);
}

void TextDlg::WriteFont() const
{
    WriteFontSetting(kTextToolFontValue, m_font);
}

// Draws the active layer's own text again at its present anchor, so a change of style does not
// move it. With no view, document or text layer the change stays in the page and settings.
// RenderTextLayer is given no font or colour, which is why the handlers store their change before
// calling this.
void TextDlg::ApplyToTextLayer()
{
    CImageObjectView* view = ActiveImageView();
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsTextLayer())
        return;
    POINT anchor = layer->GetTextAnchor();
    RenderTextLayer(doc, layer->GetText(), TRUE, anchor.x, anchor.y, layer, TRUE);
}

void TextDlg::OnFontChange()
{
    CFontComboBox* fonts = FontList();
    fonts->SelectName(fonts->GetCurrentName(), false);
    std::string name = fonts->GetCurrentName();
    if (!name.empty()) {
        // The name is cleared first and at most one byte less than the array is copied, so the
        // face name always ends in a zero, even when a longer name is cut.
        std::memset(m_font.lfFaceName, 0, sizeof m_font.lfFaceName);
        if (const FontDesc* entry = fonts->FindEntry(name)) {
            std::strncpy(m_font.lfFaceName, entry->face.c_str(), sizeof m_font.lfFaceName - 1);
            m_font.lfCharSet = entry->charset;
            m_font.lfPitchAndFamily = entry->pitchAndFamily;
        } else {
            // A typed name that is not in the list is kept as typed, with the default character
            // set and no pitch or family. An empty name skips this whole block and leaves the old
            // font in place.
            std::strncpy(m_font.lfFaceName, name.c_str(), sizeof m_font.lfFaceName - 1);
            m_font.lfCharSet = DEFAULT_CHARSET;
            m_font.lfPitchAndFamily = 0;
        }
    }
    WriteFont();
    ApplyToTextLayer();
}

void TextDlg::OnStyleChange()
{
    ApplyStyleIndex(Item<QComboBox>(this, IDC_TEXT_STYLE)->currentIndex(), m_font);
    WriteFont();
    ApplyToTextLayer();
}

// Rejects -2, sizes under one point (0 to 19 twips) and those over 1638 points (32760 twips), and
// gives the last size instead. Other negative values pass, and OnSizeChange turns them into height
// 0.
int TextDlg::UsableTwipSize() const
{
    int twips = SizeList()->GetTwipSize();
    if (twips == -2 || (twips >= 0 && twips < 20) || twips > 32760)
        return SizeList()->LastTwipSize();
    return twips;
}

void TextDlg::OnSizeDropDown()
{
    // The size is read before the list is filled again and set afterwards, so that a new list of
    // sizes does not lose the user's choice.
    int twips = UsableTwipSize();
    SizeList()->EnumFontSizes(FontList()->FindEntry(FontList()->GetCurrentName()));
    SizeList()->SetTwipSize(twips);
}

void TextDlg::OnSizeChange()
{
    int twips = UsableTwipSize();
    // Whole points only: 250 twips divide to 12. A height of 0 leaves the choice of height to the
    // font mapper.
    m_font.lfHeight = twips < 0 ? 0 : TextFontHeight(twips / 20);
    // Puts the size in use back in the field, which replaces an entry UsableTwipSize refused.
    SizeList()->SetTwipSize(twips);
    WriteFont();
    ApplyToTextLayer();
}

void TextDlg::OnSizeStep(bool larger)
{
    int points = SizeList()->GetPointSize();
    int next = larger ? LargerTextSize(points) : SmallerTextSize(points);
    // The new size is placed in the list first because OnSizeChange reads it from there; a step is
    // then checked, stored and applied like a typed size.
    SizeList()->SelectName(std::to_string(next), true);
    OnSizeChange();
}

void TextDlg::OnAntialias()
{
    m_bAntialias = Item<QAbstractButton>(this, IDC_TEXT_ANTIALIAS)->isChecked();
    // The choice is kept twice, as a setting of its own and as a bit in the font's quality. Only
    // that bit is touched; the rest of the quality stays.
    if (m_bAntialias)
        m_font.lfQuality |= kAntialiasedQuality;
    else
        m_font.lfQuality &= static_cast<BYTE>(~kAntialiasedQuality);
    WriteProfileInt(kTextSection, "antialias", m_bAntialias);
    WriteFont();
    ApplyToTextLayer();
}

void TextDlg::OnAlignment(int align)
{
    m_align = align;
    WriteProfileInt(kTextSection, "align", m_align);
    ApplyToTextLayer();
}

// Alignment is offered at angle 0 alone. At another angle the three buttons are disabled and the
// alignment falls to left; going back to 0 enables them but does not bring the earlier alignment
// back.
void TextDlg::UpdateAlignmentButtons()
{
    const bool flat = m_angle == 0;
    for (int id : {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT})
        Item<QAbstractButton>(this, id)->setEnabled(flat);
    if (!flat && m_align != 0) {
        m_align = 0;
        Item<QAbstractButton>(this, IDC_TEXT_ALIGN_LEFT)->setChecked(true);
    }
}

void TextDlg::OnAngleChange()
{
    bool ok = false;
    double angle = Item<QLineEdit>(this, IDC_TEXT_ANGLE)->text().toDouble(&ok);
    // Text that is not a number counts as angle 0.
    m_angle = ok ? angle : 0;
    // Escapement and orientation are set together, in tenths of a degree: an angle of 45 stores
    // 450 in both.
    m_font.lfEscapement = m_font.lfOrientation = static_cast<LONG>(m_angle * 10);
    WriteFont();
    // Vertical text is text at 270 degrees, so another angle ends it. Typing 270 keeps the switch
    // as it is and does not turn it on.
    if (m_angle != 270)
        m_bVertical = FALSE;
    WriteProfileInt(kTextSection, "vertical", m_bVertical);
    ShowVerticalIcon();
    UpdateAlignmentButtons();
    ApplyToTextLayer();
}

void TextDlg::OnToggleVertical()
{
    m_bVertical = !m_bVertical;
    WriteProfileInt(kTextSection, "vertical", m_bVertical);
    // LOGFONT angles run counterclockwise, so 270 makes the line run downwards. Switching off goes
    // to 0, whatever the angle was before vertical was chosen.
    m_angle = m_bVertical ? 270 : 0;
    m_font.lfEscapement = m_font.lfOrientation = static_cast<LONG>(m_angle * 10);
    WriteFont();
    ShowControls();
    // Must follow the new angle: going vertical disables the alignment buttons and returns to left
    // before the layer is drawn.
    UpdateAlignmentButtons();
    ApplyToTextLayer();
}

void TextDlg::OnRemovePath()
{
    CImageObjectView* view = ActiveImageView();
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    // Without an active layer the click is ignored silently; the message is for a layer that is
    // not text or has no path.
    if (!layer)
        return;
    if (layer->IsTextLayer() && layer->HasTextPath())
        doc->RemoveCurveFromTextLayer(layer);
    else
        AfxMessageBox(kNothingToRemove, MB_OK);
}

void TextDlg::OnWarpText()
{
    CImageObjectView* view = ActiveImageView();
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    if (!layer->IsTextLayer() || layer->GetText().empty()) {
        AfxMessageBox(kNoTextLayerSelected, MB_OK);
        return;
    }
    // Set before the path tool is started and its page updated, so that both run with the flag
    // already on.
    g_warpTextActive = true;
    view->ExecuteCommand(ID_TOOL_PATH_CREATION);
    if (g_pToolDlg)
        if (auto* page = dynamic_cast<BezierDlg*>(g_pToolDlg->PageWindow(IDD_BEZIER_PAGE)))
            page->UpdateWarpTextMode(view);
    if (layer->HasTextPath()) {
        // Text already on a path is opened for editing with a curve built from that path. The
        // curve belongs to this method and is freed once the tool has been given it.
        BezierCurve* curve = bezier_curve_from_path(layer->GetTextPath(), false);
        bezier_select_edit_curve(view->GetToolView(), curve);
        bezier_curve_free(curve);
    }
}

// The common end of the colour chooser, the screen picker and WM_SHOW_COLOR. The swatch is tested
// for null, so a colour is still stored and applied when there is no button to show it.
void TextDlg::SetTextColor(COLORREF color)
{
    m_color = color;
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    if (auto* swatch = ColorButton())
        swatch->SetColor(m_color);
    ApplyToTextLayer();
}

void TextDlg::OnTextColor()
{
    // The chooser works on a copy, so a result other than 1 leaves the page's colour as it was.
    COLORREF chosen = m_color;
    if (ColorChooser chooser = TextColorChooser(); chooser && chooser(&chosen, this) == 1)
        SetTextColor(chosen);
}

void TextDlg::OnPickScreenColor()
{
    QApplication::setOverrideCursor(LoadViewCursor(IDC_COLOR_PICKER));
    // The grab brings the next press to this page even over another widget. The grab and the
    // override cursor last until mousePressEvent undoes both.
    grabMouse();
    m_eyedropper = kEyedropperArmed;
}

void TextDlg::mousePressEvent(QMouseEvent* event)
{
    // Only a left press picks. Another button leaves the picker armed, with the cursor and grab
    // still in place.
    if (m_eyedropper == kEyedropperArmed && event->button() == Qt::LeftButton) {
        releaseMouse();
        QApplication::restoreOverrideCursor();
        m_eyedropper = 0;
        // If no pixel can be read the picker still ends, and the colour stays unchanged.
        if (const std::optional<COLORREF> colour = ScreenColorAt(QCursor::pos()))
            SetTextColor(*colour);
    }
    ToolOptionPage::mousePressEvent(event);
}

LRESULT TextDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOW_COLOR) {
        // The new colour travels in wParam and takes the same path as one chosen on the page,
        // including the redraw of the active text layer.
        SetTextColor(static_cast<COLORREF>(wParam));
        return 1;
    }
    return ToolOptionPage::WindowProc(message, wParam, lParam);
}

// Shows a layer's settings on the page and makes them the stored ones. It does not call
// ApplyToTextLayer, since the values come from a layer and need no drawing.
void TextDlg::LoadTextLayer(const LOGFONT& font, int antialias, int align, COLORREF color)
{
    m_font = font;
    m_bAntialias = antialias;
    m_color = color;
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    m_align = align;
    m_angle = m_font.lfEscapement / 10;
    // The font is shown before the sizes because OnSizeDropDown lists the sizes of the font
    // selected in the list. The size is likewise set before that call, which reads it and puts it
    // back.
    ShowFontFace();
    SizeList()->SetTwipSize(TextFontPoints(m_font.lfHeight) * 20);
    ShowControls();
    OnSizeDropDown();
    // Runs before the alignment is written: for a font with escapement 900 and alignment 2, the
    // angle is 90, so alignment 0 is what gets stored.
    UpdateAlignmentButtons();
    WriteFont();
    WriteProfileInt(kTextSection, "antialias", m_bAntialias);
    WriteProfileInt(kTextSection, "align", m_align);
}
