/*
 * Fills the transform tools' option pages with controls and moves values both ways between those
 * controls and the linked tool. LinkTool supplies the tool and view, and Active() must hold before
 * a handler reads fields, stores settings or calls the tool. Reports from the tool arrive through
 * ShowAngle or ShowTransformBox, are held in members and then written to the controls. User edits
 * run the other way: control to member, Apply enabled, then the tool. Apply commits and Cancel
 * drops the pending change, and both restart the tool and disable Apply, which also clears the
 * command lock.
 */
#include "tooloptions/TransformPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/settings/profile.h"
#include "controls/NumSpinCtrl.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/tool_icons.h"
#include "tools/transform/transform_modes.h"
#include "tools/transform/transform_tool.h"

namespace {

constexpr int kAngleEdit = 118;
constexpr int kCenterXEdit = 1561;
constexpr int kCenterYEdit = 1562;
constexpr int kCenterXSpin = 1266;
constexpr int kCenterYSpin = 1267;
constexpr int kSpinWidth = 10;

// The controls every transform page ends with: the two check boxes, Close and Apply.
std::vector<TemplateControl> WithCommonControls(std::vector<TemplateControl> own, int x)
{
    // The icon button comes first, then the page's own controls, then the shared ones, all placed
    // relative to x. For x = 216 they start at 216, 258, 356 and 378, so the last one ends at 398,
    // inside the angle page's width of 400.
    std::vector<TemplateControl> controls = {
        {IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 2, 20, 20}};
    controls.insert(controls.end(), own.begin(), own.end());
    controls.push_back({IDC_TRANSFORM_PREVIEW, ControlKind::CheckBox, "Preview", x, 7, 40, 10});
    controls.push_back({IDC_TRANSFORM_FIT_CANVAS, ControlKind::CheckBox,
                        "Change canvas size to fit", x + 42, 7, 96, 10});
    controls.push_back({IDC_TRANSFORM_CLOSE, ControlKind::IconButton, "", x + 140, 2, 20, 20});
    controls.push_back({IDC_TRANSFORM_APPLY, ControlKind::IconButton, "", x + 162, 2, 20, 20});
    return controls;
}

PageTemplate AngleTemplate()
{
    // Labels carry the id -1 because no code looks them up. The edit and spin ids must match those
    // used in DoDataExchange and Spin().
    return {400, 25,
            WithCommonControls({{-1, ControlKind::Static, "Angle:", 26, 8, 24, 8},
                                {kAngleEdit, ControlKind::TextEdit, "", 50, 5, 36, 13},
                                {-1, ControlKind::Static, "Center X:", 92, 8, 32, 8},
                                {kCenterXEdit, ControlKind::TextEdit, "", 124, 5, 36, 13},
                                {kCenterXSpin, ControlKind::SpinButton, "", 0, 5, kSpinWidth, 13},
                                {-1, ControlKind::Static, "Y:", 166, 8, 8, 8},
                                {kCenterYEdit, ControlKind::TextEdit, "", 176, 5, 36, 13},
                                {kCenterYSpin, ControlKind::SpinButton, "", 0, 5, kSpinWidth, 13}},
                               216)};
}

} // namespace

// --- TransformToolPage ---------------------------------------------------------------------

TransformToolPage::TransformToolPage(UINT pageId, const char* section, PageTemplate pageTemplate,
                                     PreviewBox preview)
    : ToolOptionPage(*FindToolPage(pageId)), m_section(section),
      m_template(std::move(pageTemplate)), m_previewBox(preview)
{
}

void TransformToolPage::LinkTool(ToolRecord* tool, ToolView* view)
{
    // Neither pointer is owned here. Linking null for either one makes Active() false, which turns
    // the handlers below into no-ops.
    m_tool = tool;
    m_view = view;
}

void TransformToolPage::ResetFields()
{
    // Takes the same route as a page reset, so values, Apply, the command lock and the controls
    // all change together.
    OnToolPageReset(0);
}

void TransformToolPage::SetApplyDisabled(BOOL disabled)
{
    if (QWidget* apply = GetDlgItem(this, IDC_TRANSFORM_APPLY))
        apply->setEnabled(!disabled);
    // The lock runs opposite to the argument: it is set while Apply is enabled, that is while a
    // change is pending, and cleared once Apply is disabled. It is changed even when the page has
    // no Apply control.
    SetCommandLock(disabled ? FALSE : TRUE);
}

