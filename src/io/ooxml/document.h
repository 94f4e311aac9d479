#pragma once

#include "io/ooxml/package.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

// The text engine for Word templates (.dotx) and documents (.docx): find and replace text in the main
// document story, the way Word's Find does, over a package (io/ooxml/package.h). It knows nothing of
// calculators.
namespace ooxml {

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
