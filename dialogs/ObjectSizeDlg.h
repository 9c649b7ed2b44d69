#pragma once
// "Object Location and Size": a size in pixels or percent of a given size, with a lock that
// makes one side follow the other, a resampling quality and a position. Nothing in the
// program opens it; it works on its own. The window is ObjectSizeDlgView.cpp.

#include <string>

#include "dialogs/DataExchange.h"

class CObjectSizeDlg {
public:
    enum Unit { kPixels = 0, kPercent = 1 };
    enum Lock { kLockNone = 0, kLockWidth = 1, kLockHeight = 2 };

    CObjectSizeDlg(int width, int height, int x, int y, BOOL qualityEnabled);

    int DoModal();
    // Stored quality and lock, the size in pixels.
    void OnInitDialog();
    void DoDataExchange(CDataExchange& dx);

    // A typed width or height: FALSE (and the previous text back) for zero or no number; with
    // the lock on that side the other side follows.
    BOOL OnWidthEdited(const std::string& text);
    BOOL OnHeightEdited(const std::string& text);
    void OnWidthUnit(int unit);
    void OnHeightUnit(int unit);
    // The lock is applied at once: the side it names sets the other.
    BOOL OnLockChanged(int lock);
    // OK: both sides non-zero (message 42796 otherwise), quality and lock stored.
    BOOL OnOK();

    BOOL QualityEnabled() const { return m_bQualityEnabled; }

    std::string m_strWidth;
    std::string m_strHeight;
    int m_nWidthUnit = kPixels;
    int m_nHeightUnit = kPixels;
    int m_nLock = kLockNone;
    int m_nQuality = 0; // 0 Bicubic, 1 Bilinear
    int m_x;
    int m_y;
    BOOL m_bWidthEdited = FALSE;
    BOOL m_bHeightEdited = FALSE;

private:
    struct Side;
    BOOL Edited(Side side, const std::string& text);
    void UnitChanged(Side side, int unit);
    // The percentage a side's text stands for (whole percent), 0 when none.
    int PercentOf(Side side) const;
    // The other side follows `driver`'s percentage.
    void Follow(Side driver);

    const int m_nGivenWidth;
    const int m_nGivenHeight;
    const BOOL m_bQualityEnabled;
};
