// The CSV reader and the streaming batch on arbitrary bytes: no crash, no hang; whatever reads whole
// comes back the same after writing, and a batch ends as a run or a misuse.
#include "check.h"
#include "cli/cli.h"
#include "cli/csv.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CsvParse parse = ParseCsv(text);
    if (parse.error.empty()) {
        std::string written;
        for (const CsvRow& row : parse.rows)
            written += CsvRecord(row);
        const CsvParse again = ParseCsv(written);
        Check(again.error.empty());
        Check(again.rows == parse.rows);
    }

    std::istringstream in(text);
    std::ostringstream out, err;
    const int code = RunCli({"vibration", "--csv", "-"}, in, out, err, "/nonexistent");
    Check(code == 0 || code == 2);
    Check(code == 0 ? err.str().empty() : !err.str().empty());
    return 0;
}