void TransformToolPage::LoadSettings()
{
    // Only a Stored page reads its setting. StartsCleared and Disabled pages get 0 whatever the
    // profile holds.
    m_preview = m_previewBox == PreviewBox::Stored ? GetProfileInt(m_section, "preview", 0) : 0;
    // Without a stored value the canvas is fitted, matching the member's initial value of 1.
    m_fitCanvas = GetProfileInt(m_section, "canvas", 1);
}

void TransformToolPage::ExchangeCheckBoxes(PageDataExchange& exchange)
{
    // The exchange works in both directions: UpdateData(TRUE) brings the boxes into the members,
    // UpdateData(FALSE) shows the members in the boxes.
    exchange.Check(IDC_TRANSFORM_PREVIEW, m_preview);
    exchange.Check(IDC_TRANSFORM_FIT_CANVAS, m_fitCanvas);
}

void TransformToolPage::DoDataExchange(PageDataExchange& exchange)
{
    ExchangeCheckBoxes(exchange);
}

void TransformToolPage::OnControlsAttached()
{
    // Controls are found by id, and one that is missing or is not a button is skipped. Calling
    // through the member pointer still dispatches virtually, so an override of OnCancel would be
    // the one that runs.
    const auto onClick = [this](int id, void (TransformToolPage::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(this, id)))
            connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_TRANSFORM_PREVIEW, &TransformToolPage::OnPreviewClicked);
    onClick(IDC_TRANSFORM_FIT_CANVAS, &TransformToolPage::OnFitCanvasClicked);
    onClick(IDC_TRANSFORM_APPLY, &TransformToolPage::Apply);
    onClick(IDC_TRANSFORM_CLOSE, &TransformToolPage::OnCancel);
    // Picture buttons: the tip says what each does.
    if (auto* apply = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_TRANSFORM_APPLY))) {
        // The arguments 1 and 2 are keys in LoadToolIcon's table, where they stand beside the page
        // ids and select images 56 and 57.
        apply->setIcon(LoadToolIcon(1));
        apply->setToolTip(QStringLiteral("Apply"));
    }
    if (auto* close = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_TRANSFORM_CLOSE))) {
        close->setIcon(LoadToolIcon(2));
        close->setToolTip(QStringLiteral("Cancel"));
    }
    // LoadSettings gives such a page a preview of 0, so the box is both clear and out of the
    // user's reach.
    if (m_previewBox == PreviewBox::Disabled)
        if (QWidget* preview = GetDlgItem(this, IDC_TRANSFORM_PREVIEW))
            preview->setEnabled(false);
}

LRESULT TransformToolPage::OnToolPageReset(WPARAM)
{
    // The values must be reset before UpdateData(FALSE) copies them to the controls, or the old
    // ones would be shown again. Preview and canvas are not among the reset values and keep their
    // state.
    ResetValues();
    SetApplyDisabled(TRUE);
    UpdateData(FALSE);
    return 1;
}

void TransformToolPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event stops it from travelling on to a parent widget, which might act on
        // Enter. Both the main and the keypad key are covered.
        event->accept();
        return;
    }
    ToolOptionPage::keyPressEvent(event);
}

bool TransformToolPage::Active() const
{
    // All three conditions are needed: the core must have a transform tool bound, and this page
    // must have been given both pointers. They are only tested here, never dereferenced.
    return transform_tool_bound && m_tool && m_view;
}

void TransformToolPage::OnPreviewClicked()
{
    // TakesControlChanges() and Active() are tested before the box is read, so a click that fails
    // either test alters neither the member nor the profile.
    if (!TakesControlChanges() || !Active())
        return;
    UpdateData(TRUE);
    // The member has to be refreshed by UpdateData(TRUE) before it is written, and the write comes
    // before the options are loaded. The flag is then also handed directly to the tool. On a
    // StartsCleared page the value is stored too, but LoadSettings does not read it back.
    WriteProfileInt(m_section, "preview", m_preview);
    transform_options_load(transform_tool_options);
    transform_tool_set_image_preview(m_tool, m_preview);
}

void TransformToolPage::OnFitCanvasClicked()
{
    if (!TakesControlChanges() || !Active())
        return;
    // Follows the same order as OnPreviewClicked: read the box, store it, load the options. There
    // is no direct call to the tool for this flag.
    UpdateData(TRUE);
    WriteProfileInt(m_section, "canvas", m_fitCanvas);
    transform_options_load(transform_tool_options);
}

