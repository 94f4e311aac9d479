#include "io/ooxml/document.h"

#include "calc/utf8.h"
#include "io/ooxml/xml.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ooxml {

using xml::EqualsIgnoringCase;
using xml::LocalName;
using xml::Walk;

namespace {

constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main"};
constexpr std::string_view kCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Word's Find matches Latin letters regardless of case: basic, Latin-1 and full-width forms.
char32_t FoldCase(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    return c;
}

std::u32string Folded(std::u32string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

// Characters standing for run content other than text: a match can only cover them if the search text
// holds the same character.
constexpr char32_t kTabMark = U'\t';
constexpr char32_t kBreakMark = U'\v';
constexpr char32_t kObjectMark = U'\uFFFC';

} // namespace

struct Document::Impl {
    // A piece of a paragraph's text: the text of one w:t element, or one character standing for a tab, a
    // break or another object in a run.
    struct Atom {
        pugi::xml_node node;
        std::size_t begin;
        std::size_t length;
        bool text;
    };
    struct Paragraph {
        pugi::xml_node node;
        std::vector<Atom> atoms;
        std::u32string text;   // the atoms' characters, one after another
        std::u32string folded; // the same with Latin letters in lower case
    };

    explicit Impl(WordPackage opened) : package(std::move(opened)) {}

    WordPackage package;
    pugi::xml_document main;
    bool mainChanged = false;

    // Qualified names of the WordprocessingML elements the engine reads, with the document's own prefix.
    std::string body, p, pPr, r, rPr, t, tab, br, cr, lastRenderedPageBreak, del, moveFrom, txbxContent;
    std::string fallback;

    std::vector<Paragraph> paragraphs;
    // The last search that found nothing; the same search finds nothing again until the text changes, so
    // the many passes of a report over a missing placeholder cost nothing.
    std::optional<std::u32string> lastMiss;

    std::optional<Error> load();
    void nameElements(std::string_view word, std::string_view compatibility);
    bool skipped(pugi::xml_node element) const {
        const std::string_view name = element.name();
        return name == del || name == moveFrom || name == txbxContent || name == fallback || name == pPr;
    }
    void index();
    Paragraph readParagraph(pugi::xml_node node) const;
    void replace(std::size_t paragraph, std::size_t at, std::size_t length, std::string_view value);
    void setText(pugi::xml_node element, std::u32string_view text) const;
    void removeFromRun(pugi::xml_node content) const;
};

std::optional<Error> Document::Impl::load() {
    const Part& part = package.mainPart();
    if (auto error = xml::Parse(main, part)) return error;
    const pugi::xml_node root = main.document_element();
    if (LocalName(root.name()) != "document") return Error{Problem::NotWordDocument, part.name};
    std::optional<std::string> word;
    std::string compatibility = "mc";
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name != "xmlns" && !name.starts_with("xmlns:")) continue;
        const std::string prefix(name == "xmlns" ? std::string_view() : name.substr(6));
        if (std::find(std::begin(kWordNamespaces), std::end(kWordNamespaces), attribute.value()) !=
            std::end(kWordNamespaces))
            word = prefix;
        if (attribute.value() == kCompatibilityNamespace) compatibility = prefix;
    }
    if (!word) return Error{Problem::NotWordDocument, part.name};
    nameElements(*word, compatibility);
    // The tree is written out as UTF-8 whatever the part was stored in.
    if (pugi::xml_node declaration = main.first_child(); declaration.type() == pugi::node_declaration)
        if (pugi::xml_attribute encoding = declaration.attribute("encoding");
            encoding && !EqualsIgnoringCase(encoding.value(), "UTF-8"))
            encoding.set_value("UTF-8");
    index();
    return std::nullopt;
}

void Document::Impl::nameElements(std::string_view word, std::string_view compatibility) {
    const std::string w = word.empty() ? std::string() : std::string(word) + ":";
    for (auto [name, local] : {std::pair{&body, "body"},
                               {&p, "p"},
                               {&pPr, "pPr"},
                               {&r, "r"},
                               {&rPr, "rPr"},
                               {&t, "t"},
                               {&tab, "tab"},
                               {&br, "br"},
                               {&cr, "cr"},
                               {&lastRenderedPageBreak, "lastRenderedPageBreak"},
                               {&del, "del"},
                               {&moveFrom, "moveFrom"},
                               {&txbxContent, "txbxContent"}})
        *name = w + local;
    fallback = (compatibility.empty() ? std::string() : std::string(compatibility) + ":") + "Fallback";
}

// The main story is the body's paragraphs, also inside tables and content controls; text boxes are stories
// of their own, deleted text is not text, and of alternative contents only the chosen one counts.
void Document::Impl::index() {
    paragraphs.clear();
    Walk(main.document_element().child(body.c_str()), [&](pugi::xml_node element) {
        if (skipped(element)) return false;
        if (element.name() != p) return true;
        paragraphs.push_back(readParagraph(element));
        return false;
    });
}

