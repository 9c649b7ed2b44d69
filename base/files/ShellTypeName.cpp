/*
 * Guesses a content type from the name through GIO and returns its description, or an empty string
 * for a null name.
 */
#include "base/files/ShellTypeName.h"

#include <gio/gio.h>

std::string GetShellTypeName(const char* name)
{
    if (!name)
        return {};
    gchar* type = g_content_type_guess(name, nullptr, 0, nullptr);
    if (!type)
        return {};
    gchar* description = g_content_type_get_description(type);
    // The text is copied before GIO's string is freed.
    std::string text = description ? description : "";
    g_free(description);
    g_free(type);
    return text;
}
