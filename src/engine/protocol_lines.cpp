// The protocol's own lines, in the forms the protocols of this program and of older ones hold.
#include "engine/protocol_lines.h"

#include <vector>

#include "engine/protocol_name.h"
#include "platform/name_codec.h"

namespace {

constexpr std::string_view kRenameBackLineStart =
    "°°°  Selvokari  >  > > > > >>> ZURÜCK-BENENNEN  AUSGEFÜHRT  >>  ";
constexpr std::string_view kRenameBackLineEnd = "  ";

// The literal lines of our own, written in UTF-8 or, as older protocols hold them, in the
// one-byte code page Windows-1252 (every character of these literals is below U+0100).
struct ProtocolLineForms {
    std::string headingStart;
    std::string signature;
    std::string renameBack;

    static ProtocolLineForms Utf8() {
        return {std::string(kHeadingStart), std::string(kSignatureLine), RenameBackLine()};
    }
    static ProtocolLineForms SingleBytes() {
        return {Latin1(kHeadingStart), Latin1(kSignatureLine), Latin1(RenameBackLine())};
    }

  private:
    // Text of characters below U+0100 as one byte per character.
    static std::string Latin1(std::string_view utf8) {
        std::string bytes;
        for (const char32_t c : U32(utf8)) {
            bytes.push_back(static_cast<char>(c));
        }
        return bytes;
    }
};

} // namespace

std::string RenameBackLine() {
    std::string line(kRenameBackLineStart);
    line += ProtocolFileName;
    line += kRenameBackLineEnd;
    return line;
}

bool IsHeadingLine(std::string_view line) {
    static const std::vector<ProtocolLineForms> forms = {ProtocolLineForms::Utf8(),
                                                         ProtocolLineForms::SingleBytes()};
    for (const ProtocolLineForms& form : forms) {
        if (line == form.signature || line == form.renameBack) {
            return true;
        }
        // A heading from its first character; or one whose line was torn off and continued
        // by the next block's heading, which then follows a start of that same text.
        const std::size_t at = line.find(form.headingStart);
        if (at != std::string_view::npos &&
            std::string_view(form.headingStart).starts_with(line.substr(0, at))) {
            return true;
        }
    }
    return false;
}
