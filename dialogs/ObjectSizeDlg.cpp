/*
 * Keeps a width and a height as texts, each with its own unit, and converts between pixels and
 * percent of the size given at construction. Edits and unit changes pass through shared functions
 * that take a Side, a bundle of member pointers naming the width or the height. When the lock
 * names the side being edited, Follow computes the other from its percentage. OnInitDialog loads
 * the stored quality and lock, and OnOK stores them again.
 */
#include "dialogs/ObjectSizeDlg.h"

#include <cstdio>
#include <cstdlib>

#include "base/settings/profile.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"
#include "res/app_dialogs.h"
#include "res/unopened_dialogs.h"

namespace {

constexpr char kSection[] = "Default";
constexpr char kQualityKey[] = "object quality";
constexpr char kLockKey[] = "object proportion";

std::string Whole(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    return text;
}

// A side's text as the number its unit reads: a real percentage or whole pixels.
double Amount(const std::string& text, int unit)
{
    // Text that does not begin with a number reads as 0, so one test for zero catches both cases.
    // "0.5" counts as 0 in pixels but as 0.5 in percent.
    return unit == CObjectSizeDlg::kPercent ? std::atof(text.c_str())
                                            : double(std::atol(text.c_str()));
}

} // namespace

// One of the two sides, named so the width and height handlers share their rules.
struct CObjectSizeDlg::Side {
    // Pointers to members, not to data: they are applied to `this` where they are used, so a Side
    // can be built and copied freely.
    std::string CObjectSizeDlg::*text;
    int CObjectSizeDlg::*unit;
    BOOL CObjectSizeDlg::*edited;
    // The original length in pixels, which counts as 100 percent.
    int given;
    int lock; // the lock that makes this side drive the other
};

CObjectSizeDlg::CObjectSizeDlg(int width, int height, int x, int y, BOOL qualityEnabled)
    : m_x(x), m_y(y), m_nGivenWidth(width), m_nGivenHeight(height),
      m_bQualityEnabled(qualityEnabled)
{
    m_strWidth = Whole(width);
    m_strHeight = Whole(height);
}

void CObjectSizeDlg::OnInitDialog()
{
    // Any stored value other than 1 falls back to 0, Bicubic.
    m_nQuality = GetProfileInt(kSection, kQualityKey, 0) == 1 ? 1 : 0;
    const int lock = GetProfileInt(kSection, kLockKey, kLockNone);
    // A stored lock outside the enum is treated as no lock.
    m_nLock = lock >= kLockNone && lock <= kLockHeight ? lock : kLockNone;
    // The constructor wrote both texts in pixels, so the units have to start there too.
    m_nWidthUnit = m_nHeightUnit = kPixels;
}

void CObjectSizeDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_OBJECT_WIDTH, m_strWidth);
    dx.Text(IDC_OBJECT_HEIGHT, m_strHeight);
    dx.ListIndex(IDC_OBJECT_WIDTH_UNIT, m_nWidthUnit);
    dx.ListIndex(IDC_OBJECT_HEIGHT_UNIT, m_nHeightUnit);
    dx.ListIndex(IDC_OBJECT_LOCK, m_nLock);
    dx.ListIndex(IDC_OBJECT_QUALITY, m_nQuality);
    dx.Int(IDC_OBJECT_X, m_x, 0, 32767);
    dx.Int(IDC_OBJECT_Y, m_y, 0, 32767);
}

BOOL CObjectSizeDlg::OnWidthEdited(const std::string& text)
{
    return Edited({&CObjectSizeDlg::m_strWidth, &CObjectSizeDlg::m_nWidthUnit,
                   &CObjectSizeDlg::m_bWidthEdited, m_nGivenWidth, kLockWidth},
                  text);
}

BOOL CObjectSizeDlg::OnHeightEdited(const std::string& text)
{
    return Edited({&CObjectSizeDlg::m_strHeight, &CObjectSizeDlg::m_nHeightUnit,
                   &CObjectSizeDlg::m_bHeightEdited, m_nGivenHeight, kLockHeight},
                  text);
}

void CObjectSizeDlg::OnWidthUnit(int unit)
{
    UnitChanged({&CObjectSizeDlg::m_strWidth, &CObjectSizeDlg::m_nWidthUnit,
                 &CObjectSizeDlg::m_bWidthEdited, m_nGivenWidth, kLockWidth},
                unit);
}

