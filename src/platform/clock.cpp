// The system clock, formatted by the user's LC_TIME settings.
#include "platform/clock.h"

#include <array>
#include <clocale>
#include <ctime>

namespace {

std::string FormatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 128> buf{};
    // strftime returns 0 when the text does not fit in 128 bytes, so an overlong result becomes an
    // empty string.
    const std::size_t n = std::strftime(buf.data(), buf.size(), format, &local);
    return std::string(buf.data(), n);
}

class SystemClockImpl final : public Clock {
  public:
    std::string ShortDate() override { return FormatNow("%x"); }
    std::string LongTime() override { return FormatNow("%X"); }
};

} // namespace

Clock& SystemClock() {
    // Built on first use and shared by all callers.
    static SystemClockImpl clock;
    return clock;
}