void TransformToolPage::StoreOnApply()
{
    WriteProfileInt(m_section, "canvas", m_fitCanvas);
}

void TransformToolPage::Apply()
{
    if (!Active())
        return;
    // Fields are read first so that StoreOnApply and the commit work from what the controls show.
    // StoreOnApply is virtual: the scale page adds its ratio flag, while the rotate and straighten
    // pages store nothing at this point.
    UpdateData(TRUE);
    StoreOnApply();
    transform_tool_commit(m_tool, m_view);
    // Ready for the next transformation of the result, also after a refused one.
    transform_tool_restart(m_tool, m_view);
    // Comes last, since nothing is pending after the restart: Apply stays disabled and the command
    // lock clear until the next change.
    SetApplyDisabled(TRUE);
}

void TransformToolPage::OnCancel()
{
    if (!Active())
        return;
    // The controls are not read and no setting is stored, unlike in Apply. Only the tool's pending
    // state is discarded.
    transform_tool_restart(m_tool, m_view);
    SetApplyDisabled(TRUE);
}

// --- Skew and perspective ------------------------------------------------------------------

CSkewDlg::CSkewDlg()
    : TransformToolPage(IDD_SKEW_PAGE, "skew", {193, 25, WithCommonControls({}, 26)},
                        PreviewBox::Stored)
{
}

// This page has no controls of its own, so the shared ones start at 26, just after the icon button
// that ends at 22.
CPerspectiveCorrection::CPerspectiveCorrection()
    : TransformToolPage(IDD_PERSPECTIVE_PAGE, "perspective",
                        {172, 25, WithCommonControls({}, 26)}, PreviewBox::Disabled)
{
}

// --- Rotate and straighten -----------------------------------------------------------------

RotateAnglePage::RotateAnglePage(UINT pageId, const char* section, PreviewBox preview)
    : TransformToolPage(pageId, section, AngleTemplate(), preview)
{
}

void RotateAnglePage::DoDataExchange(PageDataExchange& exchange)
{
    // The order matters when a field is refused, because the values after it are then not read
    // either. A refused Center X leaves the old Center Y, check box flags and angle in place,
    // while a refused angle affects only itself.
    exchange.SignedInteger(kCenterXEdit, m_cx);
    exchange.SignedInteger(kCenterYEdit, m_cy);
    ExchangeCheckBoxes(exchange);
    exchange.SignedInteger(kAngleEdit, m_angle);
}

void RotateAnglePage::OnControlsAttached()
{
    // The base must run as well, or the check boxes, Apply and Cancel would have no handlers.
    TransformToolPage::OnControlsAttached();
    // The signal used is textChanged, which also fires when code sets the text, not only when the
    // user types. OnFieldChanged therefore has to decide which changes go to the tool. The id is
    // captured by value because the loop variable is gone when the signal arrives.
    for (int id : {kAngleEdit, kCenterXEdit, kCenterYEdit})
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, id)))
            connect(field, &QLineEdit::textChanged, this, [this, id] { OnFieldChanged(id); });
}

void RotateAnglePage::ResetValues()
{
    m_cx = m_cy = m_angle = 0;
}

void RotateAnglePage::ShowAngle(double cx, double cy, double angle, int width, int height)
{
    // The cast drops the fraction toward zero: 12.9 becomes 12 and -0.4 becomes 0.
    m_cx = static_cast<int>(cx);
    m_cy = static_cast<int>(cy);
    // To the nearest degree: a typed 30 comes back through radians as 29.999...
    m_angle = static_cast<int>(std::lround(angle));
    // A spin button's range is 16 bits wide.
    constexpr int kSpinLimit = 32767;
    // The ranges are set before the new centre is written to the fields. A width of 40000 is held
    // to 32767 and a negative one to 0. A page without the spin button is left alone.
    if (Spin(kCenterXSpin))
        Spin(kCenterXSpin)->SetRangeAndDelta(0, std::clamp(width, 0, kSpinLimit), 1);
    if (Spin(kCenterYSpin))
        Spin(kCenterYSpin)->SetRangeAndDelta(0, std::clamp(height, 0, kSpinLimit), 1);
    UpdateData(FALSE);
}

CNumSpinCtrl* RotateAnglePage::Spin(int controlId) const
{
    // Gives null when the control is absent or of another type, so callers test the result.
    return qobject_cast<CNumSpinCtrl*>(GetDlgItem(this, controlId));
}

