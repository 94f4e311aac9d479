#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A small engine for Word templates (.dotx) and documents (.docx) held in memory: find and replace text in
// the main document story, the way Word's Find does, and save the package as a Word document. It knows
// nothing of calculators.
namespace ooxml {

// A package never expands beyond this, so a hostile or broken file cannot exhaust the memory.
inline constexpr std::size_t kMaxExpandedSize = 64 * 1024 * 1024;

enum class Problem {
    NotZip,          // not a zip archive, or a damaged one
    TooLarge,        // expands beyond kMaxExpandedSize
    NotWordDocument, // a zip, but no Word main document in it
    MalformedXml,    // a part the engine reads is not well-formed XML
};

struct Error {
    Problem problem;
    std::string part;       // the package part concerned, if any
    std::size_t offset = 0; // where the XML parser stopped, for MalformedXml
};

// One file of the package, by its name inside the zip, with its expanded bytes.
struct Part {
    std::string name;
    std::string bytes;
};
using Package = std::vector<Part>;

// The parts of a zip archive in their stored order.
std::variant<Package, Error> ReadPackage(std::string_view zip);
// A zip archive of the parts, in the given order, deflated, every entry dated 1980-01-01 as Word does, so
// the same parts always give the same bytes.
std::string WritePackage(const Package& parts);

class Document {
public:
    static std::variant<Document, Error> Open(std::string_view bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // One pass of Word's Find and Replace over the main document story: the first occurrence of `find`,
    // searched from the start, is replaced by `value`. The occurrence may run over several runs; the value
    // takes the formatting of the run where it starts. Latin letters match regardless of case, everything
    // else exactly. The value is plain text: a tab becomes a tab, a line break a break. Returns whether an
    // occurrence was found.
    bool replaceFirst(std::string_view find, std::string_view value);

    // The package as a Word document: a template's main content type becomes the document's; every part
    // that was not changed keeps its bytes.
    std::string saveAsDocument() const;

private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace ooxml
