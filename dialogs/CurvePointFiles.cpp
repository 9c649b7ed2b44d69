/*
 * Loads and saves control points through a chooser supplied by the caller, so no window is needed
 * here. Both directions start in the same remembered folder and update it only after success.
 * False means cancelled or failed, and only a failure shows a message.
 */
#include "dialogs/CurvePointFiles.h"

#include <cstdio>

#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/text/path_utils.h"
#include "effects/curve_bend.h"
#include "platform/message_box.h"
#include "res/adjust_strings.h"

namespace {
constexpr const char* kSection = "textoncurve";
constexpr const char* kFolderKey = "dir";

void Tell(const char* format, const std::string& path)
{
    // A very long path is cut off by snprintf instead of overrunning the buffer.
    char text[1200];
    std::snprintf(text, sizeof text, format, path.c_str());
    AfxMessageBox(text);
}

void RememberFolder(std::string path)
{
    // Strips the by-value copy in place, so the caller's path stays whole.
    StripFileName(path);
    WriteProfileString(kSection, kFolderKey, path.c_str());
}
} // namespace

std::string CurvePointsFolder()
{
    std::string folder = GetProfileString(kSection, kFolderKey, "");
    // Until a folder has been remembered, the curves folder is used.
    return folder.empty() ? GetCurvesFolder() : folder;
}

bool LoadCurvePoints(CurveBendState& state, const CurvePointsChooser& choose)
{
    std::string path;
    if (!choose(true, CurvePointsFolder(), path))
        return false;
    const int result = curve_bend_read_points(state, path);
    if (result != 0) {
        // -1 means the file could not be opened; any other non-zero result is reported as a read
        // failure.
        Tell(result == -1 ? kAdjustFileOpenFailed : kAdjustFileReadFailed, path);
        return false;
    }
    RememberFolder(path);
    return true;
}

bool SaveCurvePoints(const CurveBendState& state, const CurvePointsChooser& choose)
{
    std::string path;
    if (!choose(false, CurvePointsFolder(), path))
        return false;
    if (curve_bend_write_points(state, path) != 0) {
        Tell(kAdjustFileOpenFailed, path);
        return false;
    }
    RememberFolder(path);
    return true;
}
