/*
 * Holds the palette's settings, reads them from the profile at construction and writes changes
 * back to it. The mask settings and the generated brush are also shared through globals, so a
 * setter updates its member or the shared state as well as the profile. Angle and hardness come in
 * through setters, while radius and aspect ratio come from dragging: a press starts it, moves
 * reshape the brush, and the release stores the result. A brush loaded from a file replaces the
 * shared one, and the members are then read back from it.
 */
#include "palettes/BrushMaskModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/BrushSelectDlg.h"
#include "dialogs/MyFileDialog.h"
#include "document/image_apply_region.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/paint_palettes.h"
#include "res/path_strings.h"
#include "tools/brush_generated.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"

namespace {

// Profile sections: opacity and paint mode are kept in the first, the mask and generated brush
// settings in the second.
constexpr const char* kPaint = "qpaint";
constexpr const char* kMask = "brushmask";

// The format must take one unsigned value. Both callers pass clamped, non-negative numbers, so the
// cast does not change them; a text over 63 characters is cut.
std::string Readout(UINT formatId, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, LoadResString(formatId).c_str(), static_cast<unsigned>(value));
    return text;
}

} // namespace

// Numbers with a fixed range are clamped as in their setters, so a damaged profile cannot bring in
// an opacity of 500. The mask settings go straight into the shared structure.
BrushMaskModel::BrushMaskModel()
{
    m_opacity = std::clamp(GetProfileInt(kPaint, "opacity", 100), 0, 100);
    m_paintMode = GetProfileInt(kPaint, "paint mode", 0);
    g_brushMaskSettings.type = GetProfileInt(kMask, "mask type", 0);
    m_tolerance = std::clamp(GetProfileInt(kMask, "mask tolerance", 0), 0, 255);
    g_brushMaskSettings.tolerance = m_tolerance;
    g_brushMaskSettings.antialias = GetProfileInt(kMask, "mask antialias", 0);
    g_brushMaskSettings.color = static_cast<COLORREF>(GetProfileInt(kMask, "mask color", 0));
    m_hardness = std::clamp(GetProfileInt(kMask, "hard", 50), 0, 100);
    m_angle = std::clamp(GetProfileInt(kMask, "angle", 0), 0, 180);
    // The profile holds whole numbers, so a radius of 7.5 stored as 7 comes back as 7.0.
    m_aspectRatio = static_cast<float>(GetProfileInt(kMask, "aspect ratio", 1));
    m_radius = static_cast<float>(GetProfileInt(kMask, "radius", 5));
    generated_brush_active = GetProfileInt(kMask, "current", 0);
    // The key "size" is the pressure switch for size; the brush's own size is under "radius".
    m_pressureSize = GetProfileInt(kMask, "size", 0);
    m_pressureOpacity = GetProfileInt(kMask, "pressure opacity", 0);
    m_pressure = GetProfileInt(kMask, "pressure", 0);
    // Stored values out of the brush's ranges are brought into them by its setters.
    if (!current_generated_brush) {
        // Made only when there is no shared brush yet, so an existing one is kept. The starting
        // numbers are replaced at once by the setters between Freeze and Thaw.
        current_generated_brush = brush_generated_new(1.0f, 0.0f, 0.0f, 1.0f);
        current_generated_brush->Freeze();
        current_generated_brush->SetRadius(m_radius);
        // The model counts hardness in percent and the brush as a fraction: 50 becomes 0.5.
        current_generated_brush->SetHardness(m_hardness / 100.0f);
        current_generated_brush->SetAngle(static_cast<float>(m_angle));
        current_generated_brush->SetAspectRatio(m_aspectRatio);
        current_generated_brush->Thaw();
    }
}

BOOL BrushMaskModel::Pressure(PressureSwitch which) const
{
    switch (which) {
    case PressureSwitch::Size: return m_pressureSize;
    case PressureSwitch::Opacity: return m_pressureOpacity;
    default: return m_pressure;
    }
}

std::string BrushMaskModel::OpacityText() const
{
    return Readout(IDS_OPACITY_READOUT, m_opacity);
}

std::string BrushMaskModel::ToleranceText() const
{
    return Readout(IDS_TOLERANCE_READOUT, m_tolerance);
}

void BrushMaskModel::SetOpacity(int opacity)
{
    m_opacity = std::clamp(opacity, 0, 100);
    WriteProfileInt(kPaint, "opacity", m_opacity);
}

// Tolerance is kept both here and in the shared mask settings, and the two must change together.
void BrushMaskModel::SetTolerance(int tolerance)
{
    m_tolerance = std::clamp(tolerance, 0, 255);
    g_brushMaskSettings.tolerance = m_tolerance;
    WriteProfileInt(kMask, "mask tolerance", m_tolerance);
}

