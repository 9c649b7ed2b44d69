#include "tooloptions/TextDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <cstring>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "canvas/TextFont.h"
#include "controls/FontSizeRules.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextToolSettings.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "selection/bezier_curve.h"
#include "selection/path_operations.h"
#include "selection/path_tool.h"
#include "tooloptions/ActiveImageView.h"
#include "tooloptions/BezierDlg.h"
#include "tooloptions/ToolDlg.h"
#include "view/ImageObjectView.h"

TextDlg* g_pTextDlg = nullptr;

namespace {

constexpr const char* kStyleNames[] = {"Normal", "Bold", "Italic", "Bold Italic"};
constexpr const char* kNothingToRemove = "Nothing to remove";
constexpr const char* kNoTextLayerSelected = "No text layer selected.";
constexpr BYTE kAntialiasedQuality = 4;

PageTemplate TextTemplate()
{
    return {420, 25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 2, 20, 20},
             {IDC_TEXT_VERTICAL, ControlKind::PushButton, "T", 24, 5, 14, 14},
             {IDC_TEXT_WARP, ControlKind::PushButton, "~", 40, 5, 14, 14},
             {IDC_TEXT_REMOVE_PATH, ControlKind::PushButton, "x", 56, 5, 14, 14},
             {IDC_TEXT_FONT, ControlKind::FontList, "", 74, 5, 80, 120},
             {IDC_TEXT_STYLE, ControlKind::ComboBox, "", 156, 5, 50, 60},
             {IDC_TEXT_SIZE, ControlKind::SizeList, "", 208, 5, 30, 120},
             {IDC_TEXT_SIZE_UP, ControlKind::PushButton, "+", 240, 5, 12, 14},
             {IDC_TEXT_SIZE_DOWN, ControlKind::PushButton, "-", 254, 5, 12, 14},
             {IDC_TEXT_ANTIALIAS, ControlKind::CheckBox, "&Anti-aliased", 270, 7, 52, 10},
             {IDC_TEXT_ALIGN_LEFT, ControlKind::RadioButton, "L", 324, 7, 18, 10},
             {IDC_TEXT_ALIGN_CENTER, ControlKind::RadioButton, "C", 344, 7, 18, 10},
             {IDC_TEXT_ALIGN_RIGHT, ControlKind::RadioButton, "R", 364, 7, 18, 10},
             {-1, ControlKind::Static, "Angle:", 384, 8, 20, 8},
             {IDC_TEXT_ANGLE, ControlKind::TextEdit, "", 404, 5, 16, 13}}};
}

template <class Widget> Widget* Item(const QWidget* page, int id)
{
    return qobject_cast<Widget*>(GetDlgItem(page, id));
}

} // namespace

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

void ApplyStyleIndex(int index, LOGFONT& font)
{
    font.lfWeight = index == 1 || index == 3 ? 700 : index == 4 || index == 5 ? 100 : 400;
    font.lfItalic = index == 2 || index == 3 || index == 5 ? 1 : 0;
}

FontSource& TextDlg::Fonts()
{
    static FontSource source = ScreenFonts;
    return source;
}

TextDlg::TextDlg() : ToolOptionPage(*FindToolPage(IDD_TEXT_PAGE)), m_template(TextTemplate()) {}

TextDlg::~TextDlg()
{
    if (g_pTextDlg == this)
        g_pTextDlg = nullptr;
}

void TextDlg::LoadSettings()
{
    if (!ReadFontSetting(kTextToolFontValue, m_font) && g_pProgramState)
        m_font = g_pProgramState->textLogFont;
    m_bAntialias = GetProfileInt(kTextSection, "antialias", 1);
    m_bVertical = GetProfileInt(kTextSection, "vertical", 0);
    // Every start takes the foreground colour.
    m_color = g_foregroundColor;
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    m_align = GetProfileInt(kTextSection, "align", 0);
    m_angle = m_font.lfEscapement / 10;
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
    fonts->SelectFont(LogFontFaceName(m_font), m_font.lfCharSet);
    auto* styles = Item<QComboBox>(this, IDC_TEXT_STYLE);
    for (const char* name : kStyleNames)
        styles->addItem(QString::fromUtf8(name));
    if (!fonts->GetCurrentName().empty()) {
        SizeList()->SetTwipSize(-m_font.lfHeight * 20);
        OnSizeDropDown();
    }
    UpdateAlignmentButtons();
    ShowControls();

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
}

