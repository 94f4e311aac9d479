/*
 * Fills in Word documents. ReadPackage unpacks a zip into named parts, with a cap on their total
 * size. Document::Open hands the parts to Impl::load, which finds the main part through the
 * package relationships, parses it and the content types, and indexes the body's paragraphs as
 * code-point text mapped to the XML nodes it came from. replaceFirst looks up the case-folded
 * text, and Impl::replace rewrites the nodes the match covers. saveAsDocument serialises only the
 * trees that changed and zips every part again, with template content types turned into document
 * types.
 */
#include "io/ooxml.h"

#include "calc/utf8.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

namespace ooxml {

namespace {

// Both fixed part names are looked up without regard to ASCII case, as load's find does.
constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";
// Either relationship type marks the main part; the two lists hold the transitional and the strict
// spelling of each name.
constexpr std::string_view kOfficeDocumentRelationships[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};
constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main"};
constexpr std::string_view kCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Main content types of a Word package, and what "save as document" makes of each.
struct MainType {
    std::string_view type;
    std::string_view asDocument;
};
// Template types map to the matching document type. Document types map to themselves, so
// setMainType leaves them unchanged.
constexpr MainType kMainTypes[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {"application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
     "application/vnd.ms-word.document.macroEnabled.main+xml"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {"application/vnd.ms-word.document.macroEnabled.main+xml",
     "application/vnd.ms-word.document.macroEnabled.main+xml"},
};

// 1980-01-01 in the zip's DOS date format (year since 1980, month, day).
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

// Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Part names and content types compare without regard to ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Everything up to and including the first colon is dropped; a name without a prefix is returned
// whole.
std::string_view LocalName(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Word's Find matches Latin letters regardless of case: basic, Latin-1 and full-width forms.
char32_t FoldCase(char32_t c) {
    // Adding 0x20 maps A to a, À (0xC0) to à and full-width Ａ (0xFF21) to ａ. The multiplication
    // sign 0xD7 is left out, because 0xF7 is the division sign. Each code point maps to exactly
    // one code point, so positions in the folded text equal positions in the original.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    return c;
}

std::u32string Folded(std::u32string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

// Deleters for unique_ptr. zip_discard closes the read-only archive without writing anything.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A buffer that parses but has no root element also fails. A negative offset is reported as 0.
std::optional<Error> ParseXml(pugi::xml_document& xml, const Part& part, unsigned options) {
    const pugi::xml_parse_result parsed = xml.load_buffer(part.bytes.data(), part.bytes.size(), options);
    if (!parsed || !xml.document_element())
        return Error{Problem::MalformedXml, part.name,
                     static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0))};
    return std::nullopt;
}

// Collects pugixml's output in a string rather than a stream.
std::string Serialise(const pugi::xml_document& xml) {
    struct Writer : pugi::xml_writer {
        std::string bytes;
        void write(const void* data, std::size_t size) override {
            bytes.append(static_cast<const char*>(data), size);
        }
    } writer;
    // The declaration, comments and white space are nodes of the tree, so raw output keeps them as they were.
    xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.bytes);
}

// Visits the elements under root depth first, in document order, without recursion (a hostile document
// may nest deeply); enter(element) says whether to go into the element's children.
template <class Enter> void Walk(pugi::xml_node root, Enter enter) {
    // The first child always exists when the body of the loop is entered. After a node with no
    // next sibling, the walk climbs until it finds a parent with one, and it stops on reaching
    // root again. A null or empty root yields no visits at all.
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element && enter(node) && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == root) return;
        }
        node = node.next_sibling();
    }
}

// Characters standing for run content other than text: a match can only cover them if the search text
// holds the same character.
constexpr char32_t kTabMark = U'\t';
// A vertical tab stands for w:br and w:cr, and replace turns one in a value back into a w:br.
constexpr char32_t kBreakMark = U'\v';
constexpr char32_t kObjectMark = U'\uFFFC';

} // namespace

