#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pugi {
class xml_document;
}

// The package side of Word files held in memory: the zip archive, its content types and relationships, and
// the main document part found through them. The text engine (io/ooxml/document.h) edits the main part.
namespace ooxml {

// A package never expands beyond this, so a hostile or broken file cannot exhaust the memory.
inline constexpr std::size_t kMaxExpandedSize = 64 * 1024 * 1024;

// The engine's work grows with the number of XML nodes, not with the bytes: 10 million empty paragraphs
// fit in 60 MB. A part with more markup nodes ('<') than this is refused; our templates hold a few
// thousand.
inline constexpr std::size_t kMaxXmlNodes = 1'000'000;

enum class Problem {
    NotZip,                 // not a zip archive, or a damaged one
    TooLarge,               // expands beyond kMaxExpandedSize
    NotWordDocument,        // a zip, but no Word main document in it
    MalformedXml,           // a part the engine reads is not well-formed XML
    DuplicateEntry,         // two entries of the same name (ignoring ASCII case): a damaged package
    UnsafeEntryName,        // an entry name with "..", an absolute path or a backslash: a damaged package
    UnsupportedCompression, // an entry compressed in a way we cannot expand
    TooManyNodes,           // a part with more than kMaxXmlNodes markup nodes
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
// A zip archive of the parts, in the given order, deflated (pictures stored as they are), every entry dated
// 1980-01-01 as Word does, so the same parts always give the same bytes.
std::string WritePackage(const Package& parts);

// A Word package opened for filling. Every part the engine does not change keeps its bytes.
class WordPackage {
public:
    // Finds the main document through the package's relationships and checks its content type; reads the
    // relationships of the main document, which pictures are added to.
    static std::variant<WordPackage, Error> Open(std::string_view zip);

    WordPackage(WordPackage&&) noexcept;
    WordPackage& operator=(WordPackage&&) noexcept;
    ~WordPackage();

    const Part& mainPart() const;

    // Adds a PNG picture as a media part of the main document, with its content type and a relationship
    // from the main document; returns the relationship's id.
    std::string addPicture(std::string png);
    // The page headers (word/header*.xml) as XML trees, read when first asked for; one that is no XML is
    // left out, and stays as it is. The text engine fills them as it fills the main document.
    std::vector<pugi::xml_document*> headers();
    // A header the text engine changed is written back; the others keep their bytes.
    void headerChanged(const pugi::xml_document* header);
    // Dates the document's core properties (created and modified) to `when`, in UTC to the second; a
    // package without core properties gets them.
    void setDates(std::chrono::system_clock::time_point when);

    // The package as a Word document, its main part replaced by `main` when given: a template's main
    // content type becomes the document's.
    std::string saveAsDocument(std::optional<std::string_view> main) const;

private:
    struct Impl;
    explicit WordPackage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace ooxml
