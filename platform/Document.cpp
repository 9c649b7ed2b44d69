/*
 * Hands each path to the sink set last, and drops it while the sink is null.
 */
#include "platform/Document.h"

namespace {

void (*g_recentFileSink)(const std::string& path) = nullptr;

} // namespace

void SetRecentFileSink(void (*sink)(const std::string& path))
{
    g_recentFileSink = sink;
}

void AddToRecentFileList(const std::string& path)
{
    if (g_recentFileSink)
        g_recentFileSink(path);
}
