// The profile reader and writer on arbitrary bytes: no crash, no hang, and a write that reads back
// exactly while every other section reads as before.
#include "check.h"
#include "io/profile.h"

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kSections[] = {"2.1", "2.2", "2.3", "2.4", ""};
const char* const kKeys[] = {"1", "2", "10", "a"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Profile original(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<ProfileItem> items = {{"1", " 中 x "}, {"2", ""}, {"10", "\"q\""}, {"a", "a;b=[c]"}};

    Profile written = original;
    written.write("2.3", items);
    for (const auto& [key, value] : items)
        Check(written.find("2.3", key) == value);
    for (const char* section : kSections)
        for (const char* key : kKeys)
            if (std::string_view(section) != "2.3")
                Check(written.find(section, key) == original.find(section, key));

    // Writing the same again changes nothing.
    Profile again = written;
    again.write("2.3", items);
    Check(again.bytes() == written.bytes());
    return 0;
}
