/*
 * Runs the option page shared by the drawing shapes. Each shape has its own profile section for
 * its check boxes and round ratio, while the arrow's head settings sit in one section apart.
 * SetShape is the turning point: it enables or hides controls, loads the shape's section,
 * publishes the values to the globals used for drawing and then shows them. A change by the user
 * goes the other way, from control to stored value to profile, with the shape values published
 * again. Whatever changes m_shape must therefore load or reset the values before publishing, or
 * the globals would hold another shape's settings.
 */
#include "tooloptions/DrawPage.h"

#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>

#include "base/settings/profile.h"
#include "controls/NumSpinCtrl.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/selection/round_ratio.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/SettingsToolPage.h"
#include "tooloptions/tool_icons.h"
#include "tools/pencil.h"
#include "view/ToolPageValues.h"

namespace {

constexpr char kArrowSection[] = "arrow";
constexpr char kRoundRatioKey[] = "round ratio";
// Used when a section has no ratio yet. It is text because the ratio is stored as a string, and it
// equals kRoundRatioReset.
constexpr char kRoundRatioDefault[] = "1.0";
constexpr double kRoundRatioReset = 1.0;
constexpr double kRoundRatioMinimum = 0.05;
constexpr double kRoundRatioMaximum = 20.0;
constexpr double kRoundRatioStep = 0.05;
constexpr int kRoundRatioDecimals = 2;
constexpr int kSliderMinimum = 0;
constexpr int kSliderMaximum = 100;

// These controls appear and vanish together, labels and percent signs included; a new arrow
// control has to be added here to be hidden for the other shapes.
constexpr int kArrowGroup[] = {IDC_ARROW_LENGTH_LABEL,   IDC_ARROW_LENGTH,
                               IDC_ARROW_LENGTH_PERCENT, IDC_ARROW_ANGLE_LABEL,
                               IDC_ARROW_ANGLE,          IDC_ARROW_NOTCH_LABEL,
                               IDC_ARROW_NOTCH,          IDC_ARROW_NOTCH_PERCENT,
                               IDC_ARROW_FULL_HEAD,      IDC_ARROW_DOUBLE_HEADS};

// Which controls a shape uses: Fill, Constraint, the round ratio and the arrow group.
struct ShapeControls {
    bool fill;
    bool equal;
    bool roundRatio;
    bool arrow;
};
// Indexed by the shape number, so the rows must keep that order. A row left out at the end would
// read as all false, which means no control is used.
constexpr ShapeControls kShapeControls[kDrawShapeCount] = {
    {false, false, false, false}, // line
    {true, true, false, false},   // rectangle
    {true, true, true, false},    // rounded rectangle
    {true, true, false, false},   // ellipse
    {false, false, false, false}, // curve
    {false, false, false, true},  // arrow
};

// Builds the profile section of a shape from its number: shape 2 is kept in "draw2".
std::string ShapeSection(int shape)
{
    return "draw" + std::to_string(static_cast<unsigned>(shape));
}

PageTemplate DrawTemplate()
{
    return PaintingPageTemplate(
        816, true,
        {{IDC_DRAW_SOFT, ControlKind::CheckBox, "Soft", 232, 1, 32, 10},
         {IDC_DRAW_FILL, ControlKind::CheckBox, "Fill", 232, 12, 32, 10},
         {IDC_DRAW_NEW_LAYER, ControlKind::CheckBox, "New layer", 266, 1, 90, 10},
         {IDC_DRAW_EQUAL, ControlKind::CheckBox, "Constraint aspect ratio", 266, 12, 90, 10},
         {IDC_DRAW_RATIO_LABEL, ControlKind::Static, "Round ratio:", 360, 6, 42, 8},
         {IDC_DRAW_RATIO, ControlKind::TextEdit, nullptr, 404, 4, 40, 12},
         {IDC_DRAW_RATIO_SPIN, ControlKind::SpinButton, nullptr, 0, 4, 10, 12},
         {IDC_ARROW_LENGTH_LABEL, ControlKind::Static, "&Head length:", 450, 6, 44, 8},
         {IDC_ARROW_LENGTH, ControlKind::Edit, nullptr, 496, 4, 39, 12},
         {IDC_ARROW_LENGTH_PERCENT, ControlKind::Static, "%", 537, 6, 8, 8},
         {IDC_ARROW_ANGLE_LABEL, ControlKind::Static, "&Head angle:", 548, 6, 42, 8},
         {IDC_ARROW_ANGLE, ControlKind::Edit, nullptr, 592, 4, 39, 12},
         {IDC_ARROW_NOTCH_LABEL, ControlKind::Static, "&Arrow notch:", 636, 6, 46, 8},
         {IDC_ARROW_NOTCH, ControlKind::Edit, nullptr, 684, 4, 39, 12},
         {IDC_ARROW_NOTCH_PERCENT, ControlKind::Static, "%", 725, 6, 8, 8},
         {IDC_ARROW_FULL_HEAD, ControlKind::CheckBox, "Filled arrow head", 736, 1, 76, 10},
         {IDC_ARROW_DOUBLE_HEADS, ControlKind::CheckBox, "Double arrow heads", 736, 12, 76, 10}});
}

// The numbers after a key are its default and its reset value. The section of shape 0 is only a
// start; LoadShape sets the right one before anything is read.
PageSettings ShapeValues()
{
    // In the order a reset writes them.
    return PageSettings(ShapeSection(0),
                        {{"antialias", 1, 1, SettingControl::Check, {IDC_DRAW_SOFT}},
                         {"fill", 1, 1, SettingControl::Check, {IDC_DRAW_FILL}},
                         {"equal", 0, 0, SettingControl::Check, {IDC_DRAW_EQUAL}},
                         // A reset turns it on although a new shape starts with it off.
                         {"new layer", 0, 1, SettingControl::Check, {IDC_DRAW_NEW_LAYER}}});
}

// One set for the arrow, with a fixed section, so SetShape does not have to load it again.
PageSettings ArrowValues()
{
    return PageSettings(kArrowSection,
                        {{"full head", 1, 1, SettingControl::Check, {IDC_ARROW_FULL_HEAD}},
                         {"double heads", 0, 0, SettingControl::Check, {IDC_ARROW_DOUBLE_HEADS}},
                         {"wing length", 40, 40, SettingControl::Percent, {IDC_ARROW_LENGTH}},
                         {"wing angle", 25, 25, SettingControl::Percent, {IDC_ARROW_ANGLE}},
                         {"wing notch", 75, 75, SettingControl::Percent, {IDC_ARROW_NOTCH}}});
}

// Ties an arrow control to its key and to the range the data exchange accepts, so that the
// exchange, the signal connections and the slider setup all run over one table.
struct ArrowField {
    int id;
    const char* key;
    int minimum;
    int maximum;
};
constexpr ArrowField kArrowFields[] = {{IDC_ARROW_LENGTH, "wing length", 1, 100},
                                       {IDC_ARROW_ANGLE, "wing angle", 0, 90},
                                       {IDC_ARROW_NOTCH, "wing notch", 0, 100}};

} // namespace

