/*
 * Describes four pages purely as data: each constructor hands the shared base a page id, a
 * template, the control that comes first, the settings and a flag. Control ids tie the two lists
 * together, since a setting names the id of the template control that shows it. The order of the
 * settings is the order a reset writes them, not their order on the page.
 */
#include "tooloptions/PaintingPages.h"

namespace {

constexpr int IDC_PRESSURE_LABEL = 1684;
constexpr int IDC_PRESSURE_EDIT = 1586;
constexpr int IDC_BUILD_UP_CHECK = 1688;
constexpr int IDC_FADE_OUT_CHECK = 1543;
constexpr int IDC_FADE_OUT_EDIT = 1588;
constexpr int IDC_HARD_EDGES_CHECK = 1547;
constexpr int IDC_REVERSE_TRANSPARENCY_CHECK = 1592;

constexpr bool kTransfersOnOk = true;

// Shared by all four pages, so they agree on key, default and control id; the section passed
// beside it keeps their stored values apart.
PageSetting BuildUp()
{
    return {"build up", 1, 1, SettingControl::Check, {IDC_BUILD_UP_CHECK}};
}

}  // namespace

// Places are in dialog units: the edit starts at 279 and is 39 wide, so it ends at 318, three
// units before the check box at 321. This is the only page here that passes the flag negated.
AirBrushDlg::AirBrushDlg()
    : SettingsToolPage(
          IDD_AIR_BRUSH_PAGE,
          PaintingPageTemplate(364, true,
                               {{IDC_PRESSURE_LABEL, ControlKind::Static, "Pressure:", 246, 6, 30, 8},
                                {IDC_PRESSURE_EDIT, ControlKind::Edit, nullptr, 279, 4, 39, 12},
                                {IDC_BUILD_UP_CHECK, ControlKind::CheckBox, "Build up", 321, 6, 40, 10}}),
          IDC_PRESSURE_LABEL,
          PageSettings("air brush",
                       {BuildUp(),
                        {"pressure value", 10, 10, SettingControl::Percent, {IDC_PRESSURE_EDIT}}}),
          !kTransfersOnOk)
{
}

// "rate" holds whether fading is on and "rate value" how long it is, so the two are stored
// independently.
BrushDlg::BrushDlg()
    : SettingsToolPage(
          IDD_BRUSH_PAGE,
          PaintingPageTemplate(396, true,
                               {{IDC_FADE_OUT_CHECK, ControlKind::CheckBox, "Fade out", 253, 6, 43, 10},
                                {IDC_FADE_OUT_EDIT, ControlKind::Edit, nullptr, 298, 4, 39, 12},
                                {IDC_BUILD_UP_CHECK, ControlKind::CheckBox, "Build up", 347, 6, 48, 10}}),
          IDC_FADE_OUT_CHECK,
          PageSettings("brush",
                       {BuildUp(),
                        {"rate", 0, 0, SettingControl::Check, {IDC_FADE_OUT_CHECK}},
                        {"rate value", 100, 100, SettingControl::Percent, {IDC_FADE_OUT_EDIT}}}),
          kTransfersOnOk)
{
}

PencilDlg::PencilDlg()
    : SettingsToolPage(
          IDD_PENCIL_PAGE,
          PaintingPageTemplate(312, true,
                               {{IDC_BUILD_UP_CHECK, ControlKind::CheckBox, "Build up", 254, 6, 48, 10}}),
          IDC_BUILD_UP_CHECK, PageSettings("pencil", {BuildUp()}), kTransfersOnOk)
{
}

// Two rows: the upper boxes are 10 high from 0, and "Build up" starts at 12 under "Hard edges",
// sharing its left edge of 159.
EraserDlg::EraserDlg()
    : SettingsToolPage(
          IDD_ERASER_PAGE,
          PaintingPageTemplate(
              315, false,
              {{IDC_HARD_EDGES_CHECK, ControlKind::CheckBox, "Hard edges", 159, 0, 49, 10},
               {IDC_REVERSE_TRANSPARENCY_CHECK, ControlKind::CheckBox, "Reverse transparency", 219,
                0, 85, 10},
               {IDC_BUILD_UP_CHECK, ControlKind::CheckBox, "Build up", 159, 12, 48, 10}}),
          IDC_HARD_EDGES_CHECK,
          PageSettings("eraser",
                       {BuildUp(),
                        {"hard edge", 0, 0, SettingControl::Check, {IDC_HARD_EDGES_CHECK}},
                        {"antierase", 0, 0, SettingControl::Check, {IDC_REVERSE_TRANSPARENCY_CHECK}}}),
          kTransfersOnOk)
{
}
