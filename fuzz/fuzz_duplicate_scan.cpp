// Fuzz target: the grouped duplicate scan reports exactly what the row-by-row comparison
// of every new name with every other one reports, in the same order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/all_pairs_duplicate_scan.h"
#include "engine/duplicate_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Rows are separated by '\n'; short rows over a few letters make equal names likely.
    std::vector<std::string> rows(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            rows.emplace_back();
        } else {
            rows.back().push_back(static_cast<char>(data[i]));
        }
    }
    if (ScanDuplicates(rows) != AllPairsDuplicateScan(rows)) {
        std::abort();
    }
    return 0;
}
