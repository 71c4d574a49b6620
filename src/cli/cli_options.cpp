// Reading the command line: a table of options, each with the commands it belongs to, and
// the window's rules for numbers and for options that exclude each other.
#include "cli/cli_options.h"

#include <functional>
#include <string_view>

#include "cli/cli_texts.h"
#include "engine/numbering.h"
#include "engine/option_interlocks.h"
#include "platform/name_codec.h"

namespace {

enum CommandMask : unsigned {
    kTest = 1,
    kRename = 2,
    kBack = 4,
    kProtocol = 8,
    kRun = kTest | kRename,
    // --help and --version: answered by the parser itself, whatever else is given.
    kAnsweredAlone = 0,
};

struct CommandWord {
    std::string_view word;
    CliCommand command;
    CommandMask mask;
};

constexpr CommandWord kCommandWords[] = {
    {"test", CliCommand::Test, kTest},
    {"rename", CliCommand::Rename, kRename},
    {"back", CliCommand::Back, kBack},
    {"protocol", CliCommand::Protocol, kProtocol},
};

std::string Said(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string text(a);
    text += b;
    text += c;
    return text;
}

// A field's number as the window reads it: the window's message when it is none.
std::u32string Number(const std::string& value) {
    const std::u32string text = DecodeName(value);
    try {
        StrToInt(text);
    } catch (const ConvertError& error) {
        throw UsageError(error.what());
    }
    return text;
}

// The start number field takes digits only; empty means 1 at the start of a run.
std::u32string StartNumber(const std::string& value) {
    for (const char c : value) {
        if (c < '0' || c > '9') {
            throw UsageError(ConvertError(DecodeName(value)).what());
        }
    }
    return value.empty() ? std::u32string() : Number(value);
}

struct Option {
    std::string_view longName;
    char shortName; // 0: none
    bool takesValue;
    unsigned commands; // kAnsweredAlone: --help or --version, which need no handler
    std::function<void(CliRequest&, const std::string&)> apply;
};

const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"delete", 'd', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.DeleteEnabled = true;
             r.options.DeleteCount = Number(v);
         }},
        {"skip", 's', true, kRun,
         [](CliRequest& r, const std::string& v) { r.options.SkipCount = Number(v); }},
        {"from-left", 'l', false, kRun,
         [](CliRequest& r, const std::string&) { r.options.SkipFromLeft = true; }},
        {"insert", 'i', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.InsertEnabled = true;
             r.options.InsertText = DecodeName(v);
         }},
        {"prefix", 'p', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.PrefixEnabled = true;
             r.options.PrefixText = DecodeName(v);
         }},
        {"keyword", 'k', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.KeywordEnabled = true;
             r.options.Keyword = DecodeName(v);
         }},
        {"keyword-any-case", 0, false, kRun,
         [](CliRequest& r, const std::string&) { r.options.KeywordIgnoreCase = true; }},
        {"search", 'S', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.SearchEnabled = true;
             r.options.SearchWord = DecodeName(v);
         }},
        {"search-any-case", 0, false, kRun,
         [](CliRequest& r, const std::string&) { r.options.SearchIgnoreCase = true; }},
        {"replace", 'r', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.ReplaceEnabled = true;
             r.options.Replacement = DecodeName(v);
         }},
        {"number", 'n', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.options.NumberingEnabled = true;
             r.options.StartNumber = StartNumber(v);
         }},
        {"fill", 'f', true, kRun,
         [](CliRequest& r, const std::string& v) {
             r.fillGiven = true;
             r.options.FillPattern = DecodeName(v);
         }},
        {"no-protocol", 0, false, kRename,
         [](CliRequest& r, const std::string&) { r.options.ProtocolEnabled = false; }},
        {"chains", 0, false, kRun,
         [](CliRequest& r, const std::string&) { r.options.ChainsEnabled = true; }},
        {"null", '0', false, kRun,
         [](CliRequest& r, const std::string&) { r.nulFromStdin = true; }},
        {"all", 'a', true, kRun, [](CliRequest& r, const std::string& v) { r.allOfFolder = v; }},
        {"json", 'j', false, kRun | kBack,
         [](CliRequest& r, const std::string&) { r.json = true; }},
        {"yes", 'y', false, kRename | kBack,
         [](CliRequest& r, const std::string&) { r.yes = true; }},
        {"dry-run", 0, false, kBack, [](CliRequest& r, const std::string&) { r.dryRun = true; }},
        {"last", 0, false, kBack, [](CliRequest& r, const std::string&) { r.lastOnly = true; }},
        {"help", 'h', false, kAnsweredAlone, {}},
        {"version", 'V', false, kAnsweredAlone, {}},
    };
    return options;
}

const Option* FindLong(std::string_view name) {
    for (const Option& option : Options()) {
        if (option.longName == name) {
            return &option;
        }
    }
    return nullptr;
}

