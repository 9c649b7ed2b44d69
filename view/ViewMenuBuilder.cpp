/*
 * Keeps the installed builder in a function-local static, which is empty until one is set.
 */
#include "view/ViewMenuBuilder.h"

namespace {
ViewMenuBuilder& Builder()
{
    static ViewMenuBuilder builder;
    return builder;
}
} // namespace

void SetViewMenuBuilder(ViewMenuBuilder builder)
{
    Builder() = std::move(builder);
}

const ViewMenuBuilder& GetViewMenuBuilder()
{
    return Builder();
}