Document::Impl::Paragraph Document::Impl::readParagraph(pugi::xml_node node) const {
    Paragraph paragraph{node, {}, {}, {}};
    const auto mark = [&](pugi::xml_node content, char32_t character) {
        paragraph.atoms.push_back({content, paragraph.text.size(), 1, false});
        paragraph.text += character;
    };
    Walk(node, [&](pugi::xml_node element) {
        if (skipped(element) || element.name() == p) return false;
        if (element.name() != r) return true;
        for (pugi::xml_node content = element.first_child(); content; content = content.next_sibling()) {
            if (content.type() != pugi::node_element) continue;
            const std::string_view name = content.name();
            if (name == t) {
                std::string utf8;
                for (pugi::xml_node piece = content.first_child(); piece; piece = piece.next_sibling())
                    if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
                        utf8 += piece.value();
                const std::u32string codes = ToCodePoints(utf8);
                paragraph.atoms.push_back({content, paragraph.text.size(), codes.size(), true});
                paragraph.text += codes;
            } else if (name == tab) {
                mark(content, kTabMark);
            } else if (name == br || name == cr) {
                mark(content, kBreakMark);
            } else if (name != rPr && name != lastRenderedPageBreak) {
                mark(content, kObjectMark);
            }
        }
        return false;
    });
    paragraph.folded = Folded(paragraph.text);
    return paragraph;
}

void Document::Impl::setText(pugi::xml_node element, std::u32string_view text) const {
    while (pugi::xml_node child = element.first_child())
        element.remove_child(child);
    const std::string utf8 = ToUtf8(text);
    element.append_child(pugi::node_pcdata).set_value(utf8.c_str(), utf8.size());
    pugi::xml_attribute space = element.attribute("xml:space");
    if (!space) space = element.append_attribute("xml:space");
    space.set_value("preserve");
}

// Removes a text, tab or other piece of a run, and the run too when nothing but its properties is left.
void Document::Impl::removeFromRun(pugi::xml_node content) const {
    pugi::xml_node run = content.parent();
    run.remove_child(content);
    for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && child.name() != rPr) return;
    run.parent().remove_child(run);
}

void Document::Impl::replace(std::size_t index, std::size_t at, std::size_t length, std::string_view value) {
    Paragraph& paragraph = paragraphs[index];
    const std::size_t end = at + length;
    bool first = true;
    for (const Atom& atom : paragraph.atoms) {
        const std::size_t atomEnd = atom.begin + atom.length;
        if (atom.length == 0 || atomEnd <= at || atom.begin >= end) continue;
        const std::u32string_view text = std::u32string_view(paragraph.text).substr(atom.begin, atom.length);
        const std::size_t from = std::max(at, atom.begin) - atom.begin;
        const std::size_t to = std::min(end, atomEnd) - atom.begin;
        const std::u32string_view after = atom.text ? text.substr(to) : std::u32string_view();
        if (!first) {
            // Later runs lose only the characters of the match.
            if (atom.text && !after.empty())
                setText(atom.node, after);
            else
                removeFromRun(atom.node);
            continue;
        }
        first = false;
        // The value goes where the match starts, in that run, so it takes that run's formatting. Tabs and
        // line breaks of the value become run content of their own between pieces of text.
        pugi::xml_node run = atom.node.parent();
        pugi::xml_node piece = run.insert_child_before(t.c_str(), atom.node);
        std::u32string pending(atom.text ? text.substr(0, from) : std::u32string_view());
        std::vector<pugi::xml_node> pieces{piece};
        const std::u32string codes = ToCodePoints(value);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const char32_t c = codes[i];
            const bool lineBreak = c == U'\r' || c == U'\n' || c == U'\v';
            if (c == U'\t' || lineBreak) {
                if (c == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n') ++i;
                setText(piece, pending);
                pending.clear();
                piece = run.insert_child_after(c == U'\t' ? tab.c_str() : br.c_str(), piece);
                piece = run.insert_child_after(t.c_str(), piece);
                pieces.push_back(piece);
            } else if ((c >= 0x20 && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE) ||
                       (c > 0xFFFF && c <= 0x10FFFF)) {
                pending += c;
            } // other control characters cannot be stored in XML: they are left out
        }
        pending += after;
        setText(piece, pending);
        run.remove_child(atom.node);
        for (pugi::xml_node made : pieces)
            if (!*made.child_value()) removeFromRun(made);
    }
    paragraph = readParagraph(paragraph.node);
    mainChanged = true;
}

Document::Document(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::variant<Document, Error> Document::Open(std::string_view bytes) {
    auto package = WordPackage::Open(bytes);
    if (auto* error = std::get_if<Error>(&package)) return *error;
    auto impl = std::make_unique<Impl>(std::move(std::get<WordPackage>(package)));
    if (auto error = impl->load()) return *error;
    return Document(std::move(impl));
}

bool Document::replaceFirst(std::string_view find, std::string_view value) {
    const std::u32string needle = Folded(ToCodePoints(find));
    if (needle.empty() || m->lastMiss == needle) return false;
    for (std::size_t i = 0; i < m->paragraphs.size(); ++i) {
        const std::size_t at = m->paragraphs[i].folded.find(needle);
        if (at == std::u32string::npos) continue;
        m->replace(i, at, needle.size(), value);
        m->lastMiss.reset();
        return true;
    }
    m->lastMiss = needle;
    return false;
}

std::string Document::saveAsDocument() const {
    return m->package.saveAsDocument(m->mainChanged ? std::optional<std::string>(xml::Serialise(m->main))
                                                    : std::nullopt);
}

} // namespace ooxml
