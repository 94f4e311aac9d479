#include "io/ooxml/document.h"

#include "calc/utf8.h"
#include "io/ooxml/xml.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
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

// Folding keeps every character's UTF-8 length, so offsets into the folded text are offsets into the text.
std::string Folded(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const unsigned char byte = static_cast<unsigned char>(text[i]); byte < 0x80) {
            folded += static_cast<char>(FoldCase(byte)); // the common case, without decoding
            ++i;
        } else {
            AppendUtf8(folded, FoldCase(NextCodePoint(text, i)));
        }
    }
    return folded;
}

// The text of a w:t element, as UTF-8 the engine can rely on.
std::string TextOf(pugi::xml_node element) {
    std::string utf8;
    for (pugi::xml_node piece = element.first_child(); piece; piece = piece.next_sibling())
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) utf8 += piece.value();
    return ValidUtf8(utf8);
}

// Characters standing for run content other than text: a match can only cover them if the search text
// holds the same character.
constexpr std::string_view kTabMark = "\t";
constexpr std::string_view kBreakMark = "\v";
constexpr std::string_view kObjectMark = "\xEF\xBF\xBC"; // U+FFFC
// Stands for text the engine put in: a byte that no UTF-8 search text holds, so no search can find a
// placeholder in an inserted value or across its edges.
constexpr std::string_view kInsertedMark = "\xFF";

} // namespace

struct Document::Impl {
    // A piece of a paragraph's text: the text of one w:t element, or one character standing for a tab, a
    // break or another object in a run. Offsets and lengths are in bytes of UTF-8.
    struct Atom {
        pugi::xml_node node;
        std::size_t begin;
        std::size_t length;
        bool text;
    };
    struct Paragraph {
        pugi::xml_node node;
        std::vector<Atom> atoms;
        // The atoms' characters one after another, with Latin letters in lower case. Only this is kept:
        // a run's own text is read from its element when it changes, so a large value is held once.
        std::string folded;
    };

    explicit Impl(WordPackage opened) : package(std::move(opened)) {}

    WordPackage package;
    pugi::xml_document main;
    bool mainChanged = false;

    // Qualified names of the WordprocessingML elements the engine reads, with the document's own prefix.
    std::string w; // the prefix itself, with its colon
    std::string body, p, pPr, r, rPr, t, tab, br, cr, lastRenderedPageBreak, del, moveFrom, txbxContent;
    std::string fallback;

    // A story's paragraphs, searched in order.
    struct Story {
        std::vector<Paragraph> paragraphs;
        // The last search that found nothing; the same search finds nothing again until the text changes,
        // so the many passes of a report over a missing placeholder cost nothing.
        std::optional<std::string> lastMiss;
    };
    Story story; // the main document's
    // The page headers, read when first filled or searched: our templates repeat a few of the title
    // block's placeholders there, and an edited template splits them over runs as the body's.
    std::vector<std::pair<pugi::xml_document*, Story>> headers;
    bool headersRead = false;
    // The run content the engine wrote (text, tabs and breaks of values and table cells).
    std::set<pugi::xml_node> inserted;
    unsigned nextDrawingId = 0; // 0 until the drawings of the template were counted

    std::optional<Error> load();
    void nameElements(std::string_view word, std::string_view compatibility);
    bool skipped(pugi::xml_node element) const {
        const std::string_view name = element.name();
        return name == del || name == moveFrom || name == txbxContent || name == fallback || name == pPr;
    }
    void index(pugi::xml_node root, Story& into) const;
    std::vector<std::pair<pugi::xml_document*, Story>>& readHeaders();
    Paragraph readParagraph(pugi::xml_node node) const;
    struct Match {
        std::size_t paragraph;
        std::size_t at;
        std::size_t length;
    };
    std::optional<Match> locate(Story& in, std::string_view find) const;
    void replace(Story& in, const Match& match, std::string_view value);
    void writeText(pugi::xml_node piece, std::string_view lead, std::string_view value,
                   std::string_view tail);
    void restructured();
    void clearParagraph(pugi::xml_node paragraph);
    unsigned drawingId();
    void appendDrawing(pugi::xml_node run, const std::string& relationship, const Picture& picture);
    long textWidth(pugi::xml_node paragraph) const;
    void appendCell(pugi::xml_node row, long width, std::string_view style, std::string_view value,
                    bool keep);
    void setText(pugi::xml_node element, std::string_view text) const;
    void setScript(pugi::xml_node run, char script) const;
    void removeFromRun(pugi::xml_node content);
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
    index(main.document_element().child(body.c_str()), story);
    return std::nullopt;
}

