// What a crash test finds in a folder after a run and its way back: the files it should hold,
// told against the files it does hold, with the protocol and its copies left out.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "traced_run.h"

namespace traced {

using Files = std::map<std::string, std::string>; // name -> content

// A file's content for a report line: quoted, on one line, and cut short when long.
inline std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 24;
    std::string shown = "\"";
    for (const char c : text.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    shown += "\"";
    return text.size() > kShown ? shown + "... (" + std::to_string(text.size()) + " bytes)" : shown;
}

// The protocol and the copies a finished rename back moves it to.
inline bool IsProtocolFile(const std::string& name) {
    return name == "Morvelan.KQ" ||
           (name.starts_with("Copy_") && name.find("_Morvelan.KQ") != std::string::npos);
}

// What differs between the folder and the files it should hold; empty when nothing does. A
// name the program passes files through (a cycle's or a respelling's) is named as such.
inline std::string Differences(const TempDir& folder, const Files& expected) {
    std::vector<std::string> wrong;
    const std::set<std::string> names = folder.Names();
    for (const auto& [name, content] : expected) {
        if (!names.contains(name)) {
            wrong.push_back(name + " is missing");
        } else if (const std::string found = folder.Read(name); found != content) {
            wrong.push_back(name + " holds " + Quoted(found) + " instead of " + Quoted(content));
        }
    }
    for (const std::string& name : names) {
        if (!expected.contains(name) && !IsProtocolFile(name)) {
            const bool passage =
                name.starts_with("Morvelan-Ringtausch-") || name.starts_with("Morvelan-Umweg-");
            wrong.push_back((passage ? "temporary " : "stray ") + name + " holding " +
                            Quoted(folder.Read(name)));
        }
    }
    return Joined(wrong, "; ");
}

} // namespace traced
