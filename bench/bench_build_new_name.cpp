// How many names per second the builder turns out, inputs derived per file as in a run,
// over a mix of everyday names and option sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/build_new_name.h"
#include "engine/numbering.h"
#include "engine/rename_options.h"
#include "platform/name_codec.h"

namespace {

// Builds 1,500 names: 250 rounds of six shapes, each carrying the round's number. One shape goes
// through DecodeName from a byte string rather than through U32.
std::vector<std::u32string> MixedNames() {
    std::vector<std::u32string> names;
    for (int i = 0; i < 250; ++i) {
        const std::string n = std::to_string(i);
        names.push_back(
            U32("IMG_" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n + ".jpg"));
        names.push_back(U32("Urlaub in Rom " + n + ".JPG"));
        names.push_back(U32("haus_ärger_" + n + ".doc"));
        names.push_back(U32("Bericht 2006-" + n + " Bild Bild endgültig.pdf"));
        names.push_back(DecodeName("caf\xE9_" + n + ".txt"));
        names.push_back(U32("Straße " + n + " - Übersicht der Änderungen (Entwurf).odt"));
    }
    return names;
}

// Five option sets, each starting from TRenameOptions defaults and changing only the fields named
// below.
std::vector<TRenameOptions> MixedOptions() {
    std::vector<TRenameOptions> sets;

    TRenameOptions remove; // delete a selection before the extension
    remove.SkipCount = U"4";
    remove.DeleteCount = U"3";
    sets.push_back(remove);

    TRenameOptions insert;
    insert.DeleteEnabled = false;
    insert.InsertEnabled = true;
    insert.InsertText = U"_neu";
    insert.SkipCount = U"4";
    sets.push_back(insert);

    TRenameOptions keyword;
    keyword.KeywordEnabled = true;
    keyword.Keyword = U32("ÄRGER");
    keyword.KeywordIgnoreCase = true;
    keyword.SkipCount = U"4";
    keyword.DeleteCount = U"5";
    keyword.InsertEnabled = true;
    keyword.InsertText = U"neu";
    sets.push_back(keyword);

    TRenameOptions replace;
    replace.DeleteEnabled = false;
    replace.SearchEnabled = true;
    replace.SearchWord = U"BILD";
    replace.SearchIgnoreCase = true;
    replace.ReplaceEnabled = true;
    replace.Replacement = U"Foto";
    replace.PrefixEnabled = true;
    replace.PrefixText = U"2006_";
    sets.push_back(replace);

    TRenameOptions numbering;
    numbering.DeleteEnabled = false;
    numbering.NumberingEnabled = true;
    numbering.FillPattern = U"0000";
    numbering.SkipCount = U"4";
    numbering.PrefixEnabled = true;
    numbering.PrefixText = U"Rom_";
    sets.push_back(numbering);
    return sets;
}

// Each timed iteration runs every option set over all names, so one iteration handles 1,500 × 5 =
// 7,500 names.
void BM_DeriveAndBuild(benchmark::State& state) {
    const std::vector<std::u32string> names = MixedNames();
    const std::vector<TRenameOptions> sets = MixedOptions();
    std::int64_t handled = 0;
    for (auto _ : state) {
        for (const TRenameOptions& options : sets) {
            // The running number starts afresh from each set's StartNumber. Each later name gets
            // the value NextRunningNumber returns after the one before, as files follow one
            // another in a run.
            std::int32_t running = StrToInt(options.StartNumber);
            for (const std::u32string& oldName : names) {
                std::u32string newName =
                    BuildNewName(DeriveBuilderInputs(options, oldName, running), oldName);
                running = NextRunningNumber(running, oldName, newName);
                // Keeps the built name alive so the compiler cannot drop the call whose result is
                // otherwise unused.
                benchmark::DoNotOptimize(newName);
            }
            handled += static_cast<std::int64_t>(names.size());
        }
    }
    // Lets the report show names per second: handled totals 7,500 per iteration.
    state.SetItemsProcessed(handled);
    // Records the fixed 7,500 names of one pass beside the timing.
    state.counters["names"] = static_cast<double>(names.size() * sets.size());
}
BENCHMARK(BM_DeriveAndBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
