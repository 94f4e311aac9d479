#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// "tunnelcalc-cli sitelaw RECORDS.csv [...]": the site's attenuation law from monitoring records, as JSON.
// args start after "sitelaw"; the JSON goes to json, for the caller's checked output. Exit codes: 0 done,
// 1 no fit could be made or the report (--report FILE, from the templates in programDir) could not be
// written, 2 misuse.
class PicturePainter;
int RunSiteLaw(const std::vector<std::string>& args, std::string& json, std::ostream& err,
               const std::filesystem::path& programDir, PicturePainter* pictures);
