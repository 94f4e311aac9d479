#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "tunnelcalc-cli sitelaw RECORDS.csv [...]": the site's attenuation law from monitoring records, as JSON.
// args start after "sitelaw". Exit codes: 0 done, 1 no fit could be made, 2 misuse.
int RunSiteLaw(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
