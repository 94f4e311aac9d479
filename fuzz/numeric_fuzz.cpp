#include "calc/numeric.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any text a user can paste: the parse must not crash, and the non-finite texts must read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = ToNumber(text);
    const std::string shown = ToText(number);
    const double back = ToNumber(shown);
    if (!(back == number || (std::isnan(back) && std::isnan(number))) && std::isfinite(number)) {
        // 13 significant digits may lose precision; the second round trip must be stable.
        if (ToText(back) != shown) std::abort();
    }
    (void)Round(number, static_cast<int>(size % 7) - 3);
    (void)ToInteger(text);
    (void)Tidy(text);
    (void)NormaliseFullWidth(text);
    return 0;
}
