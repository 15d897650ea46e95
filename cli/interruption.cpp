#include "cli/interruption.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free, "StopSignal must work in a handler");
static_assert(std::atomic<int>::is_always_lock_free, "g_caught must work in a handler");

using SignalHandler = void (*)(int);

StopSignal* g_stop = nullptr;
std::atomic<int> g_caught{0};

extern "C" void OnInterruption(int signal)
{
    g_caught.store(signal);
    std::signal(signal, SIG_DFL);  // the next one is not caught
    g_stop->Request();
}

// Catches `signal`, unless whoever started us chose to ignore it (nohup, a
// background job of a script): then it stays ignored.
SignalHandler Catch(int signal)
{
    const auto previous = std::signal(signal, OnInterruption);
    if (previous == SIG_IGN)
        std::signal(signal, SIG_IGN);
    return previous;
}

}  // namespace

InterruptionStopsRun::InterruptionStopsRun(StopSignal& stop)
{
    g_stop = &stop;
    m_previousInterrupt = Catch(SIGINT);
    m_previousTerminate = Catch(SIGTERM);
}

InterruptionStopsRun::~InterruptionStopsRun()
{
    std::signal(SIGINT, m_previousInterrupt);
    std::signal(SIGTERM, m_previousTerminate);
    g_stop = nullptr;
}

void InterruptionStopsRun::PassOn() const
{
    const int signal = g_caught.load();
    if (signal == 0)
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