// The source reads `zip` in place; every part's bytes are copied out before the function returns,
// so the package does not depend on `zip`. ZIP_CHECKCONS asks libzip to check the archive's
// consistency on opening.
std::variant<Package, Error> ReadPackage(std::string_view zip) {
    // libzip takes an empty file for an empty archive; for us it is no zip at all.
    if (zip.empty()) return Error{Problem::NotZip, {}};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!opened) {
        // A source that could not be opened is still ours, so it is freed here.
        if (source) zip_source_free(source);
        return Error{Problem::NotZip, {}};
    }
    const std::unique_ptr<zip_t, ArchiveDiscard> archive(opened);
    Package parts;
    // Names are compared in lower case, so two entries that differ only in case make the package
    // "not a Word document".
    std::set<std::string> names;
    std::size_t expanded = 0;
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(opened, static_cast<zip_uint64_t>(i), 0);
        // An entry with no name, or an empty one, is refused as a broken zip.
        if (!name || !*name) return Error{Problem::NotZip, {}};
        Part part{name, {}};
        std::string lower = part.name;
        std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
        if (!names.insert(std::move(lower)).second) return Error{Problem::NotWordDocument, part.name};
        const std::unique_ptr<zip_file_t, FileClose> file(
            zip_fopen_index(opened, static_cast<zip_uint64_t>(i), 0));
        if (!file) return Error{Problem::NotZip, part.name};
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0) return Error{Problem::NotZip, part.name};
            if (read == 0) break;
            // `expanded` adds up over all parts, so kMaxExpandedSize limits the memory used by the
            // whole package. It is checked on each block before the block is kept.
            expanded += static_cast<std::size_t>(read);
            if (expanded > kMaxExpandedSize) return Error{Problem::TooLarge, part.name};
            part.bytes.append(buffer, static_cast<std::size_t>(read));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// The archive is built in a memory source that zip_source_keep keeps alive through zip_close, and
// its bytes are then read back. Any failure throws, and the archive and source are released first.
std::string WritePackage(const Package& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = sink ? zip_open_from_source(sink, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (sink) zip_source_free(sink);
        throw std::runtime_error("cannot create a zip archive in memory");
    }
    zip_source_keep(sink);
    const auto fail = [&]() {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(sink);
        throw std::runtime_error("cannot write the zip archive: " + reason);
    };
    for (const Part& part : parts) {
        zip_int64_t index;
        // A name ending in '/' is written as a folder entry, with no data.
        if (part.name.ends_with('/')) {
            index = zip_dir_add(archive, part.name.c_str(), 0);
        } else {
            // The data source reads part.bytes in place when zip_close runs; `parts` outlives that
            // call. A source that zip_file_add refused is still ours and is freed.
            zip_source_t* data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
            if (!data) fail();
            index = zip_file_add(archive, part.name.c_str(), data, 0);
            if (index < 0) zip_source_free(data);
        }
        // Every entry gets the same date and a time of 0, so the same parts always give the same
        // archive bytes.
        if (index < 0 || zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, kDosDate, 0) < 0)
            fail();
    }
    if (zip_close(archive) < 0) fail();

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // If the size is unknown or the source cannot be opened, `bytes` stays empty, and the size
    // check below throws.
    if (zip_source_stat(sink, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(sink) == 0) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_source_read(sink, bytes.data(), stat.size);
        zip_source_close(sink);
        bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    }
    zip_source_free(sink);
    if (bytes.size() != stat.size) throw std::runtime_error("cannot read back the zip archive");
    return bytes;
}

// Holds the parts and the two parsed trees that may be changed. `paragraphs` indexes `main`, so
// every change to `main` has to re-read the paragraph it touched.
struct Document::Impl {
    // A piece of a paragraph's text: the text of one w:t element, or one character standing for a tab, a
    // break or another object in a run.
    struct Atom {
        pugi::xml_node node;
        // Offset in code points of the atom's first character within the paragraph's text.
        std::size_t begin;
        std::size_t length;
        // True for a w:t element; false for a one-character mark, which a replacement removes
        // whole.
        bool text;
    };
    struct Paragraph {
        pugi::xml_node node;
        std::vector<Atom> atoms;
        std::u32string text;   // the atoms' characters, one after another
        std::u32string folded; // the same with Latin letters in lower case
    };

    Package parts;
    // Indexes into `parts`, set by load.
    std::size_t mainPart = 0;
    std::size_t typesPart = 0;
    pugi::xml_document main;
    pugi::xml_document types;
    // Only a changed tree is serialised on saving; other parts keep their stored bytes.
    bool mainChanged = false;
    bool typesChanged = false;

