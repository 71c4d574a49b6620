// JSON strings through the lossless name codec.
#include "cli/json_line.h"

#include <cstdio>

#include "platform/name_codec.h"

namespace {

constexpr char32_t kEscapedByteFirst = 0xDC80;
constexpr char32_t kEscapedByteLast = 0xDCFF;
constexpr char32_t kFirstPrintable = 0x20;

void Hex4(std::string& out, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", value);
    out += buffer;
}

} // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (const char32_t c : DecodeName(bytes)) {
        switch (c) {
        case U'"':
            out += "\\\"";
            continue;
        case U'\\':
            out += "\\\\";
            continue;
        case U'\n':
            out += "\\n";
            continue;
        case U'\r':
            out += "\\r";
            continue;
        case U'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (c < kFirstPrintable || (c >= kEscapedByteFirst && c <= kEscapedByteLast)) {
            Hex4(out, static_cast<unsigned>(c));
        } else {
            // Every other character is encoded back on its own, so the literal stays UTF-8 text.
            out += EncodeName(std::u32string_view(&c, 1));
        }
    }
    out += '"';
    return out;
}

void JsonObject::Key(std::string_view key) {
    // out_ starts as "{", so a size above one means a member is already written; a comma goes
    // before each member but the first.
    if (out_.size() > 1) {
        out_ += ',';
    }
    out_ += JsonString(key);
    out_ += ':';
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view bytes) {
    Key(key);
    out_ += JsonString(bytes);
    return *this;
}

JsonObject& JsonObject::Null(std::string_view key) {
    Key(key);
    out_ += "null";
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, long long value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    Key(key);
    // Appended unchecked: the caller must pass valid JSON, such as the arrays that Pair builds.
    out_ += json;
    return *this;
}
