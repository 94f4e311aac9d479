/*
 * Saves and loads one parameter-file section, mapping the control at position k of the key table
 * to key k+1. Saving builds every item first and hands them to a single profile write. Loading
 * reads the file once, looks up all keys together, and then applies the values in key-table order,
 * so control reactions run in that order.
 */
#include "io/parameter_file.h"

#include "io/profile.h"

namespace {

// Positions are zero-based and keys one-based: index 0 gives "1".
std::string KeyOf(std::size_t index) {
    return std::to_string(index + 1);
}

} // namespace

std::optional<FileError> SaveSection(const std::filesystem::path& path, const ParameterControls& controls,
                                     std::string_view section,
                                     const std::vector<std::string_view>& keyTable) {
    std::vector<ProfileItem> items;
    for (std::size_t k = 0; k < keyTable.size(); ++k) {
        const std::string_view control = keyTable[k];
        // A list stores its selection index as decimal text, so no selection is stored as "-1".
        items.emplace_back(KeyOf(k), controls.hasList(control)
                                         ? ToText(std::int32_t{controls.selection(control)})
                                         : controls.text(control));
    }
    return WriteProfileSection(path, section, items);
}

LoadResult LoadSection(const std::filesystem::path& path, ParameterControls& controls,
                       std::string_view section, const std::vector<std::string_view>& keyTable) {
    ProfileFile file = ReadProfile(path);
    if (file.error) return {std::move(file.error), false};
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < keyTable.size(); ++k)
        keys.push_back(KeyOf(k));
    std::vector<std::optional<std::string>> values =
        file.profile.find(section, std::vector<std::string_view>(keys.begin(), keys.end()));
    for (std::size_t k = 0; k < keyTable.size(); ++k) {
        const std::string_view control = keyTable[k];
        // An absent key becomes the empty text.
        std::string value = std::move(values[k]).value_or(std::string());
        if (controls.hasList(control))
            controls.restoreSelection(control, ToInteger(value));
        else
            controls.write(control, std::move(value));
    }
    // The file was read; damaged reports bytes that did not decode as text.
    return {std::nullopt, file.profile.damaged()};
}