void Document::Impl::nameElements(std::string_view word, std::string_view compatibility) {
    w = word.empty() ? std::string() : std::string(word) + ":";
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
void Document::Impl::index(pugi::xml_node root, Story& into) const {
    into.paragraphs.clear();
    Walk(root, [&](pugi::xml_node element) {
        if (skipped(element)) return false;
        if (element.name() != p) return true;
        into.paragraphs.push_back(readParagraph(element));
        return false;
    });
}

// A header is read with the main document's names for the elements: one that binds the Word namespace to
// another prefix (no program we know writes one) is left as it is.
std::vector<std::pair<pugi::xml_document*, Document::Impl::Story>>& Document::Impl::readHeaders() {
    if (headersRead) return headers;
    headersRead = true;
    for (pugi::xml_document* header : package.headers()) {
        const pugi::xml_node root = header->document_element();
        const std::string_view declared =
            root.attribute(w.empty() ? "xmlns" : ("xmlns:" + w.substr(0, w.size() - 1)).c_str()).value();
        if (std::find(std::begin(kWordNamespaces), std::end(kWordNamespaces), declared) ==
            std::end(kWordNamespaces))
            continue;
        headers.emplace_back(header, Story{});
        index(root, headers.back().second);
    }
    return headers;
}

Document::Impl::Paragraph Document::Impl::readParagraph(pugi::xml_node node) const {
    Paragraph paragraph{node, {}, {}};
    const auto mark = [&](pugi::xml_node content, std::string_view character) {
        paragraph.atoms.push_back({content, paragraph.folded.size(), character.size(), false});
        paragraph.folded += character;
    };
    Walk(node, [&](pugi::xml_node element) {
        if (skipped(element) || element.name() == p) return false;
        if (element.name() != r) return true;
        for (pugi::xml_node content = element.first_child(); content; content = content.next_sibling()) {
            if (content.type() != pugi::node_element) continue;
            const std::string_view name = content.name();
            if (inserted.contains(content)) {
                mark(content, kInsertedMark);
            } else if (name == t) {
                const std::string folded = Folded(TextOf(content));
                paragraph.atoms.push_back({content, paragraph.folded.size(), folded.size(), true});
                paragraph.folded += folded;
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
    return paragraph;
}

void Document::Impl::setText(pugi::xml_node element, std::string_view text) const {
    while (pugi::xml_node child = element.first_child())
        element.remove_child(child);
    element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    pugi::xml_attribute space = element.attribute("xml:space");
    if (!space) space = element.append_attribute("xml:space");
    space.set_value("preserve");
}

// Removes a text, tab or other piece of a run, and the run too when nothing but its properties is left.
void Document::Impl::removeFromRun(pugi::xml_node content) {
    inserted.erase(content);
    pugi::xml_node run = content.parent();
    run.remove_child(content);
    for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && child.name() != rPr) return;
    run.parent().remove_child(run);
}

void Document::Impl::replace(Story& in, const Match& match, std::string_view value) {
    Paragraph& paragraph = in.paragraphs[match.paragraph];
    const std::size_t at = match.at;
    const std::size_t end = at + match.length;
    bool first = true;
    for (const Atom& atom : paragraph.atoms) {
        const std::size_t atomEnd = atom.begin + atom.length;
        if (atom.length == 0 || atomEnd <= at || atom.begin >= end) continue;
        const std::string text = atom.text ? TextOf(atom.node) : std::string();
        const std::size_t from = std::max(at, atom.begin) - atom.begin;
        const std::size_t to = std::min(end, atomEnd) - atom.begin;
        const std::string_view after = atom.text ? std::string_view(text).substr(to) : std::string_view();
        if (!first) {
            // Later runs lose only the characters of the match.
            if (atom.text && !after.empty())
                setText(atom.node, after);
            else
                removeFromRun(atom.node);
            continue;
        }
        first = false;
        // The value goes where the match starts, in that run, so it takes that run's formatting.
        pugi::xml_node piece = atom.node.parent().insert_child_before(t.c_str(), atom.node);
        atom.node.parent().remove_child(atom.node);
        writeText(piece, std::string_view(text).substr(0, atom.text ? from : 0), value, after);
    }
    // The old index goes before the new one is read: a paragraph may hold megabytes.
    const pugi::xml_node node = paragraph.node;
    paragraph = {};
    paragraph = readParagraph(node);
    in.lastMiss.reset();
}

// Fills `piece`, an empty text element of a run, with lead + value + tail, the value in pieces of its own
// marked as inserted. Tabs and line breaks of the value become run content of their own between pieces of
// text, its subscripts and superscripts runs of their own after the run; pieces and runs left empty go.
void Document::Impl::writeText(pugi::xml_node piece, std::string_view lead, std::string_view value,
                               std::string_view tail) {
    const pugi::xml_node original = piece.parent();
    pugi::xml_node run = original;
    char script = kBaseline;
    std::vector<pugi::xml_node> pieces{piece};
    setText(piece, lead);
    const auto append = [&](const std::string& name) {
        piece = run.insert_child_after(name.c_str(), piece);
        inserted.insert(piece);
    };
    // The rest of the run goes on in a new run of the original formatting, lowered or raised as asked.
    const auto restyle = [&](char to) {
        pugi::xml_node next = run.parent().insert_child_after(r.c_str(), run);
        if (const pugi::xml_node properties = original.child(rPr.c_str())) next.append_copy(properties);
        if (to != kBaseline) setScript(next, to);
        while (const pugi::xml_node after = piece.next_sibling())
            next.append_move(after);
        run = next;
        piece = run.append_child(t.c_str());
        inserted.insert(piece);
        script = to;
    };
    append(t);
    pieces.push_back(piece);
    std::string pending;
    for (std::size_t i = 0; i < value.size();) {
        const char32_t c = NextCodePoint(value, i);
        const bool lineBreak = c == U'\r' || c == U'\n' || c == U'\v';
        if (c == U'\t' || lineBreak) {
            if (c == U'\r' && i < value.size() && value[i] == '\n') ++i;
            setText(piece, pending);
            pending.clear();
            append(c == U'\t' ? tab : br);
            append(t);
            pieces.push_back(piece);
        } else if (c == char32_t(kSubscript) || c == char32_t(kSuperscript) || c == char32_t(kBaseline)) {
            if (static_cast<char>(c) == script) continue;
            setText(piece, pending);
            pending.clear();
            restyle(static_cast<char>(c));
            pieces.push_back(piece);
        } else if ((c >= 0x20 && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE) || (c > 0xFFFF && c <= 0x10FFFF)) {
            AppendUtf8(pending, c);
        } // other control characters cannot be stored in XML: they are left out
    }
    setText(piece, pending);
    if (script != kBaseline) {
        restyle(kBaseline);
        pieces.push_back(piece);
        inserted.erase(piece);
        setText(piece, tail);
    } else {
        pieces.push_back(run.insert_child_after(t.c_str(), piece));
        setText(pieces.back(), tail);
    }
    for (pugi::xml_node made : pieces)
        if (!*made.child_value()) removeFromRun(made);
}

// Lowers or raises a run: its vertAlign, in the place the schema's order of run properties gives it.
void Document::Impl::setScript(pugi::xml_node run, char script) const {
    pugi::xml_node properties = run.child(rPr.c_str());
    if (!properties) properties = run.prepend_child(rPr.c_str());
    const std::string vertAlign = w + "vertAlign";
    properties.remove_child(vertAlign.c_str());
    pugi::xml_node before = properties.first_child();
    constexpr std::string_view kLater[] = {"rtl",        "cs",    "em",       "lang", "eastAsianLayout",
                                           "specVanish", "oMath", "rPrChange"};
    while (before &&
           std::find(std::begin(kLater), std::end(kLater), LocalName(before.name())) == std::end(kLater))
        before = before.next_sibling();
    pugi::xml_node made = before ? properties.insert_child_before(vertAlign.c_str(), before)
                                 : properties.append_child(vertAlign.c_str());
    made.append_attribute((w + "val").c_str()).set_value(script == kSubscript ? "subscript" : "superscript");
}

std::optional<Document::Impl::Match> Document::Impl::locate(Story& in, std::string_view find) const {
    const std::string needle = Folded(ValidUtf8(find));
    if (needle.empty() || in.lastMiss == needle) return std::nullopt;
    for (std::size_t i = 0; i < in.paragraphs.size(); ++i) {
        // A match of valid UTF-8 in valid UTF-8 starts and ends on character boundaries.
        const std::size_t at = in.paragraphs[i].folded.find(needle);
        if (at != std::string::npos) return Match{i, at, needle.size()};
    }
    in.lastMiss = needle;
    return std::nullopt;
}

// After paragraphs came or went: the index is read again, and an earlier miss may now be found.
void Document::Impl::restructured() {
    index(main.document_element().child(body.c_str()), story);
    story.lastMiss.reset();
    mainChanged = true;
}

// Everything but the paragraph's properties goes.
void Document::Impl::clearParagraph(pugi::xml_node paragraph) {
    for (pugi::xml_node child = paragraph.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (child.name() != pPr) {
            // Nodes that go must leave the set: their memory may hold a template's node later.
            Walk(child, [&](pugi::xml_node element) {
                inserted.erase(element);
                return true;
            });
            paragraph.remove_child(child);
        }
        child = next;
    }
}

// Drawing objects of a document need ids of their own.
unsigned Document::Impl::drawingId() {
    if (nextDrawingId == 0) {
        nextDrawingId = 1;
        Walk(main, [&](pugi::xml_node element) {
            if (LocalName(element.name()) == "docPr")
                nextDrawingId = std::max(nextDrawingId, element.attribute("id").as_uint() + 1);
            return true;
        });
    }
    return nextDrawingId++;
}

void Document::Impl::appendDrawing(pugi::xml_node run, const std::string& relationship,
                                   const Picture& picture) {
    const pugi::xml_node root = main.document_element();
    const std::string wp = xml::BindNamespace(
        root, "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp");
    const std::string a =
        xml::BindNamespace(root, "http://schemas.openxmlformats.org/drawingml/2006/main", "a");
    const std::string pic =
        xml::BindNamespace(root, "http://schemas.openxmlformats.org/drawingml/2006/picture", "pic");
    const std::string rel =
        xml::BindNamespace(root, "http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r");
    // Sizes in EMU, 360000 to the centimetre.
    const std::string cx = std::to_string(std::lround(std::max(picture.widthCm, 0.0) * 360000));
    const std::string cy = std::to_string(std::lround(std::max(picture.heightCm, 0.0) * 360000));
    const unsigned id = drawingId();
    const std::string name = "图片 " + std::to_string(id);
    const auto element = [](pugi::xml_node parent, const std::string& qualified,
                            std::initializer_list<std::pair<const char*, std::string>> attributes) {
        pugi::xml_node made = parent.append_child(qualified.c_str());
        for (const auto& [attribute, value] : attributes)
            made.append_attribute(attribute).set_value(value.c_str());
        return made;
    };
    pugi::xml_node inline_ = element(run.append_child((w + "drawing").c_str()), wp + "inline",
                                     {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    element(inline_, wp + "extent", {{"cx", cx}, {"cy", cy}});
    element(inline_, wp + "effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    element(inline_, wp + "docPr",
            {{"id", std::to_string(id)}, {"name", name}, {"descr", picture.description}});
    element(element(inline_, wp + "cNvGraphicFramePr", {}), a + "graphicFrameLocks",
            {{"noChangeAspect", "1"}});
    pugi::xml_node frame = element(element(inline_, a + "graphic", {}), a + "graphicData",
                                   {{"uri", "http://schemas.openxmlformats.org/drawingml/2006/picture"}});
    pugi::xml_node shape = element(frame, pic + "pic", {});
    pugi::xml_node properties = element(shape, pic + "nvPicPr", {});
    element(properties, pic + "cNvPr", {{"id", "0"}, {"name", name}, {"descr", picture.description}});
    element(properties, pic + "cNvPicPr", {});
    pugi::xml_node fill = element(shape, pic + "blipFill", {});
    element(fill, a + "blip", {{(rel + "embed").c_str(), relationship}});
    element(element(fill, a + "stretch", {}), a + "fillRect", {});
    pugi::xml_node geometry = element(shape, pic + "spPr", {});
    pugi::xml_node transform = element(geometry, a + "xfrm", {});
    element(transform, a + "off", {{"x", "0"}, {"y", "0"}});
    element(transform, a + "ext", {{"cx", cx}, {"cy", cy}});
    element(element(geometry, a + "prstGeom", {{"prst", "rect"}}), a + "avLst", {});
}

// The width in twips a table at this paragraph can take: its cell's, or the page's between the margins.
long Document::Impl::textWidth(pugi::xml_node paragraph) const {
    constexpr long kCellMargins = 2 * 108; // Word's default left and right cell margins
    const pugi::xml_node parent = paragraph.parent();
    if (parent.name() == w + "tc") {
        const pugi::xml_node width = parent.child((w + "tcPr").c_str()).child((w + "tcW").c_str());
        const std::string_view type = width.attribute((w + "type").c_str()).value();
        if ((type == "dxa" || type.empty()) && width.attribute((w + "w").c_str()).as_llong() > kCellMargins)
            return static_cast<long>(width.attribute((w + "w").c_str()).as_llong()) - kCellMargins;
    }
    const pugi::xml_node section = main.document_element().child(body.c_str()).child((w + "sectPr").c_str());
    const long page = section.child((w + "pgSz").c_str()).attribute((w + "w").c_str()).as_int();
    const pugi::xml_node margins = section.child((w + "pgMar").c_str());
    const long text = page - margins.attribute((w + "left").c_str()).as_int() -
                      margins.attribute((w + "right").c_str()).as_int();
    return text > 0 ? text : 8306; // an A4 page with Word's default margins
}

void Document::Impl::appendCell(pugi::xml_node row, long width, std::string_view style,
                                std::string_view value, bool keep) {
    pugi::xml_node cell = row.append_child((w + "tc").c_str());
    pugi::xml_node cellWidth = cell.append_child((w + "tcPr").c_str()).append_child((w + "tcW").c_str());
    cellWidth.append_attribute((w + "w").c_str()).set_value(width);
    cellWidth.append_attribute((w + "type").c_str()).set_value("dxa");
    pugi::xml_node paragraph = cell.append_child(p.c_str());
    if (!style.empty() || keep) {
        pugi::xml_node properties = paragraph.append_child(pPr.c_str());
        if (!style.empty())
            properties.append_child((w + "pStyle").c_str())
                .append_attribute((w + "val").c_str())
                .set_value(std::string(style).c_str());
        if (keep) properties.append_child((w + "keepNext").c_str());
    }
    writeText(paragraph.append_child(r.c_str()).append_child(t.c_str()), {}, value, {});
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
    const auto match = m->locate(m->story, find);
    if (!match) return false;
    m->replace(m->story, *match, value);
    m->mainChanged = true;
    return true;
}

bool Document::contains(std::string_view find) {
    if (m->locate(m->story, find)) return true;
    for (auto& [header, story] : m->readHeaders())
        if (m->locate(story, find)) return true;
    return false;
}

bool Document::insertPicture(std::string_view placeholder, const Picture& picture) {
    const auto match = m->locate(m->story, placeholder);
    if (!match) return false;
    pugi::xml_node paragraph = m->story.paragraphs[match->paragraph].node;
    const std::string relationship = m->package.addPicture(picture.png);
    m->clearParagraph(paragraph);
    m->appendDrawing(paragraph.append_child(m->r.c_str()), relationship, picture);
    m->restructured();
    return true;
}

bool Document::insertTable(std::string_view placeholder, const Table& table) {
    const auto match = m->locate(m->story, placeholder);
    if (!match) return false;
    const std::string& w = m->w;
    pugi::xml_node paragraph = m->story.paragraphs[match->paragraph].node;
    const std::size_t columns = std::max<std::size_t>(table.header.size(), 1);
    std::vector<long> widths;
    for (std::size_t i = 0; i < columns; ++i)
        widths.push_back(i < table.columnWidthsCm.size()
                             ? std::lround(table.columnWidthsCm[i] * 1440 / 2.54)
                             : m->textWidth(paragraph) / static_cast<long>(columns));
    long total = 0;
    for (long width : widths)
        total += width;

    pugi::xml_node made = paragraph.parent().insert_child_before((w + "tbl").c_str(), paragraph);
    pugi::xml_node properties = made.append_child((w + "tblPr").c_str());
    if (!table.tableStyle.empty())
        properties.append_child((w + "tblStyle").c_str())
            .append_attribute((w + "val").c_str())
            .set_value(table.tableStyle.c_str());
    pugi::xml_node tableWidth = properties.append_child((w + "tblW").c_str());
    tableWidth.append_attribute((w + "w").c_str()).set_value(total);
    tableWidth.append_attribute((w + "type").c_str()).set_value("dxa");
    pugi::xml_node look = properties.append_child((w + "tblLook").c_str());
    for (auto [name, value] : {std::pair{"val", "04A0"},
                               {"firstRow", "1"},
                               {"lastRow", "0"},
                               {"firstColumn", "1"},
                               {"lastColumn", "0"},
                               {"noHBand", "0"},
                               {"noVBand", "1"}})
        look.append_attribute((w + name).c_str()).set_value(value);
    pugi::xml_node grid = made.append_child((w + "tblGrid").c_str());
    for (long width : widths)
        grid.append_child((w + "gridCol").c_str()).append_attribute((w + "w").c_str()).set_value(width);

    // A page break leaves at least three rows on each side of it, so no row stands alone: a short table
    // moves as one block, a long one breaks only between its first and its last three rows; the last row
    // keeps with the table's note.
    const pugi::xml_node after = paragraph.next_sibling(m->p.c_str());
    const bool noted = !table.noteStyle.empty() && std::string_view(after.child(m->pPr.c_str())
                                                                        .child((w + "pStyle").c_str())
                                                                        .attribute((w + "val").c_str())
                                                                        .value()) == table.noteStyle;
    const auto appendRow = [&](const std::vector<std::string>& cells, bool header, bool keep) {
        pugi::xml_node row = made.append_child((w + "tr").c_str());
        pugi::xml_node rowProperties = row.append_child((w + "trPr").c_str());
        // A record is never split over two pages; the header comes again at the top of each.
        rowProperties.append_child((w + "cantSplit").c_str());
        if (header) rowProperties.append_child((w + "tblHeader").c_str());
        for (std::size_t i = 0; i < columns; ++i)
            m->appendCell(row, widths[i], header ? table.headerStyle : table.cellStyle,
                          i < cells.size() ? cells[i] : std::string(), keep);
    };
    const std::size_t count = table.rows.size() + 1; // with the header, row 0
    const auto keep = [&](std::size_t row) {
        return row + 1 < count ? count <= kWholeTable || row < 3 || row + 4 > count : noted;
    };
    appendRow(table.header, true, keep(0));
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        appendRow(table.rows[i], false, keep(i + 1));

    // A cell ends with a paragraph, and a paragraph holding the section's properties keeps them: such a
    // paragraph stays, empty, after the table.
    const bool lastInCell = paragraph.parent().name() == w + "tc" && !paragraph.next_sibling(m->p.c_str()) &&
                            !paragraph.next_sibling((w + "tbl").c_str());
    const bool kept = lastInCell || paragraph.child(m->pPr.c_str()).child((w + "sectPr").c_str());
    m->clearParagraph(paragraph);
    if (!kept) paragraph.parent().remove_child(paragraph);
    m->restructured();
    return true;
}

bool Document::replaceInHeaders(std::string_view find, std::string_view value) {
    bool any = false;
    for (auto& [header, story] : m->readHeaders()) {
        // The value's text is marked as inserted, so it is never found again: every occurrence goes.
        while (const auto match = m->locate(story, find)) {
            m->replace(story, *match, value);
            m->package.headerChanged(header);
            any = true;
        }
    }
    return any;
}

void Document::setDates(std::chrono::system_clock::time_point when) {
    m->package.setDates(when);
}

std::string Document::saveAsDocument() const {
    return m->package.saveAsDocument(m->mainChanged ? std::optional<std::string>(xml::Serialise(m->main))
                                                    : std::nullopt);
}

} // namespace ooxml
