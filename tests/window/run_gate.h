#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "main_window/toskavel_frame.h"

// Holds the window's runs at the start of every file until Open() (or until
// the run is stopped), so a test acts in the middle of a run however fast
// the machine is and however busy. Workers that outlive the gate still see
// its state, which is shared with them and open once the gate goes.
class RunGate {
public:
    explicit RunGate(ToskavelFrame& frame) : m_state(std::make_shared<State>())
    {
        frame.SetFileStartWait(
            [state = m_state](const StopSignal& stop) { state->WaitUntilOpen(stop); });
    }
    ~RunGate() { Open(); }
    RunGate(const RunGate&) = delete;
    RunGate& operator=(const RunGate&) = delete;

    // Lets every held file, and every later one, go on.
    void Open() { m_state->Open(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;

        void Open()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            opened.notify_all();
        }

        // A stop is a flag, not a notice: it is looked at every few milliseconds.
        void WaitUntilOpen(const StopSignal& stop)
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!open && !stop.Requested())
                opened.wait_for(lock, std::chrono::milliseconds(2));
        }
    };

    std::shared_ptr<State> m_state;
};
