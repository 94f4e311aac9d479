#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "tunnelcalc-cli sitelaw RECORDS.csv [...]": the site's attenuation law from monitoring records, as JSON.
// args start after "sitelaw"; the JSON goes to json, for the caller's checked output. Exit codes: 0 done,
// 1 no fit could be made, 2 misuse.
int RunSiteLaw(const std::vector<std::string>& args, std::string& json, std::ostream& err);
