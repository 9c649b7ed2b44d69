/*
 * Keeps one set of screen metrics in a function-local static, built on first use.
 */
#include "base/state/screen_metrics.h"

namespace {

ScreenMetrics& Current()
{
    static ScreenMetrics metrics;
    return metrics;
}

} // namespace

void SetScreenMetrics(const ScreenMetrics& metrics)
{
    Current() = metrics;
}

const ScreenMetrics& GetScreenMetrics()
{
    return Current();
}