void BrushMaskModel::SetPaintMode(int mode)
{
    m_paintMode = mode;
    WriteProfileInt(kPaint, "paint mode", mode);
}

// An unknown type is refused rather than clamped, so the type in force and the stored one both
// stay.
void BrushMaskModel::SetMaskType(int type)
{
    if (type < 0 || type > 2)
        return;
    g_brushMaskSettings.type = type;
    WriteProfileInt(kMask, "mask type", type);
}

// Copies the foreground colour as it is now; a later change of foreground leaves the mask colour
// alone.
void BrushMaskModel::TakeMaskColor()
{
    g_brushMaskSettings.color = g_foregroundColor;
    WriteProfileInt(kMask, "mask color", static_cast<int>(g_foregroundColor));
}

void BrushMaskModel::SetMaskAntialias(BOOL on)
{
    g_brushMaskSettings.antialias = on ? 1 : 0;
    WriteProfileInt(kMask, "mask antialias", on ? 1 : 0);
}

// The switch's value indexes both arrays, so the enumerators and the two lists must keep the same
// order. Anything non-zero is stored as 1.
void BrushMaskModel::SetPressure(PressureSwitch which, BOOL on)
{
    static constexpr const char* kKeys[] = {"size", "pressure opacity", "pressure"};
    BOOL* members[] = {&m_pressureSize, &m_pressureOpacity, &m_pressure};
    const int index = static_cast<int>(which);
    *members[index] = on ? 1 : 0;
    WriteProfileInt(kMask, kKeys[index], on ? 1 : 0);
}

void BrushMaskModel::MakeGeneratedBrushCurrent()
{
    generated_brush_active = 1;
    WriteProfileInt(kMask, "current", 1);
}

// The argument is unsigned, so only the upper limit needs a check. A generated brush must exist,
// which the constructor sees to.
void BrushMaskModel::SetAngle(UINT angle)
{
    m_angle = static_cast<int>(std::min(angle, 180u));
    current_generated_brush->SetAngle(static_cast<float>(m_angle));
    WriteProfileInt(kMask, "angle", m_angle);
    MakeGeneratedBrushCurrent();
}

void BrushMaskModel::SetHardness(UINT hardness)
{
    m_hardness = static_cast<int>(std::min(hardness, 100u));
    current_generated_brush->SetHardness(m_hardness / 100.0f);
    WriteProfileInt(kMask, "hard", m_hardness);
    MakeGeneratedBrushCurrent();
}

// The right and bottom edges are outside: a box 100 wide takes x from 0 to 99. The point is kept
// so that Reshape can tell a drag from a click that has not moved.
BOOL BrushMaskModel::PressPreview(POINT p, SIZE box)
{
    if (p.x < 0 || p.y < 0 || p.x >= box.cx || p.y >= box.cy)
        return FALSE;
    m_pressPoint = p;
    m_dragging = true;
    return TRUE;
}

// Derives radius and aspect ratio from the point's offset from the box's centre. In a 120 by 100
// box the point (100, 80) gives dx 40 and dy 30, a distance of 50 and so a radius of 25, with an
// aspect ratio of 1. Movement is judged against the press point, not the previous move.
BOOL BrushMaskModel::Reshape(POINT p, SIZE box, bool shiftRule, bool shift)
{
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < box.cx && p.y < box.cy;
    // A move that only slides sideways outside the box counts for nothing.
    if (!((inside && p.x != m_pressPoint.x) || p.y != m_pressPoint.y))
        return FALSE;
    const int dx = p.x - box.cx / 2;
    const int dy = p.y - box.cy / 2;
    float radius = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx +
                                                static_cast<double>(dy) * dy) / 2.0);
    // A point exactly on the centre would give a brush of no size.
    if (radius == 0.0f)
        radius = 0.5f;
    // Keeps the radius within half the shorter side: at most 50 in a 120 by 100 box.
    radius = std::min(radius, static_cast<float>(std::min(box.cx, box.cy)) / 2.0f);
    // The division is between integers, so dx 50 and dy 20 give 2, not 2.5. The test of dy avoids
    // dividing by zero.
    float aspect = static_cast<float>(dy != 0 ? std::abs(dx / dy) : dx);
    if (aspect < 1.0f || (shiftRule && shift))
        aspect = 1.0f;
    current_generated_brush->Freeze();
    // The members take what the setters return, not what was asked for, so they agree with the
    // brush if it adjusts a value.
    m_aspectRatio = current_generated_brush->SetAspectRatio(aspect);
    m_radius = current_generated_brush->SetRadius(radius);
    current_generated_brush->Thaw();
    return TRUE;
}

