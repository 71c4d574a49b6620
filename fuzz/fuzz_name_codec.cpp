// Fuzz target: any bytes survive the name codec unchanged, as text, through QString and
// through the display conversion; upper-casing never changes a text's length.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/name_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string text = DecodeName(bytes);
    if (EncodeName(text) != bytes) {
        std::abort();
    }
    if (FromQString(ToQString(text)) != text) {
        std::abort();
    }
    if (QStringToBytes(BytesToQString(bytes)) != bytes) {
        std::abort();
    }
    if (UpperSimple(text).size() != text.size() || FoldAsciiUpper(text).size() != text.size()) {
        std::abort();
    }
    return 0;
}