    // Qualified names of the WordprocessingML elements the engine reads, with the document's own prefix.
    std::string body, p, pPr, r, rPr, t, tab, br, cr, lastRenderedPageBreak, del, moveFrom, txbxContent;
    // The Fallback element under the compatibility prefix that the main part declares, or "mc"
    // when it declares none.
    std::string fallback;

    // In document order. index builds the whole list, and replace refreshes one entry.
    std::vector<Paragraph> paragraphs;
    // The last search that found nothing; the same search finds nothing again until the text changes, so
    // the many passes of a report over a missing placeholder cost nothing.
    std::optional<std::u32string> lastMiss;

    std::optional<Error> load();
    std::optional<Error> setMainType(std::string_view mainName);
    void nameElements(std::string_view word, std::string_view compatibility);
    // Subtrees that are not part of the searched text: deleted and moved-from text, text boxes,
    // the fallback of alternative content, and paragraph properties.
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

// The steps run in order: both fixed parts, the main part's name from the relationships, the
// content types and the main type, then the main part, its prefixes, and the index. Any failure
// ends the load with the part named.
std::optional<Error> Document::Impl::load() {
    const auto find = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (EqualsIgnoringCase(parts[i].name, name)) return i;
        return std::nullopt;
    };
    const auto types = find(kContentTypesPart);
    const auto relationships = find(kPackageRelationshipsPart);
    if (!types) return Error{Problem::NotWordDocument, std::string(kContentTypesPart)};
    if (!relationships) return Error{Problem::NotWordDocument, std::string(kPackageRelationshipsPart)};
    typesPart = *types;

    pugi::xml_document rels;
    if (auto error = ParseXml(rels, parts[*relationships], pugi::parse_default)) return error;
    std::string target;
    for (pugi::xml_node relationship : rels.document_element().children()) {
        const std::string_view type = relationship.attribute("Type").value();
        const bool office =
            std::find(std::begin(kOfficeDocumentRelationships), std::end(kOfficeDocumentRelationships),
                      type) != std::end(kOfficeDocumentRelationships);
        // The first Relationship of an office-document type that is not External names the main
        // part.
        if (office && LocalName(relationship.name()) == "Relationship" &&
            !EqualsIgnoringCase(relationship.attribute("TargetMode").value(), "External")) {
            target = relationship.attribute("Target").value();
            break;
        }
    }
    // Targets of the package's relationships are relative to its root.
    if (target.starts_with("./")) target.erase(0, 2);
    // "/word/document.xml" and "./word/document.xml" both become "word/document.xml", the form zip
    // entry names take.
    if (target.starts_with('/')) target.erase(0, 1);
    const auto mainIndex = find(target);
    if (target.empty() || !mainIndex)
        return Error{Problem::NotWordDocument,
                     target.empty() ? std::string(kPackageRelationshipsPart) : target};
    mainPart = *mainIndex;

    // parse_full and parse_ws_pcdata keep the declaration, comments and white-space-only text as
    // nodes, so unchanged content is written back as it was.
    if (auto error = ParseXml(this->types, parts[typesPart], pugi::parse_full | pugi::parse_ws_pcdata))
        return error;
    if (auto error = setMainType(parts[mainPart].name)) return error;

    if (auto error = ParseXml(main, parts[mainPart], pugi::parse_full | pugi::parse_ws_pcdata)) return error;
    const pugi::xml_node root = main.document_element();
    if (LocalName(root.name()) != "document") return Error{Problem::NotWordDocument, parts[mainPart].name};
    std::optional<std::string> word;
    std::string compatibility = "mc";
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name != "xmlns" && !name.starts_with("xmlns:")) continue;
        // The default namespace ("xmlns") gives an empty prefix, and element names are then
        // matched without one.
        const std::string prefix(name == "xmlns" ? std::string_view() : name.substr(6));
        if (std::find(std::begin(kWordNamespaces), std::end(kWordNamespaces), attribute.value()) !=
            std::end(kWordNamespaces))
            word = prefix;
        // If the same URI is declared more than once, the last declaration wins, for both the Word
        // and the compatibility prefix.
        if (attribute.value() == kCompatibilityNamespace) compatibility = prefix;
    }
    if (!word) return Error{Problem::NotWordDocument, parts[mainPart].name};
    nameElements(*word, compatibility);
    // The tree is written out as UTF-8 whatever the part was stored in.
    if (pugi::xml_node declaration = main.first_child(); declaration.type() == pugi::node_declaration)
        if (pugi::xml_attribute encoding = declaration.attribute("encoding");
            encoding && !EqualsIgnoringCase(encoding.value(), "UTF-8"))
            encoding.set_value("UTF-8");
    // Builds the paragraph list only after nameElements has set the names the walk compares
    // against.
    index();
    return std::nullopt;
}

