// A clock for tests that always tells the same date and time.
#pragma once

#include <string>

#include "platform/clock.h"

class FixedClock : public Clock {
  public:
    FixedClock(std::string date = "14.12.2025", std::string time = "09:05:03")
        : date_(std::move(date)), time_(std::move(time)) {}
    std::string ShortDate() override { return date_; }
    std::string LongTime() override { return time_; }

  private:
    std::string date_;
    std::string time_;
};
