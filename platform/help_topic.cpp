/*
 * Holds one handler in a function-local static, built on first use, and forwards topic numbers to
 * it.
 */
#include "platform/help_topic.h"

#include <utility>

namespace {

HelpHandler& Handler()
{
    static HelpHandler handler;
    return handler;
}

} // namespace

void SetHelpHandler(HelpHandler handler)
{
    Handler() = std::move(handler);
}

void ShowHelpTopic(int topic)
{
    if (Handler())
        Handler()(topic);
}
