// A pacer for tests: counts pauses, beeps and event rounds instead of waiting.
#pragma once

#include <functional>

#include "platform/pacer.h"

class RecordingPacer : public Pacer {
  public:
    void Pause(int milliseconds) override {
        ++pauses;
        pausedMs += milliseconds;
    }
    void Beep() override { ++beeps; }
    void ProcessEvents() override {
        ++eventRounds;
        if (onEvents) {
            onEvents();
        }
    }

    int pauses = 0;
    long pausedMs = 0;
    int beeps = 0;
    int eventRounds = 0;
    // Runs at every event round, e.g. to let "another process" create a file mid-run.
    std::function<void()> onEvents;
};
