#pragma once

#include "io/ooxml/package.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The text engine for Word templates (.dotx) and documents (.docx): find and replace text in the main
// document story, the way Word's Find does, and put pictures and tables in the place of placeholder
// paragraphs, over a package (io/ooxml/package.h). It knows nothing of calculators.
namespace ooxml {

// An inline PNG picture at a given size.
struct Picture {
    std::string png;
    double widthCm = 0;
    double heightCm = 0;
    std::string description; // what the picture shows, for readers who cannot see it
};

// A value may lower or raise part of its text, for the symbols of formulas (Q周1, m³ are written so): the
// characters between kSubscript or kSuperscript and kBaseline become a run of their own in the value's
// formatting, lowered or raised. These control characters cannot stand in XML text, so no typed text
// holds them.
inline constexpr char kSubscript = '\x0E', kSuperscript = '\x0F', kBaseline = '\x10';
inline std::string Subscript(std::string_view text) {
    return kSubscript + std::string(text) + kBaseline;
}
inline std::string Superscript(std::string_view text) {
    return kSuperscript + std::string(text) + kBaseline;
}

// A table of plain texts: a header row, repeated at the top of every page the table runs over, and one row
// per record; no row splits, and a page break leaves at least three rows on either side (kWholeTable). Styles
// are the template's style ids; an empty one leaves the template's default.
inline constexpr std::size_t kWholeTable = 8; // a table of up to so many rows never breaks
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows; // as many cells as the header; missing cells stay empty
    std::vector<double> columnWidthsCm;         // empty: the columns share the width of the text equally
    std::string tableStyle;
    std::string headerStyle; // paragraph style of the header cells
    std::string cellStyle;   // paragraph style of the other cells
    std::string noteStyle;   // a paragraph of this style right after the table is its note, kept with it
};

class Document {
public:
    static std::variant<Document, Error> Open(std::string_view bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // One pass of Word's Find and Replace over the main document story: the first occurrence of `find`,
    // searched from the start, is replaced by `value`. The occurrence may run over several runs; the value
    // takes the formatting of the run where it starts. Latin letters match regardless of case, everything
    // else exactly. The value is plain text: a tab becomes a tab, a line break a break, and its subscripts
    // and superscripts (kSubscript) runs of their own. Returns whether an
    // occurrence was found.
    bool replaceFirst(std::string_view find, std::string_view value);

    // Whether `find` stands in the main document story or a page header, matched as replaceFirst matches it.
    bool contains(std::string_view find);

    // The first paragraph of the main story that holds `placeholder` (matched as replaceFirst matches it)
    // becomes the picture's paragraph, keeping its paragraph properties; also in a table cell. Returns
    // whether such a paragraph was found.
    bool insertPicture(std::string_view placeholder, const Picture& picture);
    // The same paragraph gives its place to the table.
    bool insertTable(std::string_view placeholder, const Table& table);

    // replaceFirst's value put in for every `find` in the page headers, where our templates repeat a few
    // of the title block's placeholders; found as replaceFirst finds it, also over several runs. Returns
    // whether one was found.
    bool replaceInHeaders(std::string_view find, std::string_view value);

    // The document's creation and modification dates in its core properties.
    void setDates(std::chrono::system_clock::time_point when);

    // The package as a Word document: a template's main content type becomes the document's; every part
    // that was not changed keeps its bytes.
    std::string saveAsDocument() const;

private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace ooxml