CDrawDlg::CDrawDlg()
    : ToolOptionPage(*FindToolPage(IDD_DRAW_PAGE)), m_template(DrawTemplate()),
      m_shapeValues(ShapeValues()), m_arrowValues(ArrowValues())
{
    // The globals are filled while the page is being built, so the drawing values are there before
    // any control exists.
    LoadShape();
    m_arrowValues.Load();
    Publish();
}

void CDrawDlg::LoadShape()
{
    // The section has to be set before Load, which reads from it. The round ratio is text and not
    // part of the PageSettings, so it is fetched separately from the same section.
    m_shapeValues.SetSection(ShapeSection(m_shape));
    m_shapeValues.Load();
    m_roundRatio = RoundRatioFromText(
        GetProfileString(m_shapeValues.Section().c_str(), kRoundRatioKey, kRoundRatioDefault));
}

// Copies the current shape's values to where the drawing code finds them. The arrow values are not
// among them, so a change to those needs no call here.
void CDrawDlg::Publish() const
{
    draw_shape_antialias = m_shapeValues.Value("antialias");
    g_toolPageValues.drawFill = m_shapeValues.Value("fill") != 0;
    g_toolPageValues.drawConstrainAspect = m_shapeValues.Value("equal") != 0;
    g_toolPageValues.drawNewLayer = m_shapeValues.Value("new layer") != 0;
    g_toolPageValues.drawRoundRatio = m_roundRatio;
}

