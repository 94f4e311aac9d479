#include "io/parameter_file.h"

#include "io/profile.h"

namespace {

// Skips leading characters with codes 1 to 32, as the profile functions' callers always did.
template <typename Char> std::basic_string_view<Char> SkipLeading(std::basic_string_view<Char> text) {
    while (!text.empty() && text.front() >= 1 && text.front() <= 32)
        text.remove_prefix(1);
    return text;
}

std::string KeyOf(std::size_t index) {
    return std::to_string(index + 1);
}

} // namespace

std::string ReadItem(const std::filesystem::path& path, std::string_view section, std::string_view key,
                     std::string_view defaultText) {
    using Native = std::filesystem::path::string_type;
    const auto file = SkipLeading(std::basic_string_view<Native::value_type>(path.native()));
    section = SkipLeading(section);
    key = SkipLeading(key);
    if (file.empty() || section.empty() || key.empty()) return {};
    return ReadProfile(Native(file)).profile.find(section, key).value_or(std::string(defaultText));
}

std::optional<FileError> WriteItem(const std::filesystem::path& path, std::string_view section,
                                   std::string_view key, std::string_view value) {
    return WriteProfileSection(path, section, {{std::string(key), std::string(value)}});
}

std::optional<FileError> SaveSection(const std::filesystem::path& path, const ParameterControls& controls,
                                     std::string_view section,
                                     const std::vector<std::string_view>& keyTable) {
    std::vector<ProfileItem> items;
    for (std::size_t k = 0; k < keyTable.size(); ++k) {
        const std::string_view control = keyTable[k];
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
        std::string value = std::move(values[k]).value_or(std::string());
        if (controls.hasList(control))
            controls.restoreSelection(control, ToInteger(value));
        else
            controls.write(control, std::move(value));
    }
    return {std::nullopt, file.profile.damaged()};
}