void TextDlg::ShowControls()
{
    Item<QAbstractButton>(this, IDC_TEXT_ANTIALIAS)->setChecked(m_bAntialias);
    const int alignIds[] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT};
    for (int align = 0; align < 3; ++align)
        Item<QAbstractButton>(this, alignIds[align])->setChecked(align == m_align);
    Item<QLineEdit>(this, IDC_TEXT_ANGLE)->setText(QString::number(m_angle));
    Item<QAbstractButton>(this, IDC_TEXT_VERTICAL)->setText(m_bVertical ? "V" : "T");
    auto* styles = Item<QComboBox>(this, IDC_TEXT_STYLE);
    int style = StyleIndexOf(m_font);
    if (styles->currentIndex() != (style < 4 ? style : -1))
        styles->setCurrentIndex(style < 4 ? style : -1);
}

void TextDlg::WriteFont() const
{
    WriteFontSetting(kTextToolFontValue, m_font);
}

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
        std::memset(m_font.lfFaceName, 0, sizeof m_font.lfFaceName);
        if (const FontDesc* entry = fonts->FindEntry(name)) {
            std::strncpy(m_font.lfFaceName, entry->face.c_str(), sizeof m_font.lfFaceName - 1);
            m_font.lfCharSet = entry->charset;
            m_font.lfPitchAndFamily = entry->pitchAndFamily;
        } else {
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

int TextDlg::UsableTwipSize() const
{
    int twips = SizeList()->GetTwipSize();
    if (twips == -2 || (twips >= 0 && twips < 20) || twips > 32760)
        return SizeList()->LastTwipSize();
    return twips;
}

void TextDlg::OnSizeDropDown()
{
    int twips = UsableTwipSize();
    SizeList()->EnumFontSizes(FontList()->FindEntry(FontList()->GetCurrentName()));
    SizeList()->SetTwipSize(twips);
}

void TextDlg::OnSizeChange()
{
    int twips = UsableTwipSize();
    m_font.lfHeight = -(twips < 0 ? 0 : twips / 20);
    SizeList()->SetTwipSize(twips);
    WriteFont();
    ApplyToTextLayer();
}

void TextDlg::OnSizeStep(bool larger)
{
    int points = SizeList()->GetPointSize();
    int next = larger ? LargerTextSize(points) : SmallerTextSize(points);
    SizeList()->SelectName(std::to_string(next), true);
    OnSizeChange();
}

void TextDlg::OnAntialias()
{
    m_bAntialias = Item<QAbstractButton>(this, IDC_TEXT_ANTIALIAS)->isChecked();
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
    m_angle = ok ? angle : 0;
    m_font.lfEscapement = m_font.lfOrientation = static_cast<LONG>(m_angle * 10);
    WriteFont();
    if (m_angle != 270)
        m_bVertical = FALSE;
    WriteProfileInt(kTextSection, "vertical", m_bVertical);
    Item<QAbstractButton>(this, IDC_TEXT_VERTICAL)->setText(m_bVertical ? "V" : "T");
    UpdateAlignmentButtons();
    ApplyToTextLayer();
}

void TextDlg::OnToggleVertical()
{
    m_bVertical = !m_bVertical;
    WriteProfileInt(kTextSection, "vertical", m_bVertical);
    m_angle = m_bVertical ? 270 : 0;
    m_font.lfEscapement = m_font.lfOrientation = static_cast<LONG>(m_angle * 10);
    WriteFont();
    ShowControls();
    UpdateAlignmentButtons();
    ApplyToTextLayer();
}

void TextDlg::OnRemovePath()
{
    CImageObjectView* view = ActiveImageView();
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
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
    g_warpTextActive = true;
    view->ExecuteCommand(ID_TOOL_PATH_CREATION);
    if (g_pToolDlg)
        if (auto* page = dynamic_cast<BezierDlg*>(g_pToolDlg->PageWindow(IDD_BEZIER_PAGE)))
            page->UpdateWarpTextMode(view);
    if (layer->HasTextPath()) {
        BezierCurve* curve = bezier_curve_from_path(layer->GetTextPath(), false);
        bezier_select_edit_curve(view->GetToolView(), curve);
        bezier_curve_free(curve);
    }
}

void TextDlg::SetTextColor(COLORREF color)
{
    m_color = color;
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    update();
    ApplyToTextLayer();
}

void TextDlg::LoadTextLayer(const LOGFONT& font, int antialias, int align, COLORREF color)
{
    m_font = font;
    m_bAntialias = antialias;
    m_color = color;
    WriteProfileInt(kTextSection, "color", static_cast<int>(m_color));
    m_align = align;
    m_angle = m_font.lfEscapement / 10;
    FontList()->SelectFont(LogFontFaceName(m_font), m_font.lfCharSet);
    SizeList()->SetTwipSize(-m_font.lfHeight * 20);
    ShowControls();
    OnSizeDropDown();
    UpdateAlignmentButtons();
    WriteFont();
    WriteProfileInt(kTextSection, "antialias", m_bAntialias);
    WriteProfileInt(kTextSection, "align", m_align);
}
