#include "io/profile.h"

#include "io/file_lock.h"

#include <algorithm>
#include <chrono>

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
    if (m_utf16) {
        for (std::size_t begin = m_textStart; begin < all.size();) {
            const Line line = cut(begin);
            begin += line.length + line.endLength;
            m_damaged = m_damaged || !decode(all.substr(line.begin, line.length)).valid;
        }
        return;
    }
    // Line ends never occur inside a character, so the file is text exactly when each of its lines is.
    m_damaged = !LooksLikeCp936(all.substr(m_textStart));
}

std::optional<Profile::Line> Profile::nextHeader(std::size_t from) const {
    const std::string_view all = m_bytes;
    if (m_utf16) {
        while (from < all.size()) {
            Line line = cut(from);
            from += line.length + line.endLength;
            classify(line);
            if (line.kind == Kind::Section) return line;
        }
        return std::nullopt;
    }
    // A header is a line whose first non-blank character is '['; a '[' that is the second byte of a
    // double-byte character follows its first byte, which is no blank. So only the '[' need a look.
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t at = all.find('[', from); at != std::string_view::npos; at = all.find('[', at + 1)) {
        std::size_t begin = at;
        while (begin > from && IsBlank(all[begin - 1]) && !isLineEnd(all[begin - 1]))
            --begin;
        if (begin > m_textStart && !isLineEnd(all[begin - 1])) continue;
        Line line = cut(begin);
        classify(line);
        if (line.kind == Kind::Section) return line;
        at = begin + line.length;
    }
    return std::nullopt;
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

template <typename Visit> void Profile::forEachLine(std::size_t begin, std::size_t end, Visit visit) const {
    while (begin < end) {
        Line line = cut(begin);
        classify(line);
        begin += line.length + line.endLength;
        visit(line);
    }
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

std::optional<Profile::Section> Profile::findSection(std::string_view name) const {
    // Looked up afresh each time rather than kept: a file of a million tiny sections must not cost a
    // million entries in memory.
    for (auto header = nextHeader(m_textStart); header; header = nextHeader(header->begin + header->length)) {
        if (!SameName(header->name, name)) continue;
        const auto next = nextHeader(header->begin + header->length);
        return Section{std::move(header->name), header->begin, next ? next->begin : m_bytes.size()};
    }
    return std::nullopt;
}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const {
    return find(section, std::vector<std::string_view>{key}).front();
}

std::vector<std::optional<std::string>> Profile::find(std::string_view section,
                                                      const std::vector<std::string_view>& keys) const {
    std::vector<std::optional<std::string>> values(keys.size());
    const auto s = findSection(section);
    if (!s) return values;
    forEachLine(s->begin, s->end, [&](const Line& line) {
        if (line.kind != Kind::Item) return;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (values[k] || !SameName(line.name, keys[k])) continue;
            const DecodedText text = decode(std::string_view(m_bytes).substr(line.begin, line.length));
            // Half a number is worse than none: a damaged value reads as the empty text.
            values[k] = text.valid ? std::string(ValueOf(text.utf8)) : std::string();
        }
    });
    return values;
}

