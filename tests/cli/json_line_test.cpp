// JSON strings of names: text where the bytes are UTF-8, \udcXX for every other byte, and
// the escapes JSON requires.
#include "cli/json_line.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonLine, WritesNamesLosslessly) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"Foto 1.jpg", R"("Foto 1.jpg")"},
        {"Ärger.txt", R"("Ärger.txt")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"zwei\nZeilen\r\t", R"("zwei\nZeilen\r\t")"},
        {std::string("\x01\x1F", 2), R"("\u0001\u001f")"},
        {"caf\xE9", R"("caf\udce9")"},
        {"\xFF\xFE", R"("\udcff\udcfe")"},
        // A UTF-8 sequence of a surrogate is no valid UTF-8: its bytes are escaped.
        {"\xED\xB3\xBF", R"("\udced\udcb3\udcbf")"},
        {"°°°", R"("°°°")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
    }
}

TEST(JsonLine, BuildsOneObjectPerLine) {
    EXPECT_EQ(JsonObject()
                  .Text("old", "a")
                  .Null("error")
                  .Number("n", -3)
                  .Bool("b", false)
                  .Raw("r", "[]")
                  .Done(),
              R"({"old":"a","error":null,"n":-3,"b":false,"r":[]})");
}

} // namespace