// An Override for "/" plus the part name wins and ends the loop. Otherwise the first Default for
// the extension gives the type. For "word/document.xml", partName is "/word/document.xml" and the
// extension is "xml"; a name without a dot gives rfind npos, and npos + 1 is 0, so the whole name
// is used as the extension.
std::optional<Error> Document::Impl::setMainType(std::string_view mainName) {
    pugi::xml_node root = types.document_element();
    std::string partName = "/";
    partName += mainName;
    const auto extension = mainName.substr(mainName.rfind('.') + 1);
    pugi::xml_attribute overridden;
    std::string_view type;
    for (pugi::xml_node entry : root.children()) {
        const std::string_view kind = LocalName(entry.name());
        if (kind == "Override" && EqualsIgnoringCase(entry.attribute("PartName").value(), partName)) {
            overridden = entry.attribute("ContentType");
            type = overridden.value();
            break;
        }
        if (kind == "Default" && type.empty() &&
            EqualsIgnoringCase(entry.attribute("Extension").value(), extension))
            type = entry.attribute("ContentType").value();
    }
    const auto known = std::find_if(std::begin(kMainTypes), std::end(kMainTypes),
                                    [&](const MainType& m) { return EqualsIgnoringCase(m.type, type); });
    // A type missing from kMainTypes, including no type at all, refuses the package.
    if (known == std::end(kMainTypes)) return Error{Problem::NotWordDocument, std::string(mainName)};
    // A document type is already right, and the types part stays unchanged.
    if (EqualsIgnoringCase(known->asDocument, type)) return std::nullopt;
    if (!overridden) {
        // The type came from the extension's default: the main part gets its own entry.
        const std::string_view name = root.name();
        // The new element takes the prefix of the Types root, so that it lands in the same
        // namespace: "Types" gives "Override", and "ct:Types" gives "ct:Override".
        const std::string prefix(name.substr(0, name.size() - LocalName(name).size()));
        pugi::xml_node entry = root.append_child((prefix + "Override").c_str());
        entry.append_attribute("PartName").set_value(partName.c_str());
        overridden = entry.append_attribute("ContentType");
    }
    overridden.set_value(std::string(known->asDocument).c_str());
    typesChanged = true;
    return std::nullopt;
}

void Document::Impl::nameElements(std::string_view word, std::string_view compatibility) {
    // For prefix "w", "body" becomes "w:body"; for the default namespace, it stays "body".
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
    // Tables and content controls are entered because they are neither paragraphs nor skipped. A
    // paragraph is indexed and not entered, so its runs are read only by readParagraph. With no
    // body, the list stays empty.
    Walk(main.document_element().child(body.c_str()), [&](pugi::xml_node element) {
        if (skipped(element)) return false;
        if (element.name() != p) return true;
        paragraphs.push_back(readParagraph(element));
        return false;
    });
}

