#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// "tunnelcalc-cli sitelaw RECORDS.csv [...]": the site's attenuation law from monitoring records, as JSON.
// args start after "sitelaw"; the JSON is handed to write piece by piece as it is produced (false from
// write stops the run). The report (--report FILE, from the templates in programDir) is written first, also
// when no fit can be made. Exit codes: 0 done, 1 no fit could be made, the report could not be written or
// the output failed, 2 misuse.
class PicturePainter;
int RunSiteLaw(const std::vector<std::string>& args, const std::function<bool(std::string_view)>& write,
               std::ostream& err, const std::filesystem::path& programDir, PicturePainter* pictures);
