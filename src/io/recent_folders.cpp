/*
 * Remembers, for each file extension, the folder a dialog last used, in the parameter file's
 * section, and builds the next dialog's start path from it. FileKind turns a dialog filter into
 * the key. StartPath reads that key, and RememberFolder writes it through WriteProfileSection,
 * which changes only this section.
 */
#include "io/recent_folders.h"

#include "io/profile.h"
#include "io/program_paths.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr std::string_view kSection = "最近文件夹";
}

std::string FileKind(std::string_view filter) {
    const std::size_t bar = filter.find('|');
    if (bar == std::string_view::npos) return {};
    std::string_view patterns = filter.substr(bar + 1);
    // Cut at the first '|' or ';'; with neither, npos keeps the rest. E.g. "CSV 文件|*.csv;*.txt|…"
    // gives "*.csv", then "csv". A filter of "*.*" gives "*" and no kind.
    patterns = patterns.substr(0, std::min(patterns.find('|'), patterns.find(';')));
    const std::size_t dot = patterns.rfind("*.");
    if (dot == std::string_view::npos) return {};
    std::string kind(patterns.substr(dot + 2));
    if (kind == "*") return {};
    std::ranges::transform(kind, kind.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kind;
}

std::string StartPath(const std::filesystem::path& parameterFile, std::string_view kind,
                      std::string_view initial) {
    // Other cases also fall back to initial unchanged: an unreadable file, a missing or empty
    // value, or a folder that is no longer a directory.
    if (kind.empty() || Utf8Path(initial).has_parent_path()) return std::string(initial);
    const ProfileFile file = ReadProfile(parameterFile);
    if (file.error) return std::string(initial);
    const std::optional<std::string> folder = file.profile.find(kSection, kind);
    std::error_code error;
    if (!folder || folder->empty() || !std::filesystem::is_directory(Utf8Path(*folder), error))
        return std::string(initial);
    return PathText(Utf8Path(*folder) / Utf8Path(initial));
}

void RememberFolder(const std::filesystem::path& parameterFile, std::string_view kind,
                    std::string_view chosen) {
    const std::filesystem::path folder = Utf8Path(chosen).parent_path();
    // A bare name has no folder to remember; a failed write is dropped on purpose.
    if (kind.empty() || folder.empty()) return;
    (void)WriteProfileSection(parameterFile, kSection, {{std::string(kind), PathText(folder)}});
}
