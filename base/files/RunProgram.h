#pragma once
// Running a helper program of the desktop (xdg-mime, update-mime-database) with an argument
// list, never through a shell, and waiting for it.

#include <functional>
#include <string>
#include <vector>

using ProgramRunner = std::function<int(const std::vector<std::string>& argv)>;

// Runs argv[0] (looked up in PATH) with the given arguments; its exit status, or -1 when it
// cannot be started or ends abnormally.
int RunProgram(const std::vector<std::string>& argv);

// Replaces how RunProgram starts programs (tests record the calls); an empty function
// restores the real one.
void SetProgramRunner(ProgramRunner runner);
