/*
 * Keeps the rotate angle and the anti-alias flag in the settings and converts the angle for the
 * dial.
 */
#include "dialogs/RotateCanvasDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/settings/profile.h"
#include "res/unopened_dialogs.h"

namespace {

constexpr char kSection[] = "Default";
constexpr char kAngleKey[] = "rotate angle";
constexpr char kAntialiasKey[] = "rotate antialias";

} // namespace

void CRotateCanvasDlg::OnInitDialog()
{
    const double angle = std::atof(GetProfileString(kSection, kAngleKey, "0").c_str());
    // atof also accepts "inf" and "nan", which become 0 here.
    m_dAngle = std::isfinite(angle) ? angle : 0;
    m_bAntialias = GetProfileInt(kSection, kAntialiasKey, 0);
}

void CRotateCanvasDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Number(IDC_ROTATE_ANGLE, m_dAngle);
    dx.Check(IDC_ROTATE_ANTIALIAS, m_bAntialias);
}

int CRotateCanvasDlg::KnobPosition() const
{
    // Only the dial is limited: 200 shows as 180 and 12.6 as 13, while m_dAngle keeps its value.
    return int(std::lround(std::clamp(m_dAngle, -180.0, 180.0)));
}

void CRotateCanvasDlg::OnOK()
{
    char text[32];
    // Two decimals, left-aligned in six characters: 7.5 becomes "7.50" and two spaces, which atof
    // ignores when reading.
    std::snprintf(text, sizeof text, "%-#6.2f", m_dAngle);
    WriteProfileString(kSection, kAngleKey, text);
    WriteProfileInt(kSection, kAntialiasKey, m_bAntialias);
}
