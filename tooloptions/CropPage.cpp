/*
 * Runs the crop tool's option page, which shows the crop rectangle in a chosen unit and passes
 * typed numbers on to the tool. CropFieldValues holds each number in pixels, inches and
 * centimetres at once; whichever one is set, the other two are computed from it. The tool reports
 * through UpdateCropFields and SetCropRect, which fill the values from pixels and refresh the
 * texts, while OnFieldEdited goes the other way, from text to values to tool. Opening and ending a
 * crop also switches the commit button and the command lock.
 */
#include "tooloptions/CropPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/tool_icons.h"

namespace {

constexpr char kSection[] = "crop";
// The names must stay in the order of CropFieldValues::Unit, since the list index is used as the
// unit and stored as "wunit".
constexpr UINT kUnitNames[] = {54012, 54018, 54019};
// A position here is the index into the CropFieldValues arrays: 0 and 1 are the origin, 2 and 3
// the size. OnFieldEdited splits the cases by that order.
constexpr int kFields[] = {IDC_CROP_X, IDC_CROP_Y, IDC_CROP_WIDTH, IDC_CROP_HEIGHT};
constexpr double kCentimetresPerInch = 2.54;

// The page's own tooltips, which the shared ids' texts would not give.
struct FieldTip {
    int id;
    const char* text;
};
constexpr FieldTip kTips[] = {
    {IDC_CROP_X, "Crop starting point in X"},
    {IDC_CROP_Y, "Crop starting point in Y"},
    {IDC_CROP_WIDTH, "Crop width"},
    {IDC_CROP_HEIGHT, "Crop height"},
    {IDC_CROP_UNIT, "Unit for crop position and size"},
    {IDC_CROP_LAYER_ONLY, "Checks off to crop layer instead of canvas"},
};

// Turns a control id into its index in the value arrays, or -1 for a control that is not one of
// the four fields.
int FieldIndex(int controlId)
{
    const auto* it = std::find(std::begin(kFields), std::end(kFields), controlId);
    return it == std::end(kFields) ? -1 : static_cast<int>(it - std::begin(kFields));
}

PageTemplate CropTemplate()
{
    return {412, 25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 2, 20, 20},
             {-1, ControlKind::Static, "X:", 26, 8, 10, 8},
             {IDC_CROP_X, ControlKind::TextEdit, "", 36, 5, 36, 13},
             {-1, ControlKind::Static, "Y:", 76, 8, 10, 8},
             {IDC_CROP_Y, ControlKind::TextEdit, "", 86, 5, 36, 13},
             {-1, ControlKind::Static, "Width:", 126, 8, 24, 8},
             {IDC_CROP_WIDTH, ControlKind::TextEdit, "", 150, 5, 36, 13},
             {-1, ControlKind::Static, "Height:", 190, 8, 26, 8},
             {IDC_CROP_HEIGHT, ControlKind::TextEdit, "", 216, 5, 36, 13},
             {-1, ControlKind::Static, "Unit:", 256, 8, 18, 8},
             {IDC_CROP_UNIT, ControlKind::ComboBox, "", 274, 5, 40, 60},
             {IDC_CROP_LAYER_ONLY, ControlKind::CheckBox, "Layer only", 318, 7, 46, 10},
             {IDC_CROP_CLOSE, ControlKind::IconButton, "", 368, 2, 20, 20},
             {IDC_CROP_COMMIT, ControlKind::IconButton, "", 390, 2, 20, 20}}};
}

// Finds the document through the current tool, not through the page's m_tool, and gives null
// unless that tool is a crop tool with a view.
CImageDoc* CropToolDocument()
{
    ToolRecord* tool = current_tool;
    if (!tool || tool->type != TOOL_TYPE_CROP || !tool->view)
        return nullptr;
    return tool->view->GetImageDoc();
}

} // namespace

// --- CropFieldValues -----------------------------------------------------------------------

void CropFieldValues::FromPixels(int field)
{
    // A resolution of 0 would divide by zero. At 72 pixels per inch, 100 pixels give 100 / 72 =
    // 1.389 inches and 100 * 2.54 / 72 = 3.528 centimetres.
    const double res = resolution == 0 ? 1 : resolution;
    inches[field] = pixels[field] / res;
    centimetres[field] = pixels[field] * kCentimetresPerInch / res;
}

