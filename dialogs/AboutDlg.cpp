/*
 * Builds the about box's texts from the string table at each call; nothing is kept between calls.
 */
#include "dialogs/AboutDlg.h"

#include <cstdio>

#include "platform/string_table.h"
#include "res/app_dialogs.h"

std::string CAboutDlg::VersionLine()
{
    const std::string format = LoadResString(IDS_ABOUT_VERSION_FORMAT);
    const std::string version = LoadResString(IDS_APP_VERSION);
    const std::string build = LoadResString(IDS_APP_BUILD);
    char line[256];
    // The format must take exactly two strings, version then build. A line past 255 characters is
    // cut.
    std::snprintf(line, sizeof line, format.c_str(), version.c_str(), build.c_str());
    return line;
}

std::string CAboutDlg::OkToolTip()
{
    return LoadResString(IDS_ABOUT_OK_TIP);
}
