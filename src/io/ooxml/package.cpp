/*
 * Reads a zip into a list of named parts and writes such a list back as a zip, and WordPackage
 * builds on that list for a Word package. Open reads every part, then load finds the main part
 * through the package relationships, turns a template's main content type into a document's and
 * locates the main part's relationships part. Edits (a picture, the dates, the page headers) go
 * into parsed XML trees kept beside the raw parts and marked as changed. saveAsDocument serialises
 * only the changed trees over a copy of the parts, takes the main part's new bytes from its
 * caller, and zips the result. Parts are only ever appended, so each stored index keeps naming the
 * same part.
 */
#include "io/ooxml/package.h"

#include "io/ooxml/xml.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <stdexcept>

namespace ooxml {

using xml::EqualsIgnoringCase;
using xml::LocalName;

namespace {

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Both spellings are listed because OneOf compares exactly, and the two differ only in the case of
// one path segment.
constexpr std::string_view kCoreRelationships[] = {
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
    "http://schemas.openxmlformats.org/officedocument/2006/relationships/metadata/core-properties"};
constexpr std::string_view kCoreType = "application/vnd.openxmlformats-package.core-properties+xml";
constexpr std::string_view kRelationshipsType = "application/vnd.openxmlformats-package.relationships+xml";
constexpr std::string_view kCorePart = "docProps/core.xml";
// The relationship type of the main part, under the transitional and the strict namespace; load
// accepts either.
constexpr std::string_view kOfficeDocumentRelationships[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};

// Main content types of a Word package, and what "save as document" makes of each.
struct MainType {
    std::string_view type;
    std::string_view asDocument;
};
// Document types map to themselves, so setMainType leaves a document's content type as it is; a
// template's type maps to the matching document type.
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

// An exact, case-sensitive comparison, unlike the part-name lookups.
bool OneOf(std::string_view value, std::initializer_list<std::string_view> known) {
    return std::find(known.begin(), known.end(), value) != known.end();
}

// A relationship's target as a part name: relative to the folder of the part that holds it, or to the
// package's root when it starts with a slash.
std::string TargetPart(std::string_view source, std::string_view target) {
    // A root-relative target drops its slash, because part names in the package carry none.
    if (target.starts_with('/')) return std::string(target.substr(1));
    // With source "word/document.xml" and target "./media/image1.png" this gives "word/" +
    // "media/image1.png"; an empty source has no slash, rfind gives npos, and npos + 1 wraps to 0,
    // so the prefix is empty.
    std::string name(source.substr(0, source.rfind('/') + 1));
    while (target.starts_with("./"))
        target.remove_prefix(2);
    return name + std::string(target);
}

std::string UtcText(std::chrono::system_clock::time_point when) {
    // The date comes from the whole days; the rest, floored to whole seconds, gives the time of
    // day, so fractions of a second are dropped and the text has the form YYYY-MM-DDThh:mm:ssZ.
    const auto days = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(when - days)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// A name that would point outside the package when a reader unpacks it, or that Windows reads as a path
// separator; such a template is damaged or hostile, and its names must not reach a report.
bool UnsafeName(std::string_view name) {
    if (name.find('\\') != std::string_view::npos || name.starts_with('/')) return true;
    if (name.size() >= 2 && name[1] == ':') return true; // a drive letter
    // Every slash-separated segment is checked, the last one too, since begin may equal the size;
    // for "word/../x" the segments are "word", ".." and "x", and the second makes the name unsafe.
    for (std::size_t begin = 0; begin <= name.size();) {
        const std::size_t end = std::min(name.find('/', begin), name.size());
        if (name.substr(begin, end - begin) == "..") return true;
        begin = end + 1;
    }
    return false;
}

// Pictures are compressed already: deflating them again costs time and gains little. The XML parts are
// deflated at zlib's usual level, within half a percent of the smallest at a fraction of its time.
constexpr zip_uint32_t kDeflateLevel = 6;
// The extension is matched without regard to case, so "IMAGE1.PNG" is stored as well.
bool AlreadyCompressed(std::string_view name) {
    for (std::string_view extension : {".png", ".jpg", ".jpeg"})
        if (name.size() >= extension.size() &&
            EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension))
            return true;
    return false;
}

// Deleters for unique_ptr, so each early return of ReadPackage closes the open file and drops the
// read-only archive without writing anything.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

// Reads every entry into memory in zip order; any entry that fails the checks below rejects the
// whole package, and the error names that entry where one is known.
std::variant<Package, Error> ReadPackage(std::string_view zip) {
    // libzip takes an empty file for an empty archive; for us it is no zip at all.
    if (zip.empty()) return Error{Problem::NotZip, {}};
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source does not own the bytes; they belong to the caller and outlive the
    // archive, which lives only inside this function.
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!opened) {
        // A source that failed to open is still ours to free; once the archive opens, it owns the
        // source.
        if (source) zip_source_free(source);
        return Error{Problem::NotZip, {}};
    }
    const std::unique_ptr<zip_t, ArchiveDiscard> archive(opened);
    Package parts;
    std::set<std::string> names;
    std::size_t expanded = 0;
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(opened, static_cast<zip_uint64_t>(i), 0);
        if (!name || !*name) return Error{Problem::NotZip, {}};
        Part part{name, {}};
        if (UnsafeName(part.name)) return Error{Problem::UnsafeEntryName, part.name};
        // Names are kept lowercased (ASCII only) for the duplicate check, because parts are later
        // found without regard to case; "Word/a.xml" and "word/A.xml" would be the same part.
        std::string lower = part.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (!names.insert(std::move(lower)).second) return Error{Problem::DuplicateEntry, part.name};
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An unsupported method is reported as such before reading, rather than as a read failure.
        if (zip_stat_index(opened, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_COMP_METHOD) &&
            !zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0))
            return Error{Problem::UnsupportedCompression, part.name};
        const std::unique_ptr<zip_file_t, FileClose> file(
            zip_fopen_index(opened, static_cast<zip_uint64_t>(i), 0));
        if (!file) return Error{Problem::NotZip, part.name};
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0) return Error{Problem::NotZip, part.name};
            if (read == 0) break;
            expanded += static_cast<std::size_t>(read);
            // The limit counts the bytes of all entries together, since expanded is never reset
            // between entries.
            if (expanded > kMaxExpandedSize) return Error{Problem::TooLarge, part.name};
            part.bytes.append(buffer, static_cast<std::size_t>(read));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Builds the archive in an in-memory buffer and returns its bytes; any libzip failure throws,
