/*
 * Answers a docking layout's size requests from two stored sizes; a floating request that passes a
 * new length also records it.
 */
#include "spare/resizable_bar_sizes.h"

QSize ResizableBarSizes::CalcDynamicLayout(int length, DWORD mode)
{
    // Docked requests return first, so they ignore the length and change neither stored size.
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        if (!(mode & LM_STRETCH))
            return docked;
        return (mode & LM_HORZ) ? QSize(kStretchedLength, docked.height())
                                : QSize(docked.width(), kStretchedLength);
    }
    if (mode & LM_MRUWIDTH)
        return floating;
    if (mode & LM_LENGTHY) {
        floating.setHeight(length);
        if (shared)
            docked.setHeight(length);
        return QSize(floating.width(), length);
    }
    floating.setWidth(length);
    if (shared)
        docked.setWidth(length);
    return QSize(length, floating.height());
}