void CropFieldValues::FromInches(int field)
{
    const double res = resolution == 0 ? 1 : resolution;
    centimetres[field] = inches[field] * kCentimetresPerInch;
    // The cast cuts the fraction off: 1.38 inches at 72 pixels per inch is 99.36, which becomes 99
    // pixels. The inches keep the value as typed until the field is next computed from pixels.
    pixels[field] = static_cast<int>(res * inches[field]);
}

void CropFieldValues::FromCentimetres(int field)
{
    const double res = resolution == 0 ? 1 : resolution;
    inches[field] = centimetres[field] / kCentimetresPerInch;
    // Goes through inches in one expression and cuts like FromInches: 5.08 centimetres are 2
    // inches, so about 144 pixels at a resolution of 72.
    pixels[field] = static_cast<int>(res * centimetres[field] / kCentimetresPerInch);
}

void CropFieldValues::AllFromPixels()
{
    for (int field = 0; field < 4; ++field)
        FromPixels(field);
}

std::string CropFieldValues::Text(int field, int unit) const
{
    char text[64];
    // A unit other than inches or centimetres is shown as pixels. snprintf limits the text to the
    // buffer, so a very long number is cut, not written past its end.
    if (unit == Inches)
        std::snprintf(text, sizeof text, "%.3f", inches[field]);
    else if (unit == Centimetres)
        std::snprintf(text, sizeof text, "%.3f", centimetres[field]);
    else
        std::snprintf(text, sizeof text, "%d", pixels[field]);
    return text;
}

void CropFieldValues::Parse(int field, int unit, const std::string& text)
{
    if (unit == Inches) {
        // strtod reads as far as the text is a number, so a half-typed "2.5x" counts as 2.5 and an
        // empty field as 0.
        inches[field] = std::strtod(text.c_str(), nullptr);
        FromInches(field);
    } else if (unit == Centimetres) {
        centimetres[field] = std::strtod(text.c_str(), nullptr);
        FromCentimetres(field);
    } else {
        // Pixels are whole numbers: strtol stops at the point, so "12.7" gives 12. A minus sign is
        // accepted.
        pixels[field] = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
        FromPixels(field);
    }
}

// --- CCropDlg ------------------------------------------------------------------------------

CCropDlg::CCropDlg() : ToolOptionPage(*FindToolPage(IDD_CROP_PAGE)), m_template(CropTemplate())
{
    OnCommand(ID_TOOLOPTIONS_RESET, [this] { OnReset(); });
}

CCropDlg::~CCropDlg()
{
    // The tool talks to this page through the CropToolPage interface, so it has to drop its
    // pointer before the page is gone.
    crop_tool_forget_page(this);
}

void CCropDlg::LoadSettings()
{
    m_layerOnly = GetProfileInt(kSection, "layer only", 0) ? 1 : 0;
    // The unit becomes a list index, so a stored value outside 0 to 2 is pulled to the nearest
    // end; 7 is read as 2.
    m_unit = std::clamp(GetProfileInt(kSection, "wunit", 0), 0, 2);
}

void CCropDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Check(IDC_CROP_LAYER_ONLY, m_layerOnly);
}

void CCropDlg::OnControlsAttached()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_CROP_UNIT))) {
        for (UINT name : kUnitNames)
            list->addItem(QString::fromStdString(LoadResString(name)));
        list->setCurrentIndex(m_unit);
        connect(list, &QComboBox::activated, this, [this] { OnUnitChanged(); });
    }
    for (int id : kFields)
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, id)))
            connect(field, &QLineEdit::textEdited, this, [this, id] { OnFieldEdited(id); });
    if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_CROP_LAYER_ONLY)))
        connect(check, &QAbstractButton::clicked, this, [this] { OnLayerOnlyClicked(); });
    if (auto* commit = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_CROP_COMMIT))) {
        commit->setIcon(LoadToolIcon(1));
        // There is nothing to commit yet; UpdateCropFields enables the button when a crop opens.
        commit->setEnabled(false);
        connect(commit, &QAbstractButton::clicked, this, [this] { OnCommit(); });
    }
    if (auto* close = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_CROP_CLOSE))) {
        close->setIcon(LoadToolIcon(2));
        connect(close, &QAbstractButton::clicked, this, [this] { OnClose(); });
    }
    for (const FieldTip& tip : kTips)
        if (QWidget* control = GetDlgItem(this, tip.id))
            control->setToolTip(QString::fromUtf8(tip.text));
    ShowFields();
}