// after freeing the archive and the buffer.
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
    // zip_close would otherwise free the sink together with the archive, and the written bytes are
    // read back from the sink after the close.
    zip_source_keep(sink);
    const auto fail = [&]() {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(sink);
        throw std::runtime_error("cannot write the zip archive: " + reason);
    };
    for (const Part& part : parts) {
        zip_int64_t index;
        if (part.name.ends_with('/')) {
            index = zip_dir_add(archive, part.name.c_str(), 0);
        } else {
            // The source refers to the part's bytes without copying them; parts is held by the
            // caller until after zip_close, which is when libzip reads them.
            zip_source_t* data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
            if (!data) fail();
            index = zip_file_add(archive, part.name.c_str(), data, 0);
            // A source the archive did not take is still ours to free.
            if (index < 0) zip_source_free(data);
        }
        // Each entry gets the same fixed time, so the archive's entry times do not depend on when
        // it is written.
        if (index < 0 || zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, kDosDate, 0) < 0)
            fail();
        // PNG and JPEG parts are stored as they are; all other files are deflated at
        // kDeflateLevel.
        const zip_int32_t method = AlreadyCompressed(part.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, kDeflateLevel) < 0)
            fail();
    }
    if (zip_close(archive) < 0) fail();

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // After the close the sink holds the finished archive; it is opened again and read whole into
    // bytes.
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

