#include "platform/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// True on a thread that is running a piece (and on every pool thread), so a nested call
// runs serially instead of waiting for threads that are busy with the outer call.
thread_local bool t_insidePiece = false;

class InsidePiece {
public:
    InsidePiece() : m_was(t_insidePiece) { t_insidePiece = true; }
    ~InsidePiece() { t_insidePiece = m_was; }

private:
    bool m_was;
};

int CoreCount()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// One call's shared state: pieces are claimed through an atomic counter, so a thread that
// finishes early simply takes the next one.
struct Job {
    const std::function<void(int, int, int)>& body;
    const std::function<void(int)>* progress;
    int count;
    int grain;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    int reported = 0;

    // On the calling thread only.
    void Report(int finished)
    {
        if (progress && *progress && finished > reported) {
            reported = finished;
            (*progress)(finished);
        }
    }

    void Work(int slot)
    {
        for (;;) {
            const int begin = next.fetch_add(grain);
            if (begin >= count)
                return;
            const int end = std::min(begin + grain, count);
            body(begin, end, slot);
            const int finished = done.fetch_add(end - begin) + (end - begin);
            if (slot == 0)
                Report(finished);
        }
    }
};

// Threads live for the whole program and sleep between calls. Slot 0 is the caller.
class WorkerPool {
public:
    static WorkerPool& Get()
    {
        static WorkerPool pool;
        return pool;
    }

    int Workers() const { return m_limit; }
    void SetLimit(int count) { m_limit = count > 0 ? std::min(count, CoreCount()) : CoreCount(); }

    void Run(Job& job, int helpers)
    {
        std::lock_guard running(m_running);
        while (int(m_threads.size()) < helpers) {
            const int slot = int(m_threads.size()) + 1;
            m_threads.emplace_back([this, slot] { Serve(slot); });
        }
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            m_helpersWanted = helpers;
            m_helpersLeft = helpers;
            ++m_generation;
        }
        m_wake.notify_all();
        job.Work(0);
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return m_helpersLeft == 0; });
        m_job = nullptr;
    }

private:
    WorkerPool() { SetLimit(0); }
    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    void Serve(int slot)
    {
        t_insidePiece = true;
        unsigned seen = 0;
        for (;;) {
            Job* job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] {
                    return m_stopping || (m_generation != seen && slot <= m_helpersWanted);
                });
                if (m_stopping)
                    return;
                seen = m_generation;
                job = m_job;
            }
            job->Work(slot);
            std::lock_guard lock(m_mutex);
            if (--m_helpersLeft == 0)
                m_finished.notify_one();
        }
    }

    int m_limit = 1;
    std::mutex m_running;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Job* m_job = nullptr;
    int m_helpersWanted = 0;
    int m_helpersLeft = 0;
    unsigned m_generation = 0;
    bool m_stopping = false;
};

} // namespace

int ParallelWorkerCount()
{
    return WorkerPool::Get().Workers();
}

void SetParallelWorkerCount(int count)
{
    WorkerPool::Get().SetLimit(count);
}

void ParallelFor(int count, int grain, const std::function<void(int, int, int)>& body,
                 const std::function<void(int)>& progress)
{
    if (count <= 0)
        return;
    grain = std::max(grain, 1);
    Job job{body, &progress, count, grain};
    const int pieces = (count + grain - 1) / grain;
    const int helpers = t_insidePiece ? 0 : std::min(ParallelWorkerCount(), pieces) - 1;
    InsidePiece inside;
    if (helpers <= 0)
        job.Work(0);
    else
        WorkerPool::Get().Run(job, helpers);
    // The other threads may have finished the last pieces.
    job.Report(count);
}
