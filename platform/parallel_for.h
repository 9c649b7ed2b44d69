#pragma once
// Splits an operation's independent pieces over the processor's cores. The program keeps one
// window thread: a call blocks it until every piece is done, so callers see an ordinary
// function call. Pieces must write disjoint memory and compute the same bytes whichever
// thread runs them, so results never depend on the number of cores.

#include <functional>

// Threads a parallel call uses, the calling thread included (at least 1).
int ParallelWorkerCount();
// Caps the threads used from now on (1 runs everything on the calling thread); 0 restores
// one per core. For comparing against single-core figures and for tests.
void SetParallelWorkerCount(int count);

// Calls body(begin, end, slot) over [0, count) in pieces of at most `grain` indices. `slot`
// (0 .. ParallelWorkerCount() - 1) is unique among pieces running at the same time, so a
// body can keep scratch memory per slot. `progress(done)`, when given, runs on the calling
// thread only, with the number of indices finished so far: after each piece it finished
// itself, and with `count` at the end.
// A call made from inside a body runs on its thread alone.
void ParallelFor(int count, int grain, const std::function<void(int begin, int end, int slot)>& body,
                 const std::function<void(int done)>& progress = {});