int RotateAnglePage::SpinMaximum(int controlId) const
{
    // The zeros remain when there is no spin button, so RangeX and RangeY then report 0.
    double minimum = 0, maximum = 0, step = 0;
    if (const CNumSpinCtrl* spin = Spin(controlId))
        spin->GetRangeAndDelta(minimum, maximum, step);
    return static_cast<int>(maximum);
}

int RotateAnglePage::RangeX() const
{
    return SpinMaximum(kCenterXSpin);
}

int RotateAnglePage::RangeY() const
{
    return SpinMaximum(kCenterYSpin);
}

void RotateAnglePage::OnFieldChanged(int controlId)
{
    if (!TakesControlChanges() || !Active())
        return;
    // A refused field keeps its value and those after it; the tool ignores them as unchanged.
    UpdateData(TRUE);
    // The members are already updated at this point; only the sending is skipped. On the rotate
    // page this keeps text that code writes into an unfocused field from going back to the tool as
    // if the user had typed it.
    if (SendsOnlyFromFocus() && QApplication::focusWidget() != GetDlgItem(this, controlId))
        return;
    SetApplyDisabled(FALSE);
    // An angle edit sends just the angle. An edit of either centre field sends both coordinates,
    // the other one as last held.
    if (controlId == kAngleEdit)
        rotate_tool_set_angle(m_angle, LinkedTool());
    else
        rotate_tool_set_center(m_cx, m_cy, LinkedTool());
}

CRotateDlg::CRotateDlg() : RotateAnglePage(IDD_ROTATE_PAGE, "rotate", PreviewBox::Stored) {}

CStraightenDlg::CStraightenDlg()
    : RotateAnglePage(IDD_STRAIGHTEN_PAGE, "straighten", PreviewBox::StartsCleared)
{
}

void CStraightenDlg::ShowAngle(double cx, double cy, double angle, int width, int height)
{
    // Must be worked out before the base call, which overwrites the held centre. Both sides are
    // whole pixels: with 100 held, a reported 100.7 counts as unmoved, while 101.2 counts as a
    // move.
    const bool centreMoves =
        static_cast<int>(cx) != CenterX() || static_cast<int>(cy) != CenterY();
    RotateAnglePage::ShowAngle(cx, cy, angle, width, height);
    if (!centreMoves || !Active())
        return;
    SetApplyDisabled(FALSE);
    // Sends the truncated centre, not the reported one. If the tool reports that same centre back,
    // the comparison above finds no move, so the exchange ends there.
    rotate_tool_set_center(CenterX(), CenterY(), LinkedTool());
}

// --- Scale and content-aware scale ---------------------------------------------------------

namespace {

// The unit lists' names, in index order.
constexpr UINT kUnitNames[] = {54012, 54013, 54018, 54019};

PageTemplate ScaleTemplate(bool keepRatio)
{
    // Two rows, width above height. The optional ratio button sits at x = 198 and is 16 wide, so
    // the shared controls move right by the same 16, from 200 to 216, and the page grows from 366
    // to 382.
    std::vector<TemplateControl> own = {
        {-1, ControlKind::Static, "Width:", 26, 3, 24, 8},
        {IDC_SCALE_START_WIDTH, ControlKind::Static, "", 50, 3, 24, 8},
        {-1, ControlKind::Static, "Height:", 26, 14, 24, 8},
        {IDC_SCALE_START_HEIGHT, ControlKind::Static, "", 50, 14, 24, 8},
        {-1, ControlKind::Static, "New width:", 78, 3, 40, 8},
        {IDC_SCALE_NEW_WIDTH, ControlKind::TextEdit, "", 118, 1, 36, 11},
        {IDC_SCALE_WIDTH_UNIT, ControlKind::ComboBox, "", 156, 1, 40, 60},
        {-1, ControlKind::Static, "New height:", 78, 14, 40, 8},
        {IDC_SCALE_NEW_HEIGHT, ControlKind::TextEdit, "", 118, 13, 36, 11},
        {IDC_SCALE_HEIGHT_UNIT, ControlKind::ComboBox, "", 156, 13, 40, 60},
    };
    if (keepRatio)
        own.push_back({IDC_SCALE_KEEP_RATIO, ControlKind::IconButton, "", 198, 2, 16, 20});
    return {keepRatio ? 382 : 366, 25, WithCommonControls(own, keepRatio ? 216 : 200)};
}

int AxisOfField(int controlId)
{
    // Any id other than the new height field counts as width, so callers should pass only the two
    // size fields.
    return controlId == IDC_SCALE_NEW_HEIGHT ? SCALE_AXIS_HEIGHT : SCALE_AXIS_WIDTH;
}

// These arrays are parallel and indexed by axis, width at 0 and height at 1. Reordering one of
// them alone would pair a field with the wrong label, unit list or profile key.
constexpr int kSizeFields[] = {IDC_SCALE_NEW_WIDTH, IDC_SCALE_NEW_HEIGHT};
constexpr int kUnitLists[] = {IDC_SCALE_WIDTH_UNIT, IDC_SCALE_HEIGHT_UNIT};
constexpr int kStartLabels[] = {IDC_SCALE_START_WIDTH, IDC_SCALE_START_HEIGHT};
constexpr const char* kUnitKeys[] = {"wunit", "hunit"};

} // namespace

