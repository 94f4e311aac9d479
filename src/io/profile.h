#pragma once

#include "io/file_access.h"
#include "io/text_codec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A key and its value, UTF-8.
using ProfileItem = std::pair<std::string, std::string>;

// A profile (INI) file read as Windows' profile functions read it, so that files from the Windows program
// and from Notepad load as they always did; and written so that nothing but the given items changes.
// Texts are UTF-8 here; the file is code page 936 (as GB18030), or UTF-16 LE when it starts with that mark.
class Profile {
public:
    Profile() = default; // an empty or missing file
    explicit Profile(std::string bytes);

    // The value of the first such key in the first section of that name (names compare ignoring ASCII
    // case); nothing when the section or the key is missing. A value holding bytes that are not text
    // reads as the empty text.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // The same for several keys of one section, in one pass over it.
    std::vector<std::optional<std::string>> find(std::string_view section,
                                                 const std::vector<std::string_view>& keys) const;

    // Sets the items (distinct keys) of one section in one go: an existing item keeps its place and key
    // spelling, new items follow the section's last item, a missing section is added at the end. Every
    // other byte of the file stays as it was.
    void write(std::string_view section, const std::vector<ProfileItem>& items);

    const std::string& bytes() const { return m_bytes; }
    // Some bytes of the file are not text in its encoding.
    bool damaged() const { return m_damaged; }

private:
    enum class Kind { Other, Section, Item };
    struct Line {
        std::size_t begin = 0;
        std::size_t length = 0;    // without the line end
        std::size_t endLength = 0; // the line end as found: CR LF, CR or LF; none at the end of the file
        Kind kind = Kind::Other;
        std::string name; // of a section, or the key of an item
    };
    struct Section {
        std::string name;
        std::size_t begin = 0; // of the header line
        std::size_t end = 0;   // of the next header line, or of the file
    };

    // The header of the first section at or after offset `from` (a line's start).
    std::optional<Line> nextHeader(std::size_t from) const;
    // Calls `visit` with each line from offset begin (a line's start) to offset end, one at a time, so
    // that a file of millions of lines costs no more memory than one line.
    template <typename Visit> void forEachLine(std::size_t begin, std::size_t end, Visit visit) const;
    // The line that starts at offset begin, without kind and name.
    Line cut(std::size_t begin) const;
    void classify(Line& line) const;
    std::optional<Section> findSection(std::string_view name) const;
    DecodedText decode(std::string_view raw) const;
    std::string encode(std::string_view utf8) const;

    std::string m_bytes;
    std::size_t m_textStart = 0; // after the byte-order mark, if any
    bool m_utf16 = false;
    bool m_damaged = false;
};

struct ProfileFile {
    Profile profile;
    std::optional<FileError> error; // a missing file has code no_such_file_or_directory
};
ProfileFile ReadProfile(const std::filesystem::path& path);

// Reads the file under a shared lock, so that it is never read half-way through another instance's save.
// Writes the items of one section into the file: read (a missing file counts as empty), change, and
// replace atomically, all under an exclusive lock (pz.ini.lock beside the file), so that two instances
// saving at once both keep their sections. A file that exists but cannot be read is left alone, since
// rewriting it would lose its other sections. A link is followed: the file it points to is updated.
std::optional<FileError> WriteProfileSection(const std::filesystem::path& path, std::string_view section,
                                             const std::vector<ProfileItem>& items);