void CDrawDlg::DoDataExchange(PageDataExchange& exchange)
{
    // Value() gives access to the stored number itself, so the same lines serve both directions.
    // The four shape checks stand before the arrow numbers, so a refused number cannot keep them
    // from being read.
    exchange.Check(IDC_DRAW_SOFT, m_shapeValues.Value("antialias"));
    exchange.Check(IDC_DRAW_FILL, m_shapeValues.Value("fill"));
    exchange.Check(IDC_DRAW_NEW_LAYER, m_shapeValues.Value("new layer"));
    exchange.Check(IDC_DRAW_EQUAL, m_shapeValues.Value("equal"));
    for (const ArrowField& field : kArrowFields)
        exchange.Integer(field.id, m_arrowValues.Value(field.key), field.minimum, field.maximum);
    exchange.Check(IDC_ARROW_FULL_HEAD, m_arrowValues.Value("full head"));
    exchange.Check(IDC_ARROW_DOUBLE_HEADS, m_arrowValues.Value("double heads"));
}

void CDrawDlg::OnControlsAttached()
{
    // Connects clicked, which setChecked does not emit, so filling the check boxes in ShowValues
    // does not store them again.
    const auto onClick = [this](int id, auto handler) {
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(this, id)))
            connect(box, &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_DRAW_SOFT, [this] { OnShapeCheck("antialias"); });
    onClick(IDC_DRAW_FILL, [this] { OnShapeCheck("fill"); });
    onClick(IDC_DRAW_EQUAL, [this] { OnShapeCheck("equal"); });
    onClick(IDC_DRAW_NEW_LAYER, [this] { OnShapeCheck("new layer"); });
    onClick(IDC_ARROW_FULL_HEAD, [this] { OnArrowCheck("full head"); });
    onClick(IDC_ARROW_DOUBLE_HEADS, [this] { OnArrowCheck("double heads"); });
    // The key is copied into the handler because field ends with the loop; the text it points to
    // is a literal and stays valid.
    for (const ArrowField& field : kArrowFields)
        if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, field.id)))
            connect(slider, &QLineEdit::textChanged, this,
                    [this, key = field.key] { OnArrowField(key); });
    // The spin button is set up before ShowValues gives it a position. With two decimals and no
    // trimming, a ratio of 1.5 is shown as 1.50.
    if (auto* spin = qobject_cast<CNumSpinCtrl*>(GetDlgItem(this, IDC_DRAW_RATIO_SPIN))) {
        spin->SetDecimalPlaces(kRoundRatioDecimals);
        spin->SetTrimTrailingZeros(false);
        spin->SetRangeAndDelta(kRoundRatioMinimum, kRoundRatioMaximum, kRoundRatioStep);
    }
    // textChanged is used so that spin steps count as well as typing; the handler sorts out the
    // page's own changes.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_DRAW_RATIO)))
        connect(edit, &QLineEdit::textChanged, this, [this] { OnRoundRatioChanged(); });
    ShowValues();
}

void CDrawDlg::ShowValues()
{
    UpdateData(FALSE);
    for (const ArrowField& field : kArrowFields)
        SetSlider(field.id, kSliderMinimum, kSliderMaximum, m_arrowValues.Value(field.key));
    auto* spin = qobject_cast<CNumSpinCtrl*>(GetDlgItem(this, IDC_DRAW_RATIO_SPIN));
    if (spin && spin->GetBuddy()) {
        // Setting the position changes the edit's text. Without the blocker this would run
        // OnRoundRatioChanged, which would take the ratio from the shown two decimals and write it
        // back to the profile. Signals resume at the end of this block.
        const QSignalBlocker quiet(spin->GetBuddy());
        spin->SetPos(m_roundRatio);
    }
}

void CDrawDlg::SetShape(int shape)
{
    m_shape = shape;
    // The table is read only for a known shape. For another number the enabled states stay as they
    // are, the arrow group is hidden, and the values are still loaded.
    const bool known = shape >= 0 && shape < kDrawShapeCount;
    if (known) {
        const ShapeControls& uses = kShapeControls[shape];
        const auto enable = [this](int id, bool on) {
            if (QWidget* control = GetDlgItem(this, id))
                control->setEnabled(on);
        };
        // Controls a shape cannot use are greyed out here, unlike the arrow group, which is
        // hidden. Soft and New layer are not touched, since they are not in the table.
        enable(IDC_DRAW_FILL, uses.fill);
        enable(IDC_DRAW_EQUAL, uses.equal);
        enable(IDC_DRAW_RATIO, uses.roundRatio);
        enable(IDC_DRAW_RATIO_SPIN, uses.roundRatio);
    }
    const bool arrow = known && kShapeControls[shape].arrow;
    for (int id : kArrowGroup)
        if (QWidget* control = GetDlgItem(this, id))
            control->setVisible(arrow);
    // m_shape is already set above, and LoadShape derives the section from it. Publishing and
    // showing must follow the load, or the previous shape's values would be used.
    LoadShape();
    Publish();
    ShowValues();
}