void CCropDlg::ShowFields()
{
    for (int i = 0; i < 4; ++i) {
        // m_typedField is 0 outside OnFieldEdited, which matches no field, so then all four texts
        // are rewritten.
        if (kFields[i] == m_typedField)
            continue;
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, kFields[i])))
            field->setText(QString::fromStdString(m_values.Text(i, m_unit)));
    }
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_CROP_UNIT)))
        list->setCurrentIndex(m_unit);
}

void CCropDlg::UpdateCropFields(CImageDoc* doc, BOOL cropOpen)
{
    // Without a document the numbers stay as they were, but the button and the lock below still
    // follow cropOpen.
    if (doc) {
        m_values.resolution = doc->GetResolutionX();
        m_values.pixels[0] = m_values.pixels[1] = 0;
        // With "Layer only" the size is that of the active layer's image; the document's size is
        // used when there is no such image.
        CDibImage* image = m_layerOnly ? doc->GetActiveImage() : nullptr;
        m_values.pixels[2] = image ? image->GetWidth() : doc->GetWidth();
        m_values.pixels[3] = image ? image->GetHeight() : doc->GetHeight();
        m_values.AllFromPixels();
    }
    ShowFields();
    if (QWidget* commit = GetDlgItem(this, IDC_CROP_COMMIT))
        commit->setEnabled(cropOpen != FALSE);
    SetCommandLock(cropOpen);
}

void CCropDlg::SetCropRect(int x, int y, int width, int height)
{
    m_values.pixels[0] = x;
    m_values.pixels[1] = y;
    m_values.pixels[2] = width;
    m_values.pixels[3] = height;
    // The resolution is the one the last UpdateCropFields took from the document; the rectangle
    // brings only pixels.
    m_values.AllFromPixels();
    ShowFields();
}

void CCropDlg::OnFieldEdited(int controlId)
{
    const int index = FieldIndex(controlId);
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, controlId));
    // Before a tool is attached typing has no effect, neither on the values nor on the rectangle.
    if (index < 0 || !field || !m_tool || !GetDlgItem(this, IDC_CROP_UNIT))
        return;
    m_values.Parse(index, m_unit, field->text().toStdString());
    // The field being typed keeps its text, also when the tool reports the moved rectangle
    // back; rewriting it would mix the report into what the user types next.
    m_typedField = controlId;
    // The other fields are refreshed before the tool is called, because the tool's report may
    // change the values again: 1.38 inches typed at 72 pixels per inch come back as 99 pixels, or
    // 1.375 inches.
    ShowFields();
    if (index < 2)
        crop_tool_set_origin(m_values.pixels[0], m_values.pixels[1]);
    else
        crop_tool_set_size(m_values.pixels[2], m_values.pixels[3]);
    // Reset only after the tool call has returned, since a report arriving during the call must
    // still find the typed field marked.
    m_typedField = 0;
}

void CCropDlg::OnUnitChanged()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_CROP_UNIT)))
        m_unit = std::clamp(list->currentIndex(), 0, 2);
    WriteProfileInt(kSection, "wunit", m_unit);
    // No conversion is needed: the values already exist in all three units, and only the texts
    // change.
    ShowFields();
}

void CCropDlg::OnLayerOnlyClicked()
{
    // Brings the new check state into m_layerOnly, so that the write below stores the state after
    // the click.
    UpdateData(TRUE);
    WriteProfileInt(kSection, "layer only", m_layerOnly);
}

void CCropDlg::OnCommit()
{
    UpdateData(TRUE);
    if (m_layerOnly) {
        CImageDoc* doc = CropToolDocument();
        // Cropping a layer needs an active layer that can be prepared; if that fails the crop
        // stays open and the tool is not called. A canvas crop skips this step.
        if (!doc || !doc->PrepareActiveLayer())
            return;
    }
    // The crop's end resets this page and clears the lock; a refused crop keeps both.
    crop_tool_apply(m_tool);
}

void CCropDlg::OnClose()
{
    crop_tool_halt(m_tool);
    SetCommandLock(FALSE);
}

void CCropDlg::OnReset()
{
    m_layerOnly = 0;
    // Pushes the cleared member to the check box. The unit and the rectangle are left alone.
    UpdateData(FALSE);
    WriteProfileInt(kSection, "layer only", 0);
}

void CCropDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Escape from travelling on to a parent widget as well.
        event->accept();
        OnClose();
        return;
    }
    ToolOptionPage::keyPressEvent(event);
}
