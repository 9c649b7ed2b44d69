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

// Runs the program as RunProgram does and collects what it writes to its standard output
// (at most 64 KB) into `output`.
int RunProgramForOutput(const std::vector<std::string>& argv, std::string& output);

// Starts the program in a session of its own and returns without waiting for it: 0 once it
// runs, -1 when it cannot be started.
int StartProgram(const std::vector<std::string>& argv);

// Replaces how RunProgram and StartProgram start programs (tests record the calls); an
// empty function restores the real one.
void SetProgramRunner(ProgramRunner runner);

using ProgramOutputRunner =
    std::function<int(const std::vector<std::string>& argv, std::string& output)>;
// The same for RunProgramForOutput.
void SetProgramOutputRunner(ProgramOutputRunner runner);