// A part the engine reads, edits and writes back.
struct XmlPart {
    // The part's position in Impl::parts, set by read or addXmlPart.
    std::size_t index = 0;
    pugi::xml_document xml;
    // Only a changed tree is serialised on save; the others keep their original bytes.
    bool changed = false;
};

// Holds the parts and the parsed trees the engine may edit; the parsed trees hold indices into
// parts, which stay valid because parts only ever grows at its end.
struct WordPackage::Impl {
    Package parts;
    // Index of the main part, found by load.
    std::size_t mainPart = 0;
    XmlPart types;
    XmlPart packageRelationships;
    XmlPart mainRelationships;
    std::string mainRelationshipsName; // made when the first picture goes in, if the template has none
    bool hasMainRelationships = false;
    std::optional<XmlPart> core;
    bool coreRead = false;
    std::vector<XmlPart> headers; // read when a header is first filled; one that is no XML is left alone
    bool headersRead = false;

    // Linear search, without regard to case; ReadPackage has rejected names that differ only in
    // case, so at most one part matches.
    std::optional<std::size_t> find(std::string_view name) const {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (EqualsIgnoringCase(parts[i].name, name)) return i;
        return std::nullopt;
    }
    // Sets the index first, so the part knows where it came from even before parsing; a parse
    // failure is returned as the Error.
    std::optional<Error> read(XmlPart& part, std::size_t index) {
        part.index = index;
        return xml::Parse(part.xml, parts[index]);
    }
    // A new part whose XML the engine writes: its root element and that element's namespace declaration.
    void addXmlPart(XmlPart& part, std::string name, std::string_view root, std::string_view xmlns,
                    std::string_view uri);
    std::optional<Error> load();
    std::optional<Error> setMainType();
    std::string freeName(std::string_view stem, std::string_view extension) const;
    void addDefaultType(std::string_view extension, std::string_view type);
    void addOverrideType(std::string_view partName, std::string_view type);
    static std::string addRelationship(XmlPart& relationships, std::string_view type,
                                       std::string_view target);
    XmlPart* coreProperties();
};

// The order matters: the package relationships must be read to find the main part, and setMainType
// needs both mainPart and the content types.
std::optional<Error> WordPackage::Impl::load() {
    const auto typesIndex = find(kContentTypesPart);
    const auto relationships = find(kPackageRelationshipsPart);
    if (!typesIndex) return Error{Problem::NotWordDocument, std::string(kContentTypesPart)};
    if (!relationships) return Error{Problem::NotWordDocument, std::string(kPackageRelationshipsPart)};

    if (auto error = read(packageRelationships, *relationships)) return error;
    std::string target;
    for (pugi::xml_node relationship : packageRelationships.xml.document_element().children()) {
        const std::string_view type = relationship.attribute("Type").value();
        const bool office =
            std::find(std::begin(kOfficeDocumentRelationships), std::end(kOfficeDocumentRelationships),
                      type) != std::end(kOfficeDocumentRelationships);
        if (office && LocalName(relationship.name()) == "Relationship" &&
            !EqualsIgnoringCase(relationship.attribute("TargetMode").value(), "External")) {
            target = relationship.attribute("Target").value();
            break;
        }
    }
    // Targets of the package's relationships are relative to its root.
    if (target.starts_with("./")) target.erase(0, 2);
    if (target.starts_with('/')) target.erase(0, 1);
    const auto mainIndex = find(target);
    if (target.empty() || !mainIndex)
        return Error{Problem::NotWordDocument,
                     target.empty() ? std::string(kPackageRelationshipsPart) : target};
    mainPart = *mainIndex;

    if (auto error = read(types, *typesIndex)) return error;
    if (auto error = setMainType()) return error;

    const std::string_view main = parts[mainPart].name;
    const auto slash = main.rfind('/') + 1;
    // For "word/document.xml" this gives "word/_rels/document.xml.rels"; for a main part in the
    // root, rfind gives npos, slash becomes 0, and the name is "_rels/document.xml".
    mainRelationshipsName =
        std::string(main.substr(0, slash)) + "_rels/" + std::string(main.substr(slash)) + ".rels";
    const auto index = find(mainRelationshipsName);
    hasMainRelationships = index.has_value();
    return index ? read(mainRelationships, *index) : std::nullopt;
}

