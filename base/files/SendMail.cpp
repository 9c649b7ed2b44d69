/*
 * Builds one xdg-email command line with an --attach pair for each path, runs it to its end and
 * turns the exit status into the result.
 */
#include "base/files/SendMail.h"

#include <filesystem>

#include "base/files/RunProgram.h"
#include "platform/message_box.h"
#include "res/print_strings.h"

namespace {
// xdg-email's exit status when it finds no mail program to hand the message to.
constexpr int kNoMailTool = 3;
} // namespace

int SendFilesByMail(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return 1;
    std::vector<std::string> argv = {"xdg-email"};
    for (const std::string& path : paths) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        argv.push_back("--attach");
        argv.push_back(ec ? path : absolute.lexically_normal().string());
    }
    const int status = RunProgram(argv);
    // A negative status means the helper did not start or ended abnormally; that and status 3 give
    // 0 without a message here.
    if (status < 0 || status == kNoMailTool)
        return 0;
    if (status != 0)
        AfxMessageBox(IDS_SEND_MAIL_FAILED, MB_OK | MB_ICONWARNING);
    return 1;
}
