#include "io/profile.h"

#include <algorithm>
#include <map>

namespace {

// The white space that Windows trims from every line, including the DOS end-of-file byte.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text, bool (*blank)(char) = IsBlank) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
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
    const auto addSection = [&](Line& line) {
        if (line.kind != Kind::Section) return;
        if (!m_sections.empty()) m_sections.back().end = line.begin;
        m_sections.push_back({std::move(line.name), line.begin, all.size()});
    };
    if (m_utf16) {
        for (std::size_t begin = m_textStart; begin < all.size();) {
            Line line = cut(begin);
            begin += line.length + line.endLength;
            m_damaged = m_damaged || !decode(all.substr(line.begin, line.length)).valid;
            classify(line);
            addSection(line);
        }
        return;
    }
    // Only the headers are found here, the lines of a section are read when it is needed: a header is a
    // line whose first non-blank character is '[', and a '[' that is the second byte of a double-byte
    // character follows its first byte, which is no blank. Line ends never occur inside a character,
    // so the file is text exactly when each of its lines is.
    m_damaged = !LooksLikeCp936(all.substr(m_textStart));
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t at = all.find('[', m_textStart); at != std::string_view::npos;
         at = all.find('[', at + 1)) {
        std::size_t begin = at;
        while (begin > m_textStart && IsBlank(all[begin - 1]) && !isLineEnd(all[begin - 1]))
            --begin;
        if (begin > m_textStart && !isLineEnd(all[begin - 1])) continue;
        Line line = cut(begin);
        classify(line);
        addSection(line);
        at = begin + line.length;
    }
}

Profile::Line Profile::cut(std::size_t begin) const {
    // CR and LF never occur inside a GB18030 character, so lines are cut before decoding; that also keeps
    // a damaged byte from spoiling more than its own line.
    const std::string_view all = m_bytes;
    const std::size_t unit = m_utf16 ? 2 : 1;
    const auto is = [&](std::size_t k, char c) {
        return k + unit <= all.size() && all[k] == c && (!m_utf16 || all[k + 1] == '\0');
    };
    std::size_t k = begin;
    while (k + unit <= all.size() && !is(k, '\r') && !is(k, '\n'))
        k += unit;
    if (k + unit > all.size()) return {begin, all.size() - begin, 0, Kind::Other, {}};
    return {begin, k - begin, is(k, '\r') && is(k + unit, '\n') ? 2 * unit : unit, Kind::Other, {}};
}

void Profile::classify(Line& line) const {
    const std::string_view raw(m_bytes.data() + line.begin, line.length);
    std::string decoded;
    std::string_view text = raw;
    if (m_utf16) {
        DecodedText utf8 = decode(raw);
        decoded = std::move(utf8.utf8);
        text = decoded;
    } else if (!IsPlainAscii(raw)) {
        // Converting whole lines would cost more than all the rest; only a header and a key need their
        // characters. Blanks, ';' and '=' never occur inside a double-byte character, ']' does.
        text = Trim(raw);
        if (!text.starts_with('[')) {
            const std::size_t equals = text.find('=');
            text =
                text.starts_with(';') || equals == std::string_view::npos ? "" : text.substr(0, equals + 1);
        }
        if (!IsPlainAscii(text)) {
            decoded = decode(text).utf8;
            text = decoded;
        }
    }
    text = Trim(text);
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
        text.remove_prefix(1);
        line.kind = Kind::Section;
        line.name = Trim(text.substr(0, text.find(']')), IsSpaceOrTab);
        return;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    line.kind = Kind::Item;
    line.name = Trim(text.substr(0, equals));
}

std::vector<Profile::Line> Profile::lines(std::size_t begin, std::size_t end) const {
    std::vector<Line> lines;
    while (begin < end) {
        lines.push_back(cut(begin));
        classify(lines.back());
        begin += lines.back().length + lines.back().endLength;
    }
    return lines;
}

