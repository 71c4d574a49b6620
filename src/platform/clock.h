// The current date and time as the user's regional settings write them
// (short date, long time). Texts are UTF-8 bytes.
#pragma once

#include <string>

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::string ShortDate() = 0; // e.g. 14.12.2025 under German settings
    virtual std::string LongTime() = 0;  // e.g. 09:05:03
};

// Reads the system clock and formats with the LC_TIME locale (%x and %X).
Clock& SystemClock();