void CObjectSizeDlg::OnHeightUnit(int unit)
{
    UnitChanged({&CObjectSizeDlg::m_strHeight, &CObjectSizeDlg::m_nHeightUnit,
                 &CObjectSizeDlg::m_bHeightEdited, m_nGivenHeight, kLockHeight},
                unit);
}

BOOL CObjectSizeDlg::Edited(Side side, const std::string& text)
{
    // Refused before anything is stored, so the member still holds the previous text for the
    // window to show again.
    if (Amount(text, this->*side.unit) == 0) {
        WarningBeep();
        return FALSE;
    }
    // Stored before Follow, which reads the driving side's text from the member.
    this->*side.text = text;
    this->*side.edited = TRUE;
    if (m_nLock == side.lock)
        Follow(side);
    return TRUE;
}

void CObjectSizeDlg::UnitChanged(Side side, int unit)
{
    if (unit == this->*side.unit)
        return;
    // An edited number stays as typed and is read in the new unit.
    if (!(this->*side.edited)) {
        // An untouched side keeps its length and changes its notation. With 300 given, "150"
        // pixels becomes "50.000" percent, and going back gives 300 * 50 / 100 = 150. A given
        // length of 0 yields 0 percent instead of a division by zero.
        std::string& text = this->*side.text;
        if (unit == kPercent) {
            char percent[32];
            std::snprintf(percent, sizeof percent, "%.3f",
                          side.given ? std::atol(text.c_str()) * 100.0 / side.given : 0.0);
            text = percent;
        } else {
            text = Whole(long(side.given * std::atof(text.c_str()) / 100));
        }
    }
    this->*side.unit = unit;
}

// The fraction is cut off: 150 pixels of 400 is 37.5 percent and gives 37.
int CObjectSizeDlg::PercentOf(Side side) const
{
    const std::string& text = this->*side.text;
    if (this->*side.unit == kPercent)
        return int(std::atof(text.c_str()));
    return side.given ? int(std::atol(text.c_str()) * 100L / side.given) : 0;
}

// Uses the whole percentage, not the exact ratio. For a given size of 400 by 300, a width of 150
// is 37 percent, so the height becomes 300 * 37 / 100 = 111. The follower's edited flag is left
// alone.
void CObjectSizeDlg::Follow(Side driver)
{
    const int percent = PercentOf(driver);
    const bool widthDrives = driver.lock == kLockWidth;
    std::string& other = widthDrives ? m_strHeight : m_strWidth;
    int& otherUnit = widthDrives ? m_nHeightUnit : m_nWidthUnit;
    const int given = widthDrives ? m_nGivenHeight : m_nGivenWidth;
    // The follower is shown in pixels.
    other = Whole(long(double(given) * percent / 100));
    otherUnit = kPixels;
}

BOOL CObjectSizeDlg::OnLockChanged(int lock)
{
    m_nLock = lock;
    if (lock == kLockNone)
        return TRUE;
    const Side driver = lock == kLockWidth
                            ? Side{&CObjectSizeDlg::m_strWidth, &CObjectSizeDlg::m_nWidthUnit,
                                   &CObjectSizeDlg::m_bWidthEdited, m_nGivenWidth, kLockWidth}
                            : Side{&CObjectSizeDlg::m_strHeight, &CObjectSizeDlg::m_nHeightUnit,
                                   &CObjectSizeDlg::m_bHeightEdited, m_nGivenHeight, kLockHeight};
    // Less than one whole percent also counts as 0: a width of 3 from 400 would turn the other
    // side into 0. The new lock stays set even when this refuses.
    if (PercentOf(driver) == 0) {
        WarningBeep();
        return FALSE;
    }
    Follow(driver);
    return TRUE;
}

BOOL CObjectSizeDlg::OnOK()
{
    // Each side is read in its own unit. A refusal returns before the settings are written.
    if (Amount(m_strWidth, m_nWidthUnit) == 0 || Amount(m_strHeight, m_nHeightUnit) == 0) {
        AfxMessageBox(IDS_ZERO_SIZE);
        return FALSE;
    }
    WriteProfileInt(kSection, kQualityKey, m_nQuality);
    WriteProfileInt(kSection, kLockKey, m_nLock);
    return TRUE;
}
