#include "io/profile.h"

#include <algorithm>
#include <map>

namespace {

// The white space that Windows trims from every line, including the DOS end-of-file byte.
constexpr std::string_view kBlanks = " \t\n\v\f\r\x1A";

std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Plain ASCII text needs no decoding. NUL is left out: no text file holds it.
bool IsPlainAscii(std::string_view bytes) {
    return std::ranges::all_of(bytes, [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
}

// The value of an item line as Windows reads it: trimmed, and one pair of matching outer quotes removed.
std::string_view ValueOf(std::string_view text) {
    text = Trim(text);
    text = Trim(text.substr(text.find('=') + 1));
    if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// The value as it has to stand in the file to read back as exactly this text. A line break cannot be
// stored in a line, nor NUL in a text file: each becomes a space.
std::string Stored(std::string value) {
    std::ranges::replace_if(
        value, [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    const bool changesOnReading =
        !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    return changesOnReading ? '"' + value + '"' : value;
}

} // namespace

Profile::Profile(std::string bytes) : m_bytes(std::move(bytes)) {
    const std::string_view all = m_bytes;
    if (all.starts_with("\xFF\xFE")) {
        m_utf16 = true;
        m_textStart = 2;
    } else if (all.starts_with("\xEF\xBB\xBF")) {
        // Windows would read the mark as part of the first line; an editor's mark costs no section here.
        m_textStart = 3;
    }
    // CR and LF never occur inside a GB18030 character, so lines can be cut before decoding; that also
    // keeps a damaged byte from spoiling more than its own line.
    const std::size_t unit = m_utf16 ? 2 : 1;
    const auto is = [&](std::size_t k, char c) {
        return k + unit <= all.size() && all[k] == c && (!m_utf16 || all[k + 1] == '\0');
    };
    std::size_t begin = m_textStart;
    for (std::size_t k = m_textStart; k + unit <= all.size();) {
        if (!m_utf16) {
            k = all.find_first_of("\r\n", k);
            if (k == std::string_view::npos) break;
        }
        if (is(k, '\r') || is(k, '\n')) {
            const std::size_t end = is(k, '\r') && is(k + unit, '\n') ? 2 * unit : unit;
            addLine(begin, k - begin, end);
            k += end;
            begin = k;
        } else {
            k += unit;
        }
    }
    if (begin < all.size()) addLine(begin, all.size() - begin, 0);
}

void Profile::classify(std::string_view text, Line& line) {
    text = Trim(text);
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
        text.remove_prefix(1);
        line.kind = Kind::Section;
        line.name = Trim(text.substr(0, text.find(']')), " \t");
        return;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    line.kind = Kind::Item;
    line.name = Trim(text.substr(0, equals));
}

void Profile::addLine(std::size_t begin, std::size_t length, std::size_t endLength) {
    Line line{begin, length, endLength, Kind::Other, {}};
    const std::string_view raw(m_bytes.data() + begin, length);
    if (!m_utf16 && IsPlainAscii(raw)) {
        classify(raw, line);
    } else {
        const DecodedText text = decode(line);
        m_damaged = m_damaged || !text.valid;
        classify(text.utf8, line);
    }
    if (line.kind == Kind::Section) m_sections.push_back(m_lines.size());
    m_lines.push_back(std::move(line));
}

DecodedText Profile::decode(const Line& line) const {
    const std::string_view raw(m_bytes.data() + line.begin, line.length);
    DecodedText text = m_utf16 ? Utf16LeToUtf8(raw) : Cp936ToUtf8(raw);
    if (text.utf8.find('\0') != std::string::npos) {
        text.valid = false;
        std::string cleaned;
        for (char c : text.utf8)
            c == '\0' ? cleaned += "\xEF\xBF\xBD" : cleaned += c;
        text.utf8 = std::move(cleaned);
    }
    return text;
}

std::string Profile::encode(std::string_view utf8) const {
    if (m_utf16) return Utf8ToUtf16Le(utf8);
    return IsPlainAscii(utf8) ? std::string(utf8) : Utf8ToCp936(utf8);
}

std::size_t Profile::findSection(std::string_view name) const {
    for (std::size_t header : m_sections)
        if (SameName(m_lines[header].name, name)) return header;
    return std::string::npos;
}

std::size_t Profile::sectionEnd(std::size_t header) const {
    const auto next = std::ranges::upper_bound(m_sections, header);
    return next == m_sections.end() ? m_lines.size() : *next;
}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const {
    const std::size_t header = findSection(section);
    if (header == std::string::npos) return std::nullopt;
    for (std::size_t i = header + 1; i < sectionEnd(header); ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Item || !SameName(line.name, key)) continue;
        const DecodedText text = decode(line);
        // Half a number is worse than none: a damaged value reads as the empty text.
        return text.valid ? std::string(ValueOf(text.utf8)) : std::string();
    }
    return std::nullopt;
}

void Profile::write(std::string_view section, const std::vector<ProfileItem>& items) {
    const std::size_t header = findSection(section);
    const bool exists = header != std::string::npos;
    const std::size_t first = exists ? header + 1 : 0;
    const std::size_t end = exists ? sectionEnd(header) : 0;
    std::size_t lastItem = header;
    for (std::size_t i = first; i < end; ++i)
        if (m_lines[i].kind == Kind::Item) lastItem = i;

    std::map<std::size_t, std::string> replaced; // line index → new text of the line
    std::vector<std::string> added;
    for (const auto& [key, value] : items) {
        std::size_t found = std::string::npos;
        for (std::size_t i = first; i < end && found == std::string::npos; ++i)
            if (m_lines[i].kind == Kind::Item && SameName(m_lines[i].name, key)) found = i;
        if (found != std::string::npos)
            replaced[found] = encode(m_lines[found].name + "=" + Stored(value));
        else
            added.push_back(encode(key + "=" + Stored(value)));
    }

    const std::string lineEnd = encode("\r\n");
    const auto addNew = [&](std::string& out) {
        for (const std::string& line : added)
            out += line + lineEnd;
    };
    std::string out;
    out.reserve(m_bytes.size() + (added.size() + 1) * 64);
    out.append(m_bytes, 0, m_textStart);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        const auto own = replaced.find(i);
        if (own != replaced.end())
            out += own->second;
        else
            out.append(m_bytes, line.begin, line.length);
        out.append(m_bytes, line.begin + line.length, line.endLength);
        if (i == lastItem && !added.empty()) {
            if (line.endLength == 0) out += lineEnd;
            addNew(out);
        }
    }
    if (!exists) {
        if (!m_lines.empty() && m_lines.back().endLength == 0) out += lineEnd;
        out += encode("[" + std::string(section) + "]") + lineEnd;
        addNew(out);
    }
    *this = Profile(std::move(out));
}

ProfileFile ReadProfile(const std::filesystem::path& path) {
    FileBytes file = ReadWholeFile(path);
    return {Profile(std::move(file.bytes)), std::move(file.error)};
}

std::optional<FileError> WriteProfileSection(const std::filesystem::path& path, std::string_view section,
                                             const std::vector<ProfileItem>& items) {
    ProfileFile file = ReadProfile(path);
    if (file.error && file.error->code != std::errc::no_such_file_or_directory) return file.error;
    file.profile.write(section, items);
    return WriteFileAtomically(path, file.profile.bytes());
}
