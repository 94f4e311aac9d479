#pragma once

#include "forms/form.h"

#include <cstdint>
#include <map>
#include <string>

// Loading and saving go through the section's key table; the file-level tests (a missing file, a missing
// item, texts that survive the profile format) belong with the parameter file itself. These helpers drive a
// form as saving and loading do: each key's value taken from, or written to, its field; a list's selection
// stored as an index and applied back without the effect of a choice.
using Items = std::map<std::string, std::string>;

// Keys absent from the items read as the empty text, like a missing item.
inline void Load(Form& form, const Items& items) {
    const auto& keys = form.keyTable();
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto found = items.find(std::to_string(k + 1));
        const std::string value = found == items.end() ? std::string() : found->second;
        if (form.hasList(keys[k]))
            form.restoreSelection(keys[k], ToInteger(value));
        else
            form.write(keys[k], value);
    }
}

inline Items Save(const Form& form) {
    Items items;
    const auto& keys = form.keyTable();
    for (std::size_t k = 0; k < keys.size(); ++k)
        items[std::to_string(k + 1)] =
            form.hasList(keys[k]) ? ToText(std::int32_t{form.selection(keys[k])}) : form.text(keys[k]);
    return items;
}
