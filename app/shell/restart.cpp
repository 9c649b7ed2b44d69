/*
 * Hands over from this process to a fresh copy of the program through a lock file.
 * StartProgramAfterThisOne takes the lock, then starts the program with the file's path in its
 * environment. WaitForRestartingProgram, running in the new process, reads that path and polls
 * until the lock is free. A process started without the variable does not wait at all.
 */
#include "app/shell/restart.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "platform/registry_store.h"

namespace {

// Names the lock to the process started, which must not hand it on to its own children.
constexpr char kLockVariable[] = "VELMORA_RESTART_LOCK";

std::string& RestartProgramPath()
{
    static std::string path;
    return path;
}

int g_lockFd = -1;
long long g_lastPid = 0;

std::filesystem::path LockFile()
{
    return RegistryStoreFile().parent_path() / "restart.lock";
}

bool TakeLock()
{
    const std::filesystem::path file = LockFile();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Close-on-exec: the new process must not share this hold of the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call fail at once when another open of the file holds the lock, instead of
    // blocking this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    g_lockFd = fd;
    return true;
}

} // namespace

void SetRestartProgram(const std::string& path)
{
    RestartProgramPath() = path;
}

bool StartProgramAfterThisOne()
{
    // A lock still held from an earlier start is kept: flock treats each open of the file
    // separately, so taking it again would conflict with our own hold.
    if (g_lockFd < 0 && !TakeLock())
        return false;
    const QString program = RestartProgramPath().empty()
                                ? QCoreApplication::applicationFilePath()
                                : QString::fromStdString(RestartProgramPath());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLockVariable, QString::fromStdString(LockFile().string()));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    qint64 pid = 0;
    // On failure g_lastPid keeps the id of the last start that worked.
    if (!process.startDetached(&pid)) {
        ReleaseRestartLock();
        return false;
    }
    g_lastPid = pid;
    return true;
}

void ReleaseRestartLock()
{
    if (g_lockFd < 0)
        return;
    ::close(g_lockFd);
    g_lockFd = -1;
}

void WaitForRestartingProgram(int timeoutMs)
{
    const QByteArray file = qgetenv(kLockVariable);
    if (file.isEmpty())
        return;
    qunsetenv(kLockVariable);
    // Opened without O_CREAT: when the file is gone there is no lock to wait for.
    const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    // The lock is tried before the clock is read, so a timeout of 0 still makes one attempt. After
    // the timeout the program simply goes on.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && clock.elapsed() < timeoutMs)
        QThread::msleep(50);
    ::close(fd);
}

long long LastRestartedProcessId()
{
    return g_lastPid;
}