// Finds the main part's content type and changes a template's type to the document type it maps to
// in kMainTypes; any type not in that table makes the package NotWordDocument.
std::optional<Error> WordPackage::Impl::setMainType() {
    const std::string_view mainName = parts[mainPart].name;
    pugi::xml_node root = types.xml.document_element();
    std::string partName = "/";
    partName += mainName;
    const auto extension = mainName.substr(mainName.rfind('.') + 1);
    pugi::xml_attribute overridden;
    std::string_view type;
    for (pugi::xml_node entry : root.children()) {
        const std::string_view kind = LocalName(entry.name());
        // An Override for the part wins over a Default for its extension, whichever comes first:
        // the loop stops at the Override but takes a Default only while no type is set.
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
    if (known == std::end(kMainTypes)) return Error{Problem::NotWordDocument, std::string(mainName)};
    if (EqualsIgnoringCase(known->asDocument, type)) return std::nullopt;
    if (!overridden) {
        // The type came from the extension's default: the main part gets its own entry.
        addOverrideType(partName, known->asDocument);
    } else {
        overridden.set_value(std::string(known->asDocument).c_str());
        types.changed = true;
    }
    return std::nullopt;
}

// The new part's bytes stay empty until saveAsDocument serialises its tree, which is why it is
// marked changed.
void WordPackage::Impl::addXmlPart(XmlPart& part, std::string name, std::string_view root,
                                   std::string_view xmlns, std::string_view uri) {
    pugi::xml_node declaration = part.xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    declaration.append_attribute("standalone").set_value("yes");
    part.xml.append_child(std::string(root).c_str())
        .append_attribute(std::string(xmlns).c_str())
        .set_value(std::string(uri).c_str());
    part.index = parts.size();
    part.changed = true;
    parts.push_back({std::move(name), {}});
}

// A part name not yet in the package: stem1.extension, stem2.extension, ...
std::string WordPackage::Impl::freeName(std::string_view stem, std::string_view extension) const {
    for (std::size_t n = 1;; ++n) {
        std::string name = std::string(stem) + std::to_string(n) + "." + std::string(extension);
        if (!find(name)) return name;
    }
}

// A Default for the extension, unless one is there (whatever its type: the template's word stands).
void WordPackage::Impl::addDefaultType(std::string_view extension, std::string_view type) {
    pugi::xml_node root = types.xml.document_element();
    pugi::xml_node firstOverride;
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        const std::string_view kind = LocalName(entry.name());
        if (kind == "Default" && EqualsIgnoringCase(entry.attribute("Extension").value(), extension)) return;
        if (kind == "Override" && !firstOverride) firstOverride = entry;
    }
    // The new element takes the root's prefix, so it lands in the same namespace as the entries
    // around it.
    const std::string name = std::string(xml::Prefix(root.name())) + "Default";
    // Defaults before overrides, as Word writes them.
    pugi::xml_node entry = firstOverride ? root.insert_child_before(name.c_str(), firstOverride)
                                         : root.append_child(name.c_str());
    entry.append_attribute("Extension").set_value(std::string(extension).c_str());
    entry.append_attribute("ContentType").set_value(std::string(type).c_str());
    types.changed = true;
}