ScaleSizePage::ScaleSizePage(UINT pageId, const char* section, PreviewBox preview,
                             bool keepsRatio)
    : TransformToolPage(pageId, section, ScaleTemplate(keepsRatio), preview),
      m_sizes(QGuiApplication::primaryScreen()
                  ? static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchX())
                  : 96)
{
}

void ScaleSizePage::OnPageShown()
{
    SetToolIcon(LoadToolIcon(Info().pageId));
}

void ScaleSizePage::LoadSettings()
{
    TransformToolPage::LoadSettings();
    // The clamp keeps the index within the four entries of kUnitNames, so a stored 7 becomes 3 and
    // a stored -1 becomes 0.
    for (int axis = 0; axis < 2; ++axis)
        m_units[axis] = std::clamp(GetProfileInt(Section(), kUnitKeys[axis], 0), 0, 3);
}

void ScaleSizePage::OnControlsAttached()
{
    TransformToolPage::OnControlsAttached();
    for (int axis = 0; axis < 2; ++axis) {
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, kUnitLists[axis]))) {
            // Items are added in the order of the stored index and before ShowSizes selects one,
            // since an empty list has nothing to select.
            for (UINT name : kUnitNames)
                list->addItem(QString::fromStdString(LoadResString(name)));
            // The activated signal comes only from a choice made by the user, so the
            // setCurrentIndex call in ShowSizes does not lead back into OnUnitChanged.
            connect(list, &QComboBox::activated, this, [this, axis] { OnUnitChanged(axis); });
        }
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, kSizeFields[axis]))) {
            field->installEventFilter(this);
            // Typing enables Apply at any time; the size goes when the field is left.
            connect(field, &QLineEdit::textEdited, this, [this] {
                // The widget is enabled directly instead of through SetApplyDisabled, so typing
                // alone does not set the command lock. LeaveSizeField does that. Because
                // textEdited ignores setText, refreshing the fields does not enable Apply.
                if (QWidget* apply = GetDlgItem(this, IDC_TRANSFORM_APPLY))
                    apply->setEnabled(true);
            });
        }
    }
    ShowSizes();
}

bool ScaleSizePage::eventFilter(QObject* watched, QEvent* event)
{
    // The size is taken over here, but the event is still passed on, so the field finishes its own
    // focus handling.
    if (event->type() == QEvent::FocusOut)
        for (int id : kSizeFields)
            if (watched == GetDlgItem(this, id))
                LeaveSizeField(id);
    return TransformToolPage::eventFilter(watched, event);
}

void ScaleSizePage::ShowSizes()
{
    // Each axis is shown in its own unit, so width may read in percent while height reads in
    // pixels.
    for (int axis = 0; axis < 2; ++axis) {
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, kSizeFields[axis])))
            field->setText(QString::fromStdString(m_sizes.FieldText(axis, m_units[axis])));
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(this, kStartLabels[axis])))
            label->setText(QString::fromStdString(m_sizes.StartLabel(axis)));
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, kUnitLists[axis])))
            list->setCurrentIndex(m_units[axis]);
    }
}

void ScaleSizePage::SetStartSize(double width, double height)
{
    // Changes only the held sizes. The fields follow at the next ShowSizes.
    m_sizes.SetNewPixels(width, height);
}

void ScaleSizePage::ShowTransformBox(double sx1, double sy1, double sx2, double sy2, double nx1,
                                     double ny1, double nx2, double ny2, CImageDoc* doc)
{
    // The resolution is set before anything is shown, as sizes in inches or centimetres depend on
    // it. The horizontal value serves both axes, and without a document the previous one stays in
    // force.
    if (doc)
        m_sizes.SetPixelsPerInch(doc->GetResolutionX());
    m_sizes.ShowBox(sx1, sy1, sx2, sy2, nx1, ny1, nx2, ny2);
    ShowSizes();
}

