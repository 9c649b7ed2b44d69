#include "app/open/command_line_files.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "app/shell/MainFrame.h"
#include "app/shell/hand_over.h"
#include "base/state/program_state.h"

namespace {

// Where the arguments begin: two characters after the program path's closing quote (the
// quote and one separator), or one after its first blank; npos when there is no such end.
std::size_t ArgumentsStart(const std::string& text)
{
    if (text[0] == '"') {
        const std::optional<QuotedNameRead> program = ReadQuotedName(text, 0);
        return program ? program->end + 1 : std::string::npos;
    }
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string::npos : blank + 1;
}

// An existing file that is not a folder (wildcards mean nothing here).
bool IsExistingFile(const std::string& name)
{
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool Exists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(name, error);
}

} // namespace

std::vector<HandedOverName> CommandLineFileNames(const std::string& commandLine)
{
    std::vector<HandedOverName> names;
    if (commandLine.empty())
        return names;
    std::size_t at = ArgumentsStart(commandLine);
    while (at < commandLine.size()) {
        const std::size_t opening = commandLine.find('"', at);
        if (opening == std::string::npos) {
            names.push_back({commandLine.substr(at), false});
            break;
        }
        std::optional<QuotedNameRead> read = ReadQuotedName(commandLine, opening);
        if (!read)
            break;
        names.push_back({std::move(read->name), true});
        at = read->end + 1;
    }
    return names;
}

LRESULT OpenCommandLineFiles(CMainFrame* frame, const COPYDATASTRUCT* data)
{
    if (!frame || !g_pProgramState)
        return 0;
    for (const HandedOverName& handed : CommandLineFileNames(CommandLineFromCopyData(data))) {
        const std::string& name = handed.name;
        // The opening path reports a missing file itself.
        const bool reportMissing = handed.quoted && !Exists(name);
        if (!IsExistingFile(name) && !reportMissing)
            continue;
        g_pProgramState->currentFileName = name;
        g_pProgramState->secondFileName = name;
        frame->OpenCurrentFile(FALSE, 0);
    }
    return 0;
}
