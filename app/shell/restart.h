#pragma once
// Starting the program again, for a new palette layout. The new process must not read a
// setting before this one has written its last: it waits on a lock that this process holds
// until it ends (or dies).

#include <string>

// The program file a restart starts: this program's own, unless a test points elsewhere.
void SetRestartProgram(const std::string& path);
// Takes the restart lock and starts the program. FALSE (lock released again) when the
// program could not be started.
bool StartProgramAfterThisOne();
// Lets the restarted program go on; the end of this process does the same.
void ReleaseRestartLock();
// In a restarted program, before anything is read: waits until the program that started
// it let go of the lock, at most `timeoutMs`.
void WaitForRestartingProgram(int timeoutMs = 60000);
// The process started last, for tests that end it; 0 when none was.
long long LastRestartedProcessId();
