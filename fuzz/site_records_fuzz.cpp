// Monitoring records on arbitrary bytes: no crash, no hang; whatever reads comes back the same after
// writing, and a fit of it either gives finite figures or says why there are none.
#include "calc/site_law.h"
#include "check.h"
#include "io/site_records.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A record is one line: the writer turns line breaks inside a text into spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// A value read back: NaN is kept as NaN (the fit names it as no finite number).
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

bool SameRecord(const SiteLaw::Record& a, const SiteLaw::Record& b) {
    return Same(a.charge, b.charge) && Same(a.distance, b.distance) && Same(a.velocity, b.velocity) &&
           Same(a.frequency, b.frequency) && OneLine(a.note) == b.note && a.included == b.included &&
           OneLine(a.exclusionReason) == b.exclusionReason &&
           a.components.has_value() == b.components.has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RecordsRead read = ParseRecords(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.error.empty()) {
        Check(read.records.empty());
        return 0;
    }
    Check(read.records.size() <= kMostRecords);

    const RecordsRead again = ParseRecords(FormatRecords(read.records));
    Check(again.error.empty());
    Check(again.records.size() == read.records.size());
    for (std::size_t i = 0; i < read.records.size(); ++i)
        Check(SameRecord(read.records[i], again.records[i]));

    const SiteLaw::FitResult result = SiteLaw::FitRecords(read.records);
    Check(result.fit.has_value() != !result.error.empty());
    if (result.fit) {
        const SiteLaw::Fit& fit = *result.fit;
        Check(std::isfinite(fit.alpha) && std::isfinite(fit.lnK) && std::isfinite(fit.s));
        for (const SiteLaw::Record& record : read.records)
            (void)fit.outlier(record);
        SiteLaw::Design design;
        design.distance = 50;
        design.charge = 10;
        const SiteLaw::Assessment assessment = SiteLaw::Assess(read.records, &fit, design);
        Check(assessment.classes.size() == VibrationStandard::kClassCount);
        for (const SiteLaw::ClassLimit& limit : assessment.classes)
            Check(!limit.charge || (*limit.charge >= 0 && !std::isnan(*limit.charge)));
    }
    return 0;
}