// Reshapes during a drag without touching the profile; storing waits for ReleasePreview.
BOOL BrushMaskModel::MovePreview(POINT p, SIZE box, bool shift)
{
    return m_dragging && Reshape(p, box, true, shift);
}

BOOL BrushMaskModel::ReleasePreview(POINT p, SIZE box)
{
    if (!m_dragging)
        return FALSE;
    if (Reshape(p, box, false, false)) {
        WriteProfileInt(kMask, "current", 1);
        // The casts drop the fraction in the profile, while the brush in use keeps it.
        WriteProfileInt(kMask, "aspect ratio", static_cast<int>(m_aspectRatio));
        WriteProfileInt(kMask, "radius", static_cast<int>(m_radius));
    }
    generated_brush_active = 1;
    m_dragging = false;
    return TRUE;
}

void BrushMaskModel::OnSelectBrush(HWND parent, SIZE cell)
{
    CBrushSelectDlg dlg(parent, cell.cx, cell.cy);
    if (dlg.DoModal() != IDOK)
        return;
    const std::string path =
        (std::filesystem::path(GetBrushesFolder()) / dlg.GetFileName()).string();
    // The unique_ptr owns the loaded brush until it is handed to the global, which owns it from
    // then on. Pointers taken earlier to the old brush are invalid after the delete.
    std::unique_ptr<CGBrushGenerated> loaded(brush_generated_load(path.c_str()));
    // The old brush stays until the new one has loaded, so there is always one to paint,
    // drag and save.
    if (!loaded) {
        AfxMessageBox("Unable to read the brush file \"" + dlg.GetFileName() + "\"",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    delete current_generated_brush;
    current_generated_brush = loaded.release();
    // The file's values replace the members, so that later saves to the profile and the getters
    // describe the loaded brush.
    m_radius = current_generated_brush->GetRadius();
    m_angle = static_cast<int>(current_generated_brush->GetAngle());
    m_aspectRatio = current_generated_brush->GetAspectRatio();
    m_hardness = static_cast<int>(current_generated_brush->GetHardness() * 100.0f);
    MakeGeneratedBrushCurrent();
    WriteProfileInt(kMask, "angle", m_angle);
    WriteProfileInt(kMask, "aspect ratio", static_cast<int>(m_aspectRatio));
    WriteProfileInt(kMask, "radius", static_cast<int>(m_radius));
    WriteProfileInt(kMask, "hard", m_hardness);
}

// Plain saving needs a file name on the brush; OnSaveBrushAs gives it one.
BOOL BrushMaskModel::CanSave() const
{
    return current_generated_brush && !current_generated_brush->GetBrush()->GetFileName().empty();
}

BOOL BrushMaskModel::CanSaveAs() const
{
    return current_generated_brush != nullptr;
}

void BrushMaskModel::OnSaveBrush()
{
    // Checked again here because the command can also arrive without going through the menu that
    // disables it.
    if (!CanSave())
        return;
    if (!current_generated_brush->Save())
        AfxMessageBox("Unable to save the brush to \"" +
                          current_generated_brush->GetBrush()->GetFileName() + "\"",
                      MB_OK | MB_ICONWARNING);
}

void BrushMaskModel::OnSaveBrushAs(HWND parent)
{
    if (!CanSaveAs())
        return;
    const std::string filter = LoadResString(IDS_BRUSH_FILE_FILTER) + "|";
    MyFileDialog dlg(FALSE, std::string(), 0, "br", "*.br", OFN_EXPLORER | OFN_HIDEREADONLY |
                     OFN_OVERWRITEPROMPT, 0, filter.c_str(), parent);
    dlg.m_ofn.lpstrTitle = LoadResString(IDS_GET_LIST_FILE_NAME);
    std::string folder = GetProfileString("brush", "dir", "");
    // Starts in the folder of the last successful save, or in the brushes folder if none is
    // stored.
    dlg.m_ofn.lpstrInitialDir = folder.empty() ? GetBrushesFolder() : folder;
    if (dlg.DoModal() != IDOK)
        return;
    std::filesystem::path path = dlg.GetPathName();
    if (path.empty())
        return;
    // "round" becomes "round.br", while a name that already has an extension is left as typed.
    if (!path.has_extension())
        path += ".br";
    if (!current_generated_brush->SaveToFile(path.c_str())) {
        AfxMessageBox("Unable to save the brush to \"" + path.string() + "\"",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // The brush now has a file of its own, which "&Save" writes.
    current_generated_brush->GetBrush()->SetFileName(path.c_str());
    // Reached only after a successful save, so a failed one does not change the remembered folder.
    WriteProfileString("brush", "dir", path.parent_path().c_str());
}