void Profile::write(std::string_view section, const std::vector<ProfileItem>& items) {
    const auto s = findSection(section);
    // One pass over the section finds the line of each key and the last item (or the header), after
    // which new items go; a second pass copies the file with those lines changed.
    std::vector<std::optional<Line>> found(items.size());
    std::optional<Line> last;
    if (s) {
        forEachLine(s->begin, s->end, [&](const Line& line) {
            if (!last) {
                last = line; // the header
                return;
            }
            if (line.kind != Kind::Item) return;
            last = line;
            for (std::size_t k = 0; k < items.size(); ++k)
                if (!found[k] && SameName(line.name, items[k].first)) found[k] = line;
        });
    }

    struct Edit {
        std::size_t begin; // the bytes [begin, begin + length) become text
        std::size_t length;
        std::string text;
        bool endLastLineFirst = false;
    };
    std::vector<Edit> edits;
    std::string added;
    const std::string lineEnd = encode("\r\n");
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& [key, value] = items[k];
        if (found[k])
            edits.push_back(
                {found[k]->begin, found[k]->length, encode(found[k]->name + "=" + Stored(value))});
        else
            added += encode(key + "=" + Stored(value)) + lineEnd;
    }
    if (!s)
        edits.push_back(
            {m_bytes.size(), 0, encode("[" + std::string(section) + "]") + lineEnd + added, true});
    else if (!added.empty())
        edits.push_back(
            {last->begin + last->length + last->endLength, 0, std::move(added), last->endLength == 0});
    std::ranges::stable_sort(edits, {}, &Edit::begin);

    // Before a line is added after the file's last line, that line gets its end. In UTF-16 a cut-off
    // unit is first completed so that what follows stays aligned; completed to a high surrogate, which
    // the line end then leaves alone, it stays as unreadable as it was instead of turning into text.
    const auto endLastLine = [&](std::string& out) {
        if (out.size() == m_textStart) return;
        if (m_utf16 && (out.size() - m_textStart) % 2 != 0) out += '\xD8';
        const std::size_t unit = m_utf16 ? 2 : 1;
        const char lastByte = out[out.size() - unit];
        if ((lastByte != '\r' && lastByte != '\n') || (m_utf16 && out.back() != '\0')) out += lineEnd;
    };
    std::string out;
    std::size_t grows = lineEnd.size() + 1;
    for (const Edit& edit : edits)
        grows += edit.text.size();
    out.reserve(m_bytes.size() + grows);
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        out.append(m_bytes, at, edit.begin - at);
        if (edit.endLastLineFirst) endLastLine(out);
        out += edit.text;
        at = edit.begin + edit.length;
    }
    out.append(m_bytes, at);
    *this = Profile(std::move(out));
}

namespace {

// Saves hold the lock for the time of one read and rename; waiting longer means something is wrong.
constexpr auto kLockPatience = std::chrono::seconds(3);

ProfileFile ReadUnlocked(const std::filesystem::path& path) {
    // Far beyond any parameter file, and still safe to hold in memory a few times over.
    constexpr std::uintmax_t kLargest = 256u << 20;
    FileBytes file = ReadWholeFile(path, kLargest);
    return {Profile(std::move(file.bytes)), std::move(file.error)};
}

std::optional<FileError> Busy(const std::filesystem::path& path, std::error_code code) {
    if (code != std::errc::resource_unavailable_try_again) return std::nullopt;
    return FileError{path, code, "参数文件正被其他程序使用"};
}

} // namespace

ProfileFile ReadProfile(const std::filesystem::path& path) {
    const std::filesystem::path target = ResolveLinks(path);
    const FileLock::Result locked =
        FileLock::Acquire(LockFileOf(target), FileLock::Mode::Shared, kLockPatience);
    // A file on a medium we cannot write to (no lock file possible) is still read; only a holder of
    // the lock stops the read.
    if (auto busy = Busy(path, locked.error)) return {Profile(), std::move(busy)};
    return ReadUnlocked(target);
}

std::optional<FileError> WriteProfileSection(const std::filesystem::path& path, std::string_view section,
                                             const std::vector<ProfileItem>& items) {
    const std::filesystem::path target = ResolveLinks(path);
    if (auto error = CreateFolderFor(target)) return error;
    const FileLock::Result locked =
        FileLock::Acquire(LockFileOf(target), FileLock::Mode::Exclusive, kLockPatience);
    if (auto busy = Busy(path, locked.error)) return busy;
    if (locked.error) return FileError{path, locked.error, "无法在文件夹中写入：" + locked.error.message()};
    ProfileFile file = ReadUnlocked(target);
    if (file.error && file.error->code != std::errc::no_such_file_or_directory) return file.error;
    file.profile.write(section, items);
    return WriteFileAtomically(target, file.profile.bytes());
}