void CDrawDlg::UpdateToolIcon()
{
    SetToolIcon(LoadToolIcon(IDD_DRAW_PAGE));
}

void CDrawDlg::OnShapeCheck(const char* key)
{
    // Transfers all controls but writes just the changed key, into the section of the current
    // shape.
    UpdateData(TRUE);
    m_shapeValues.Write(key);
    Publish();
}

void CDrawDlg::OnArrowCheck(const char* key)
{
    // The new state must be in the member before Write stores it. No Publish follows, as that
    // carries shape values only.
    UpdateData(TRUE);
    m_arrowValues.Write(key);
}

void CDrawDlg::OnArrowField(const char* key)
{
    // Filling the sliders changes their text too, and such changes by the page itself must not be
    // stored as the user's.
    if (!TakesControlChanges())
        return;
    // A refused value stops the transfer; the key is written as the member then stands.
    UpdateData(TRUE);
    m_arrowValues.Write(key);
}

LRESULT CDrawDlg::OnSliderDone(int, int controlId)
{
    for (const ArrowField& field : kArrowFields) {
        // Each id occurs once in the table, so at most one field is handled; an id from elsewhere
        // changes nothing.
        if (field.id != controlId)
            continue;
        if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, field.id)))
            m_arrowValues.Value(field.key) = slider->GetPos();
        OnArrowField(field.key);
    }
    return 0;
}

void CDrawDlg::OnRoundRatioChanged()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_DRAW_RATIO));
    if (!TakesControlChanges() || !edit)
        return;
    // The edit's text is converted at each change, so the member and the global follow the typing
    // without a separate confirmation.
    m_roundRatio = RoundRatioFromText(edit->text().toStdString());
    g_toolPageValues.drawRoundRatio = m_roundRatio;
    // Stored as text under the current shape's section, where LoadShape reads it back.
    WriteProfileString(m_shapeValues.Section().c_str(), kRoundRatioKey,
                       RoundRatioText(m_roundRatio).c_str());
}

void CDrawDlg::ResetShape()
{
    // Needed for a reset of all shapes, where m_shape has just moved on and the settings object
    // still names the previous shape's section.
    m_shapeValues.SetSection(ShapeSection(m_shape));
    m_shapeValues.ResetValues();
    m_roundRatio = kRoundRatioReset;
    // The arrow values belong to the arrow shape alone, so resetting a rectangle, for example,
    // leaves the arrow's head as it was.
    if (m_shape == kArrowShape)
        m_arrowValues.ResetValues();
    ShowValues();
    if (m_shape == kArrowShape)
        m_arrowValues.WriteAll();
    m_shapeValues.WriteAll();
    // WriteAll does not know the round ratio, so it is written separately, as in
    // OnRoundRatioChanged.
    WriteProfileString(m_shapeValues.Section().c_str(), kRoundRatioKey,
                       RoundRatioText(m_roundRatio).c_str());
    Publish();
}

LRESULT CDrawDlg::OnToolPageReset(WPARAM fromResetAll)
{
    if (fromResetAll == 1) {
        // The other shapes are reset first and the current one last, by the call after the block.
        // Each ResetShape shows and publishes its shape, so this order leaves the controls and
        // globals with the current shape. With shape 2 current, the run is 0, 1, 3 and so on, then
        // 2.
        const int current = m_shape;
        for (int shape = 0; shape < kDrawShapeCount; ++shape) {
            if (shape == current)
                continue;
            m_shape = shape;
            ResetShape();
        }
        // Must be restored before the final ResetShape, which works on m_shape.
        m_shape = current;
    }
    ResetShape();
    return 1;
}

LRESULT CDrawDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message carries the new shape's number in wParam. It is used up here; all other messages
    // go to the base page.
    if (message == WM_DRAW_PAGE_SHAPE) {
        UpdateToolIcon();
        SetShape(static_cast<int>(wParam));
        return 1;
    }
    return ToolOptionPage::WindowProc(message, wParam, lParam);
}