void WordPackage::Impl::addOverrideType(std::string_view partName, std::string_view type) {
    pugi::xml_node root = types.xml.document_element();
    // Overrides are appended after every Default, so the order Word writes is kept.
    pugi::xml_node entry = root.append_child((std::string(xml::Prefix(root.name())) + "Override").c_str());
    entry.append_attribute("PartName").set_value(std::string(partName).c_str());
    entry.append_attribute("ContentType").set_value(std::string(type).c_str());
    types.changed = true;
}

// Static, so it works on any relationships part; it picks the lowest free id, so with rId1 and
// rId3 taken the new one is rId2.
std::string WordPackage::Impl::addRelationship(XmlPart& relationships, std::string_view type,
                                               std::string_view target) {
    pugi::xml_node root = relationships.xml.document_element();
    std::set<std::string, std::less<>> taken;
    for (pugi::xml_node relationship : root.children())
        taken.insert(relationship.attribute("Id").value());
    std::string id;
    for (std::size_t n = 1; id.empty() || taken.contains(id); ++n)
        id = "rId" + std::to_string(n);
    pugi::xml_node relationship =
        root.append_child((std::string(xml::Prefix(root.name())) + "Relationship").c_str());
    relationship.append_attribute("Id").set_value(id.c_str());
    relationship.append_attribute("Type").set_value(std::string(type).c_str());
    relationship.append_attribute("Target").set_value(std::string(target).c_str());
    relationships.changed = true;
    return id;
}

