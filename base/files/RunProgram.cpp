/*
 * Runs other programs: waiting for the exit code, waiting while collecting the standard output, or
 * starting one and leaving it to itself. The two waiting forms share SpawnAndWait, and the third
 * goes through SpawnDetached. A function in g_runner takes over both RunProgram and StartProgram,
 * while g_outputRunner replaces RunProgramForOutput alone, so replacing all process creation takes
 * both.
 */
#include "base/files/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace {

ProgramRunner g_runner;
ProgramOutputRunner g_outputRunner;

constexpr std::size_t kMaxOutputBytes = 64 * 1024;

std::vector<char*> ArgumentArray(const std::vector<std::string>& argv)
{
    // The pointers lead into the strings of argv, which must outlive the array unchanged. The null
    // at the end marks the end of the list for exec.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With `output`, the child's standard output comes back through a pipe.
int SpawnAndWait(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args = ArgumentArray(argv);
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (output) {
        // O_CLOEXEC closes both pipe ends in the child at exec; the copy that dup2 puts on
        // standard output does not carry the flag and stays open.
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ::posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    }
    pid_t pid;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (output) {
        ::close(pipeEnds[1]);
        char buffer[4096];
        ssize_t n;
        // Reading ends once every write end is closed, which is why the parent closes its own
        // first; otherwise this would wait forever.
        while (spawned == 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            // Output past the limit is still read but dropped, so the child does not block on a
            // full pipe.
            if (output->size() < kMaxOutputBytes)
                output->append(buffer, std::min<std::size_t>(n, kMaxOutputBytes - output->size()));
        }
        ::close(pipeEnds[0]);
    }
    return spawned == 0 ? WaitFor(pid) : -1;
}

// Forks twice so that the program is nobody's child here and never waits as a zombie. The
// children only call functions that are safe after a fork; an exec failure comes back
// through a pipe that a successful exec closes.
int SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return -1;
    // Built before the fork, so the children need not allocate memory.
    std::vector<char*> args = ArgumentArray(argv);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t middle = ::fork();
    if (middle == 0) {
        if (::fork() == 0) {
            ::setsid();
            ::execvp(args[0], args.data());
            const char failed = 1;
            (void)::write(report[1], &failed, 1);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return -1;
    }
    // The first child exits right after its own fork, so this wait is short and leaves no zombie.
    WaitFor(middle);
    char failed = 0;
    ssize_t n;
    // Returns with a byte or at the end of the pipe. The byte comes from a failed exec and turns
    // the result into -1.
    while ((n = ::read(report[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == 1 ? -1 : 0;
}

} // namespace

int RunProgram(const std::vector<std::string>& argv)
{
    return g_runner ? g_runner(argv) : SpawnAndWait(argv, nullptr);
}

int RunProgramForOutput(const std::vector<std::string>& argv, std::string& output)
{
    // SpawnAndWait appends and counts the text already there towards its limit, so the output must
    // start empty.
    output.clear();
    return g_outputRunner ? g_outputRunner(argv, output) : SpawnAndWait(argv, &output);
}

int StartProgram(const std::vector<std::string>& argv)
{
    return g_runner ? g_runner(argv) : SpawnDetached(argv);
}

void SetProgramRunner(ProgramRunner runner)
{
    g_runner = std::move(runner);
}

void SetProgramOutputRunner(ProgramOutputRunner runner)
{
    g_outputRunner = std::move(runner);
}
