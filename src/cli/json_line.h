// One JSON object per line for scripts. Names are bytes: a valid UTF-8 name is written as
// its text; every byte that is not part of valid UTF-8 is written as the escape \udcXX,
// that is U+DC80 plus the byte (the "surrogateescape" convention: Python's
// os.fsencode(json.loads(line)["old"]) gives the bytes back). Valid UTF-8 never holds these
// code points, so the escape is lossless and unambiguous.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal (with its quotes) for the bytes of a name or a text.
std::string JsonString(std::string_view bytes);

// Builds {"key":value,...} one member at a time.
class JsonObject {
  public:
    JsonObject& Text(std::string_view key, std::string_view bytes);
    JsonObject& Null(std::string_view key);
    JsonObject& Number(std::string_view key, long long value);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Raw(std::string_view key, std::string_view json);
    // The object, closed, without a line end.
    std::string Done() const { return out_ + "}"; }

  private:
    void Key(std::string_view key);
    std::string out_ = "{";
};
