#pragma once

#include <string>
#include <string_view>

// The encodings of the parameter file. Texts inside the program are UTF-8. Code page 936 is read and
// written as GB18030, its superset, so that no character typed into a field is lost on the way to disk.

struct DecodedText {
    std::string utf8;
    // False when some bytes were not text in the encoding; each such byte became U+FFFD.
    bool valid = true;
    // True when the system could not convert at all: then only ASCII survived, every other byte is U+FFFD.
    bool failed = false;
};

DecodedText Cp936ToUtf8(std::string_view bytes);
// Whether the system converts GB18030 itself. Where it does not (Wine has no code page 54936), code page
// 936 stands in: it lacks GB18030's four-byte characters and puts the euro sign elsewhere.
bool Gb18030Available();
// Whether the bytes have the shape of GB18030 text (one-, two- and four-byte characters), checked without
// converting them, so fast enough for a whole file. NUL is not text.
bool LooksLikeCp936(std::string_view bytes);
// Bytes that are not UTF-8 are written as U+FFFD.
std::string Utf8ToCp936(std::string_view utf8);

DecodedText Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view utf8);

#ifdef _WIN32
// The UTF-16 of the Windows API.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
#endif
