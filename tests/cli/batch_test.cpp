#include "cli/calculators.h"
#include "cli/cli.h"
#include "cli/csv.h"
#include "forms/scripted.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

std::string Batch(std::string_view calculator, const std::string& csv) {
    std::istringstream in(csv);
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({std::string(calculator), "--csv", "-"}, in, out, err, "/nonexistent"), 0) << err.str();
    return out.str();
}

// A batch runs every row in one window restored to its starting state. Each row must come out exactly as
// it does in a batch of its own, in a window built for it: whatever a row leaves behind (texts, colours,
// captions, charts, selections) must not reach the next.
TEST(CliBatch, EveryRowComesOutAsInAFreshWindow) {
    // Typical, empty, zero, negative, odd and huge texts, so rows leave limit cases and messages behind.
    const std::vector<std::string> texts = {"", "0", "2", "60", "-3", "0.35", "1e3", "150", "12", "x", "7"};
    std::mt19937 random(20261213);
    for (const CalculatorEntry& entry : Calculators()) {
        SCOPED_TRACE(std::string(entry.name));
        ScriptedMessages messages;
        ScriptedFiles files;
        const std::unique_ptr<Form> form = entry.open(FormContext{messages, files, "/nonexistent"});
        // Headers of a few inputs and of all, so that inputs no row gives keep what the window starts with.
        for (int round = 0; round < 6; ++round) {
            CsvRow header;
            for (std::string_view control : form->keyTable())
                if (round == 0 || random() % 3 == 0) header.emplace_back(control);
            if (header.empty()) header.emplace_back(form->keyTable().front());
            const std::string head = CsvRecord(header);
            std::string all = head, expected;
            for (int r = 0; r < 12; ++r) {
                CsvRow cells;
                for (const std::string& control : header)
                    cells.push_back(form->hasList(control)
                                        ? std::to_string(static_cast<int>(random() % 9) - 1)
                                        : texts[random() % texts.size()]);
                const std::string row = CsvRecord(cells);
                all += row;
                const std::string alone = Batch(entry.name, head + row);
                expected += alone.substr(expected.empty() ? 0 : alone.find('\n') + 1);
            }
            EXPECT_EQ(Batch(entry.name, all), expected) << head;
        }
    }
}

} // namespace