const Option* FindShort(char name) {
    for (const Option& option : Options()) {
        if (option.shortName != 0 && option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

const CommandWord* CommandNamed(std::string_view word) {
    for (const CommandWord& command : kCommandWords) {
        if (command.word == word) {
            return &command;
        }
    }
    return nullptr;
}

// An option given, the command it was given with (checked once the command is known).
struct Given {
    const Option* option;
    std::string value;
    std::string spelled;
};

// Options the window would switch off at once are refused here, never changed silently.
void RefuseExcludedOptions(const TRenameOptions& asked) {
    const TRenameOptions kept = OptionInterlocksFor(asked).Options;
    struct Pair {
        bool TRenameOptions::*flag;
        std::string_view name;
    };
    const Pair numberingExcludes[] = {{&TRenameOptions::DeleteEnabled, "--delete"},
                                      {&TRenameOptions::InsertEnabled, "--insert"},
                                      {&TRenameOptions::KeywordEnabled, "--keyword"},
                                      {&TRenameOptions::ReplaceEnabled, "--replace"}};
    if (asked.NumberingEnabled) {
        for (const Pair& pair : numberingExcludes) {
            if (asked.*pair.flag && !(kept.*pair.flag)) {
                throw UsageError(Said(kNumberExcludes, pair.name));
            }
        }
    }
    if (asked.ReplaceEnabled && !kept.ReplaceEnabled) {
        throw UsageError(std::string(kReplaceNeedsSearch));
    }
}

void CheckCombination(CliRequest& request) {
    TRenameOptions& o = request.options;
    if (o.KeywordIgnoreCase && !o.KeywordEnabled) {
        throw UsageError(std::string(kKeywordCaseNeedsKeyword));
    }
    if (o.SearchIgnoreCase && !o.SearchEnabled) {
        throw UsageError(std::string(kSearchCaseNeedsSearch));
    }
    if (request.fillGiven && !o.NumberingEnabled) {
        throw UsageError(std::string(kFillNeedsNumber));
    }
    if (o.FillPattern.size() > kMaxFillPatternLength) {
        throw UsageError(std::string(kFillTooLong));
    }
    RefuseExcludedOptions(o);
    const int sources = (request.files.empty() ? 0 : 1) + (request.nulFromStdin ? 1 : 0) +
                        (request.allOfFolder ? 1 : 0);
    if (sources > 1) {
        throw UsageError(std::string(kOneSourceOfFiles));
    }
    // The ignore-case fields hold capitals only, as the window's do.
    if (o.KeywordIgnoreCase) {
        o.Keyword = UpperSimple(o.Keyword);
    }
    if (o.SearchIgnoreCase) {
        o.SearchWord = UpperSimple(o.SearchWord);
    }
    if (OptionInterlocksFor(o).WarnReplaceWithInsertOrDelete) {
        request.notes.emplace_back(kReplaceWarning);
    }
}

} // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& args) {
    CliRequest request;
    // Delete stays off unless asked for: with a count of 0 it changes nothing, and the
    // window's warning about replacing together with deleting would follow every replace.
    request.options.DeleteEnabled = false;
    request.options.SkipCount = U32(kSkipCountAfterLoad);
    const CommandWord* command = nullptr;
    std::vector<std::string> words;
    std::vector<Given> given;
    bool helpOrVersion = false;
    CliCommand helpOrVersionCommand = CliCommand::Help;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        }
        const Option* option = nullptr;
        std::optional<std::string> value;
        std::string spelled = arg;
        if (arg.starts_with("--")) {
            std::string name = arg.substr(2);
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                spelled = "--" + name;
            }
            option = FindLong(name);
            if (option == nullptr) {
                throw UsageError(Said(kUnknownOption, spelled));
            }
            if (!option->takesValue && value) {
                throw UsageError(Said(kNoValueAllowed, spelled));
            }
        } else if (arg.size() >= 2 && arg[0] == '-') {
            option = FindShort(arg[1]);
            spelled = arg.substr(0, 2);
            if (option == nullptr) {
                throw UsageError(Said(kUnknownOption, spelled));
            }
            if (arg.size() > 2) {
                if (!option->takesValue) {
                    throw UsageError(Said(kUnknownOption, arg));
                }
                value = arg.substr(2);
            }
        } else {
            if (command == nullptr) {
                command = CommandNamed(arg);
                if (command == nullptr) {
                    throw UsageError(Said(kUnknownCommand, arg));
                }
            } else {
                words.push_back(arg);
            }
            continue;
        }
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) {
                throw UsageError(Said(kMissingValue, spelled));
            }
            value = args[++i];
        }
        if (option->commands == kAnsweredAlone) {
            helpOrVersion = true;
            helpOrVersionCommand =
                option->longName == "help" ? CliCommand::Help : CliCommand::Version;
            continue;
        }
        given.push_back({option, value.value_or(std::string()), spelled});
    }

    if (helpOrVersion) {
        request.command = helpOrVersionCommand;
        return request;
    }
    if (command == nullptr) {
        throw UsageError(std::string(kNoCommand));
    }
    request.command = command->command;
    for (const Given& g : given) {
        if ((g.option->commands & command->mask) == 0) {
            throw UsageError(Said(kOptionNotForCommand, g.spelled));
        }
        g.option->apply(request, g.value);
    }
    if (command->command == CliCommand::Back || command->command == CliCommand::Protocol) {
        if (words.size() > 1) {
            throw UsageError(std::string(kOneFolderOnly));
        }
        request.folder = words.empty() ? std::string(".") : words.front();
        if (request.dryRun && request.yes) {
            throw UsageError(std::string(kDryRunAsksNothing));
        }
        return request;
    }
    request.files = std::move(words);
    CheckCombination(request);
    return request;
}
