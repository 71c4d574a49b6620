// The file-name codec must give back every byte string exactly.
#include <gtest/gtest.h>

#include "platform/name_codec.h"

namespace {

// Each case is one byte string. `length` is how many code points `DecodeName` must give, so a byte
// that cannot be decoded still counts as one: the two bytes of lone_continuation give 2, and the
// three of encoded_surrogate give 3.
struct RoundTripCase {
    const char* label;
    std::string bytes;
    std::size_t length; // code points after decoding
};

// gtest prints a parameter through `PrintTo`, so a failing case is shown by its label and not as
// raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.label;
}

class NameCodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Each case makes two round trips: bytes to UTF-32 and back, and bytes through QString and back.
// Both must return exactly the same bytes, including for cases that hold bytes which cannot be
// decoded.
TEST_P(NameCodecRoundTrip, BytesSurviveDecodeEncodeAndQString) {
    const auto& c = GetParam();
    const std::u32string text = DecodeName(c.bytes);
    EXPECT_EQ(text.size(), c.length);
    EXPECT_EQ(EncodeName(text), c.bytes);
    EXPECT_EQ(QStringToBytes(BytesToQString(c.bytes)), c.bytes);
}

// The lambda names each instantiated test after its label, so every label must be unique and
// usable as a test name.
INSTANTIATE_TEST_SUITE_P(Names, NameCodecRoundTrip,
                         ::testing::Values(RoundTripCase{"ascii", "abc.txt", 7},
                                           RoundTripCase{"umlaut", "\xC3\x84rger.txt", 9},
                                           RoundTripCase{"latin1_e_acute", std::string("f\xE9.txt"),
                                                         6},
                                           RoundTripCase{"lone_continuation", "\x80\x80", 2},
                                           RoundTripCase{"overlong_slash", "\xC0\xAF", 2},
                                           RoundTripCase{"encoded_surrogate", "\xED\xA0\x80", 3},
                                           RoundTripCase{"truncated_sequence", "a\xE2\x82", 3},
                                           RoundTripCase{"emoji", "\xF0\x9F\x98\x80.jpg", 5},
                                           RoundTripCase{"above_unicode", "\xF4\x90\x80\x80", 4}),
                         [](const auto& info) { return info.param.label; });

// The byte 0xE9 cannot be decoded here, so it comes back as the single code point 0xDCE9.
TEST(NameCodec, InvalidByteBecomesStandIn) {
    const std::u32string text = DecodeName("f\xE9");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[1], char32_t(0xDCE9));
}

// `UpperSimple` maps each code point to exactly one, so the sharp s stays and the length stays.
// `FoldAsciiUpper` raises only ASCII letters and leaves ä lower case.
TEST(NameCodec, CaseFolding) {
    EXPECT_EQ(UpperSimple(U"haus_ärger"), U"HAUS_ÄRGER");
    EXPECT_EQ(UpperSimple(U"straße"), U"STRAßE"); // simple mapping keeps the length
    EXPECT_EQ(FoldAsciiUpper(U"foto.jpg ärger"), U"FOTO.JPG äRGER");
    // A stand-in for a raw byte is never case-mapped into something else.
    EXPECT_EQ(UpperSimple(DecodeName("\xE9")), DecodeName("\xE9"));
}

} // namespace
