// Reading the command line: a table of options, each with the commands it belongs to, and
// the window's rules for numbers and for options that exclude each other.
#include "cli/cli_options.h"

#include <functional>
#include <string_view>

#include "cli/cli_texts.h"
#include "cli/terminal_names.h"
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

// A value that is no number the option takes; the option's name is put in front.
class NumberRefused : public UsageError {
  public:
    using UsageError::UsageError;
};

std::string Quoted(const std::string& value) {
    return Said("„", TerminalName(value), "“");
}

// A field's number as the window reads it (a whole number of 32 bits).
std::u32string Number(const std::string& value) {
    const std::u32string text = DecodeName(value);
    try {
        StrToInt(text);
    } catch (const ConvertError&) {
        throw NumberRefused(Said(Quoted(value), kNotAWholeNumber));
    }
    return text;
}

// The start number field takes digits only; empty means 1 at the start of a run.
std::u32string StartNumber(const std::string& value) {
    for (const char c : value) {
        if (c < '0' || c > '9') {
            throw NumberRefused(Said(Quoted(value), kNotAStartNumber));
        }
    }
    try {
        return value.empty() ? std::u32string() : Number(value);
    } catch (const NumberRefused&) {
        throw NumberRefused(Said(Quoted(value), kNotAStartNumber));
    }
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
         [](CliRequest& r, const std::string& v) {
             r.options.SkipCount = Number(v);
             r.skipGiven = true;
         }},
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

// The option a long name stands for: the option of that name, else the one option whose
// name begins with it (an abbreviation, as getopt_long takes them). `spelled` is the
// argument as given, for the message.
const Option& LongOption(std::string_view name, std::string_view spelled) {
    std::vector<const Option*> matches;
    for (const Option& option : Options()) {
        if (option.longName == name) {
            return option;
        }
        if (!name.empty() && option.longName.starts_with(name)) {
            matches.push_back(&option);
        }
    }
    if (matches.empty()) {
        throw UsageError(Said(kUnknownOption, TerminalName(spelled)));
    }
    if (matches.size() > 1) {
        std::string candidates;
        for (const Option* option : matches) {
            candidates += candidates.empty() ? " (--" : ", --";
            candidates += option->longName;
        }
        throw UsageError(Said(kAmbiguousOption, TerminalName(spelled), candidates + ")"));
    }
    return *matches.front();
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

// What the command line holds once its options are read: the options in their order, and
// the other words (the command first, then files or a folder).
struct Scanned {
    std::vector<Given> given;
    std::vector<std::string> words;
    std::optional<CliCommand> answeredAlone; // --help or --version, whichever came first
};

// Reads the arguments as getopt_long does: "--name=VALUE" or "--name VALUE", unambiguous
// abbreviations of long names, clusters of short options ("-yj", "-n1", "-yn 1"), options
// and words in any order, "--" ends the options and "-" alone is a word.
Scanned Scan(const std::vector<std::string>& args) {
    Scanned scanned;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto nextValue = [&](const std::string& spelled) {
            if (i + 1 >= args.size()) {
                throw UsageError(Said(kMissingValue, spelled));
            }
            return args[++i];
        };
        const auto take = [&](const Option& option, std::string value, std::string spelled) {
            if (option.commands == kAnsweredAlone) {
                if (!scanned.answeredAlone) {
                    scanned.answeredAlone =
                        option.longName == "help" ? CliCommand::Help : CliCommand::Version;
                }
                return;
            }
            scanned.given.push_back({&option, std::move(value), std::move(spelled)});
        };
        if (arg == "--") {
            scanned.words.insert(scanned.words.end(),
                                 args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg.starts_with("--")) {
            const std::size_t eq = arg.find('=');
            const std::string_view name =
                std::string_view(arg).substr(2, eq == std::string::npos ? eq : eq - 2);
            const Option& option = LongOption(name, std::string_view(arg).substr(0, eq));
            const std::string spelled = Said("--", option.longName);
            if (eq != std::string::npos && !option.takesValue) {
                throw UsageError(Said(kNoValueAllowed, spelled));
            }
            take(option,
                 eq != std::string::npos ? arg.substr(eq + 1)
                 : option.takesValue     ? nextValue(spelled)
                                         : std::string(),
                 spelled);
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            scanned.words.push_back(arg);
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const std::string spelled{'-', arg[k]};
            const Option* option = FindShort(arg[k]);
            if (option == nullptr) {
                throw UsageError(Said(kUnknownOption, TerminalName(spelled)));
            }
            if (!option->takesValue) {
                take(*option, std::string(), spelled);
                continue;
            }
            // The rest of the cluster is the value, else the next argument.
            take(*option, k + 1 < arg.size() ? arg.substr(k + 1) : nextValue(spelled), spelled);
            break;
        }
    }
    return scanned;
}

} // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& args) {
    CliRequest request;
    // Delete stays off unless asked for: with a count of 0 it changes nothing, and the
    // window's warning about replacing together with deleting would follow every replace.
    request.options.DeleteEnabled = false;
    request.options.SkipCount = U32(kSkipCountAfterLoad);
    Scanned scanned = Scan(args);
    if (scanned.answeredAlone) {
        request.command = *scanned.answeredAlone;
        return request;
    }
    if (scanned.words.empty()) {
        throw UsageError(std::string(kNoCommand));
    }
    const CommandWord* command = CommandNamed(scanned.words.front());
    if (command == nullptr) {
        throw UsageError(Said(kUnknownCommand, TerminalName(scanned.words.front())));
    }
    std::vector<std::string> words(scanned.words.begin() + 1, scanned.words.end());
    const std::vector<Given>& given = scanned.given;
    request.command = command->command;
    for (const Given& g : given) {
        if ((g.option->commands & command->mask) == 0) {
            throw UsageError(Said(kOptionNotForCommand, g.spelled));
        }
        try {
            g.option->apply(request, g.value);
        } catch (const NumberRefused& refused) {
            throw UsageError(Said(g.spelled, ": ", refused.what()));
        }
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