DecodedText Profile::decode(std::string_view raw) const {
    DecodedText text = m_utf16 ? Utf16LeToUtf8(raw) : Cp936ToUtf8(raw);
    // Damage is what has not the shape of text. A well-formed code that the converter no longer maps
    // (a few private-use characters) reads as U+FFFD.
    if (!m_utf16 && !text.failed) text.valid = LooksLikeCp936(raw);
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

const Profile::Section* Profile::findSection(std::string_view name) const {
    const auto found =
        std::ranges::find_if(m_sections, [&](const Section& s) { return SameName(s.name, name); });
    return found == m_sections.end() ? nullptr : &*found;
}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const {
    return find(section, std::vector<std::string_view>{key}).front();
}

std::vector<std::optional<std::string>> Profile::find(std::string_view section,
                                                      const std::vector<std::string_view>& keys) const {
    std::vector<std::optional<std::string>> values(keys.size());
    const Section* s = findSection(section);
    if (!s) return values;
    std::vector<bool> done(keys.size());
    for (const Line& line : lines(s->begin, s->end)) {
        if (line.kind != Kind::Item) continue;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (done[k] || !SameName(line.name, keys[k])) continue;
            done[k] = true;
            const DecodedText text = decode(std::string_view(m_bytes).substr(line.begin, line.length));
            // Half a number is worse than none: a damaged value reads as the empty text.
            values[k] = text.valid ? std::string(ValueOf(text.utf8)) : std::string();
        }
    }
    return values;
}

void Profile::write(std::string_view section, const std::vector<ProfileItem>& items) {
    const Section* s = findSection(section);
    // The section's lines, its header first; new items go after the last item, or after the header.
    const std::vector<Line> body = s ? lines(s->begin, s->end) : std::vector<Line>();
    std::size_t lastItem = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        if (body[i].kind == Kind::Item) lastItem = i;

    std::map<std::size_t, std::string> replaced; // line index → new text of the line
    std::vector<std::string> added;
    for (const auto& [key, value] : items) {
        auto found = body.begin() + (s ? 1 : 0);
        while (found != body.end() && !(found->kind == Kind::Item && SameName(found->name, key)))
            ++found;
        if (found != body.end())
            replaced[static_cast<std::size_t>(found - body.begin())] =
                encode(found->name + "=" + Stored(value));
        else
            added.push_back(encode(key + "=" + Stored(value)));
    }

    const std::string lineEnd = encode("\r\n");
    // Before a line is added after the file's last line, that line gets its end. In UTF-16 a cut-off
    // unit is first completed so that what follows stays aligned; completed to a high surrogate, which
    // the line end then leaves alone, it stays as unreadable as it was instead of turning into text.
    const auto endLastLine = [&](std::string& out) {
        if (out.size() == m_textStart) return;
        if (m_utf16 && (out.size() - m_textStart) % 2 != 0) out += '\xD8';
        const std::size_t unit = m_utf16 ? 2 : 1;
        const char last = out[out.size() - unit];
        if ((last != '\r' && last != '\n') || (m_utf16 && out.back() != '\0')) out += lineEnd;
    };
    const auto addNew = [&](std::string& out) {
        for (const std::string& line : added)
            out += line + lineEnd;
    };
    std::string out;
    out.reserve(m_bytes.size() + (added.size() + 2) * 64);
    if (s) {
        out.append(m_bytes, 0, s->begin);
        for (std::size_t i = 0; i < body.size(); ++i) {
            const Line& line = body[i];
            const auto own = replaced.find(i);
            if (own != replaced.end())
                out += own->second;
            else
                out.append(m_bytes, line.begin, line.length);
            out.append(m_bytes, line.begin + line.length, line.endLength);
            if (i == lastItem && !added.empty()) {
                if (line.endLength == 0) endLastLine(out);
                addNew(out);
            }
        }
        out.append(m_bytes, s->end);
    } else {
        out = m_bytes;
        endLastLine(out);
        out += encode("[" + std::string(section) + "]") + lineEnd;
        addNew(out);
    }
    *this = Profile(std::move(out));
}

ProfileFile ReadProfile(const std::filesystem::path& path) {
    // Far beyond any parameter file, and still safe to hold in memory a few times over.
    constexpr std::uintmax_t kLargest = 256u << 20;
    FileBytes file = ReadWholeFile(path, kLargest);
    return {Profile(std::move(file.bytes)), std::move(file.error)};
}

std::optional<FileError> WriteProfileSection(const std::filesystem::path& path, std::string_view section,
                                             const std::vector<ProfileItem>& items) {
    ProfileFile file = ReadProfile(path);
    if (file.error && file.error->code != std::errc::no_such_file_or_directory) return file.error;
    file.profile.write(section, items);
    return WriteFileAtomically(path, file.profile.bytes());
}