Document::Impl::Paragraph Document::Impl::readParagraph(pugi::xml_node node) const {
    Paragraph paragraph{node, {}, {}, {}};
    // A mark is one character with its own atom, so a match can take in a tab or a break only when
    // the search text holds the same character.
    const auto mark = [&](pugi::xml_node content, char32_t character) {
        paragraph.atoms.push_back({content, paragraph.text.size(), 1, false});
        paragraph.text += character;
    };
    Walk(node, [&](pugi::xml_node element) {
        // Runs inside hyperlinks and similar wrappers are reached; nested paragraphs and skipped
        // subtrees add nothing to this paragraph.
        if (skipped(element) || element.name() == p) return false;
        if (element.name() != r) return true;
        for (pugi::xml_node content = element.first_child(); content; content = content.next_sibling()) {
            if (content.type() != pugi::node_element) continue;
            const std::string_view name = content.name();
            if (name == t) {
                std::string utf8;
                // The text of a w:t joins its plain and CDATA children; other node kinds, such as
                // comments, are ignored.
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
    // Same length as `text`, so a position found in `folded` is a position in `text` and in the
    // atoms.
    paragraph.folded = Folded(paragraph.text);
    return paragraph;
}

// The element's children are all replaced by one text node, and xml:space="preserve" keeps its
// leading and trailing spaces.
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
    // A run stays while it holds any element other than its properties.
    for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && child.name() != rPr) return;
    run.parent().remove_child(run);
}

// Rewrites every atom that overlaps [at, at + length). Take "ab{" as atom (0,3) and "x}cd" as atom
// (3,4), and replace 3 characters at 2 with "V". The first atom is replaced by a new w:t holding
// "ab" + "V" = "abV". The second atom keeps what follows its to = 2, which is "cd".
void Document::Impl::replace(std::size_t index, std::size_t at, std::size_t length, std::string_view value) {
    Paragraph& paragraph = paragraphs[index];
    const std::size_t end = at + length;
    bool first = true;
    for (const Atom& atom : paragraph.atoms) {
        const std::size_t atomEnd = atom.begin + atom.length;
        // Empty w:t atoms and atoms wholly before or after the match are left as they are.
        if (atom.length == 0 || atomEnd <= at || atom.begin >= end) continue;
        const std::u32string_view text = std::u32string_view(paragraph.text).substr(atom.begin, atom.length);
        const std::size_t from = std::max(at, atom.begin) - atom.begin;
        const std::size_t to = std::min(end, atomEnd) - atom.begin;
        // A mark has no remainder: when a match covers it, the mark is removed whole.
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
        // The text before the match in the first atom leads the new text; for a mark it is empty.
        std::u32string pending(atom.text ? text.substr(0, from) : std::u32string_view());
        std::vector<pugi::xml_node> pieces{piece};
        const std::u32string codes = ToCodePoints(value);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const char32_t c = codes[i];
            const bool lineBreak = c == U'\r' || c == U'\n' || c == U'\v';
            if (c == U'\t' || lineBreak) {
                // CRLF counts as one line break, not two.
                if (c == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n') ++i;
                setText(piece, pending);
                pending.clear();
                // A tab becomes w:tab and any line break becomes w:br, each followed by a new w:t
                // for the text after it, all in the same run.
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
        // The new pieces sit before the old atom, so removing it leaves them in the place where
        // the match began.
        run.remove_child(atom.node);
        // Empty pieces are dropped. If the run is left with nothing but its properties, as when an
        // empty value covers a whole run, the run goes too.
        for (pugi::xml_node made : pieces)
            if (!*made.child_value()) removeFromRun(made);
    }
    // Re-reading gives the changed paragraph atoms and offsets that match its new nodes; no other
    // paragraph's nodes were touched.
    paragraph = readParagraph(paragraph.node);
    mainChanged = true;
}

Document::Document(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// The Impl is owned from the start, so it is freed when load fails and its Error is returned
// instead.
std::variant<Document, Error> Document::Open(std::string_view bytes) {
    auto package = ReadPackage(bytes);
    if (auto* error = std::get_if<Error>(&package)) return *error;
    auto impl = std::make_unique<Impl>();
    impl->parts = std::move(std::get<Package>(package));
    if (auto error = impl->load()) return *error;
    return Document(std::move(impl));
}

bool Document::replaceFirst(std::string_view find, std::string_view value) {
    // Folding both the text and the search text makes Latin letters match regardless of case. The
    // match length, needle.size(), is in code points, like every atom offset.
    const std::u32string needle = Folded(ToCodePoints(find));
    // An empty search never matches. A search that has just failed fails again at once, until a
    // replacement clears lastMiss.
    if (needle.empty() || m->lastMiss == needle) return false;
    for (std::size_t i = 0; i < m->paragraphs.size(); ++i) {
        // One replacement per call: the first paragraph that has a match, at its first position.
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
    // Works on a copy of the parts, so the Document is left as it was and can be changed and saved
    // again.
    Package parts = m->parts;
    if (m->mainChanged) parts[m->mainPart].bytes = Serialise(m->main);
    if (m->typesChanged) parts[m->typesPart].bytes = Serialise(m->types);
    return WritePackage(parts);
}

} // namespace ooxml