// The core properties named by the package's relationships, made when there are none. A part that cannot
// be read is left as it is: its dates are not worth a failed report.
XmlPart* WordPackage::Impl::coreProperties() {
    // The lookup happens once; later calls return the cached result, which may be no part at all.
    if (coreRead) return core ? &*core : nullptr;
    coreRead = true;
    for (pugi::xml_node relationship : packageRelationships.xml.document_element().children()) {
        if (!OneOf(relationship.attribute("Type").value(), {kCoreRelationships[0], kCoreRelationships[1]}))
            continue;
        // Package relationship targets are relative to the root, hence the empty source part.
        const auto index = find(TargetPart("", relationship.attribute("Target").value()));
        if (!index) return nullptr;
        core.emplace();
        if (read(*core, *index)) core.reset();
        return core ? &*core : nullptr;
    }
    // A docProps/core.xml that no relationship names is left alone rather than replaced by a
    // second part of the same name.
    if (find(kCorePart)) return nullptr;
    core.emplace();
    // A new core properties part also needs its content type and a package relationship, or
    // readers would not find it.
    addXmlPart(*core, std::string(kCorePart), "cp:coreProperties", "xmlns:cp",
               "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    addOverrideType("/" + std::string(kCorePart), kCoreType);
    addRelationship(packageRelationships, kCoreRelationships[0], kCorePart);
    return &*core;
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to destroy it.
WordPackage::WordPackage(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
WordPackage::WordPackage(WordPackage&&) noexcept = default;
WordPackage& WordPackage::operator=(WordPackage&&) noexcept = default;
WordPackage::~WordPackage() = default;

std::variant<WordPackage, Error> WordPackage::Open(std::string_view zip) {
    auto package = ReadPackage(zip);
    if (auto* error = std::get_if<Error>(&package)) return *error;
    auto impl = std::make_unique<Impl>();
    // The parts go into the Impl before load, since load finds the main part among them.
    impl->parts = std::move(std::get<Package>(package));
    if (auto error = impl->load()) return *error;
    return WordPackage(std::move(impl));
}

// The main part as it was read; edits to it reach the package only through saveAsDocument's
// argument.
const Part& WordPackage::mainPart() const {
    return m->parts[m->mainPart];
}

// Adds the PNG as a new part next to the main part's folder and returns the relationship id the
// main part's drawing markup must refer to.
std::string WordPackage::addPicture(std::string png) {
    const std::string& main = m->parts[m->mainPart].name;
    const std::string folder = main.substr(0, main.rfind('/') + 1);
    std::string name = m->freeName(folder + "media/image", "png");
    // A no-op when the package already has a png Default, whatever its type.
    m->addDefaultType("png", "image/png");
    if (!m->hasMainRelationships) {
        // Made on the first picture when the template has no relationships part for its main part;
        // later pictures reuse it.
        m->addXmlPart(m->mainRelationships, m->mainRelationshipsName, "Relationships", "xmlns",
                      kRelationshipsNamespace);
        m->addDefaultType("rels", kRelationshipsType);
        m->hasMainRelationships = true;
    }
    const std::string id =
        m->addRelationship(m->mainRelationships, kImageRelationship, name.substr(folder.size()));
    // Appended only after freeName and addRelationship, so the name was still free when it was
    // chosen.
    m->parts.push_back({std::move(name), std::move(png)});
    return id;
}

void WordPackage::setDates(std::chrono::system_clock::time_point when) {
    // Without a usable core properties part the dates are left as they are and no error is raised.
    XmlPart* core = m->coreProperties();
    if (!core) return;
    pugi::xml_node root = core->xml.document_element();
    const std::string terms = xml::BindNamespace(root, "http://purl.org/dc/terms/", "dcterms");
    const std::string instance = xml::BindNamespace(root, "http://www.w3.org/2001/XMLSchema-instance", "xsi");
    const std::string text = UtcText(when);
    // Both dates get the same text; an existing element's content is replaced, and a missing one
    // is created in the dcterms namespace.
    for (const char* local : {"created", "modified"}) {
        pugi::xml_node date = xml::Child(root, local);
        if (!date) date = root.append_child((terms + local).c_str());
        while (date.first_child())
            date.remove_child(date.first_child());
        date.append_child(pugi::node_pcdata).set_value(text.c_str());
        pugi::xml_attribute type = date.attribute((instance + "type").c_str());
        if (!type) type = date.append_attribute((instance + "type").c_str());
        // The W3CDTF type marks the text as a W3C date and time, as core properties expect.
        type.set_value((terms + "W3CDTF").c_str());
    }
    core->changed = true;
}

// Reads the page headers the first time it is called; later calls return pointers into the same
// trees, which stay put because headers is never changed after that first call.
std::vector<pugi::xml_document*> WordPackage::headers() {
    if (!m->headersRead) {
        m->headersRead = true;
        for (std::size_t i = 0; i < m->parts.size(); ++i) {
            const std::string_view name = m->parts[i].name;
            // The name test is case-sensitive, unlike find.
            if (!name.starts_with("word/header") || !name.ends_with(".xml")) continue;
            XmlPart header;
            // A header that fails to parse is left out and keeps its bytes on save.
            if (!m->read(header, i)) m->headers.push_back(std::move(header));
        }
    }
    std::vector<pugi::xml_document*> trees;
    for (XmlPart& header : m->headers)
        trees.push_back(&header.xml);
    return trees;
}

// A caller that edits a tree from headers() must call this, or the edit is not saved; a pointer to
// anything else changes nothing.
void WordPackage::headerChanged(const pugi::xml_document* header) {
    for (XmlPart& part : m->headers)
        if (&part.xml == header) part.changed = true;
}

// Works on a copy of the parts, so the package itself is not altered and may be saved again.
std::string WordPackage::saveAsDocument(std::optional<std::string_view> main) const {
    Package parts = m->parts;
    if (main) parts[m->mainPart].bytes = *main;
    // A main relationships part that was never read or made stays unchanged, so its default index
    // of 0 is never written to.
    for (const XmlPart* part :
         {&m->types, &m->packageRelationships, &m->mainRelationships, m->core ? &*m->core : nullptr})
        if (part && part->changed) parts[part->index].bytes = xml::Serialise(part->xml);
    for (const XmlPart& header : m->headers)
        if (header.changed) parts[header.index].bytes = xml::Serialise(header.xml);
    return WritePackage(parts);
}

} // namespace ooxml
