/*
 * Calls one shared, replaceable handler, testing it first because calling an empty std::function
 * throws.
 */
#include "platform/warning_beep.h"

#include <utility>

namespace {

BeepHandler& Handler()
{
    static BeepHandler handler;
    return handler;
}

} // namespace

void SetBeepHandler(BeepHandler handler)
{
    Handler() = std::move(handler);
}

void WarningBeep()
{
    if (Handler())
        Handler()();
}