void ScaleSizePage::LeaveSizeField(int controlId)
{
    if (!Active())
        return;
    UpdateData(TRUE);
    // A list with nothing selected reports -1, which is raised to 0 so that it can be used as a
    // unit index.
    for (int axis = 0; axis < 2; ++axis)
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, kUnitLists[axis])))
            m_units[axis] = std::max(list->currentIndex(), 0);
    const int axis = AxisOfField(controlId);
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, controlId));
    const std::string text = field ? field->text().toStdString() : std::string();
    // Parsing stops at the first character that does not belong to a number: "50abc" gives 50, and
    // empty or non-numeric text gives 0.
    m_sizes.SetTyped(axis, m_units[axis], std::strtod(text.c_str(), nullptr));
    // The typed axis is set first because the other one is derived from it; 1 - axis turns 0 into
    // 1 and 1 into 0. Both sizes then reach the tool in pixels, whatever units are shown.
    if (KeepsRatio())
        m_sizes.FollowAspect(1 - axis, m_units[1 - axis]);
    ShowSizes();
    SetApplyDisabled(FALSE);
    scale_tool_set_size(m_sizes.NewPixels(SCALE_AXIS_WIDTH), m_sizes.NewPixels(SCALE_AXIS_HEIGHT),
                        LinkedTool());
}

void ScaleSizePage::OnUnitChanged(int axis)
{
    if (!Active())
        return;
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, kUnitLists[axis])))
        m_units[axis] = std::max(list->currentIndex(), 0);
    // The unit is stored at once, without waiting for Apply. Only the display changes: the tool is
    // not called and Apply keeps its state.
    WriteProfileInt(Section(), kUnitKeys[axis], m_units[axis]);
    ShowSizes();
}

void ScaleSizePage::ResetValues()
{
    m_sizes.ResetPercent();
}

void ScaleSizePage::StoreOnApply()
{
    // Stores the canvas flag. CScaleDlg builds on this and adds its own setting.
    TransformToolPage::StoreOnApply();
}

CScaleDlg::CScaleDlg() : ScaleSizePage(IDD_SCALE_PAGE, "scale", PreviewBox::Stored, true) {}

void CScaleDlg::LoadSettings()
{
    ScaleSizePage::LoadSettings();
    // The ratio flag is kept under the key "perspective" and is on when nothing is stored.
    // StoreOnApply writes the same key, so the two must stay in step.
    m_keepRatio = GetProfileInt(Section(), "perspective", 1);
}

void CScaleDlg::OnControlsAttached()
{
    ScaleSizePage::OnControlsAttached();
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_SCALE_KEEP_RATIO)))
        connect(button, &QAbstractButton::clicked, this, [this] { ToggleKeepRatio(); });
    ShowKeepRatioIcon();
}

void CScaleDlg::ToggleKeepRatio()
{
    // Neither the sizes nor the profile change here. The new state takes effect the next time a
    // size field is left, and it is stored only by Apply.
    m_keepRatio = m_keepRatio ? 0 : 1;
    ShowKeepRatioIcon();
}

void CScaleDlg::ShowKeepRatioIcon()
{
    const std::vector<QIcon> icons = LoadSelectionModeIcons();
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_SCALE_KEEP_RATIO));
    // Images 7 and 8 are the joined and the broken chain drawn by DrawSelectionModeImage. The size
    // test leaves the button as it is if the set is shorter.
    const size_t index = m_keepRatio ? 7 : 8;
    if (button && index < icons.size())
        button->setIcon(icons[index]);
}

void CScaleDlg::ResetValues()
{
    ScaleSizePage::ResetValues();
    // The same default that LoadSettings uses. The icon is redrawn here because it is not part of
    // the data exchange.
    m_keepRatio = 1;
    ShowKeepRatioIcon();
}

void CScaleDlg::StoreOnApply()
{
    ScaleSizePage::StoreOnApply();
    WriteProfileInt(Section(), "perspective", m_keepRatio);
}

// Passing false leaves out the ratio button, and KeepsRatio() keeps its base answer of false, so
// the two axes are set independently.
CContentScaleDlg::CContentScaleDlg()
    : ScaleSizePage(IDD_CONTENT_SCALE_PAGE, "content scale", PreviewBox::Disabled, false)
{
}
