#pragma once

#include "batch/base/stop_signal.h"

// While it lives, an interruption (Ctrl+C, or a polite request to terminate)
// asks the run to stop rather than killing the process at once, so the files
// being written are abandoned cleanly instead of leaving temporary files
// behind. A second interruption kills at once. One at a time.
class InterruptionStopsRun {
public:
    explicit InterruptionStopsRun(StopSignal& stop);
    ~InterruptionStopsRun();
    InterruptionStopsRun(const InterruptionStopsRun&) = delete;
    InterruptionStopsRun& operator=(const InterruptionStopsRun&) = delete;

    // Once the run is over: ends the process by the interruption that came,
    // as if it had never been caught, so a calling shell or script sees an
    // interrupted command. Returns only when none came.
    void PassOn() const;

private:
    using Handler = void (*)(int);
    Handler m_previousInterrupt;
    Handler m_previousTerminate;
};
