#include "io/ooxml/package.h"

#include "io/ooxml/xml.h"

#include <zip.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace ooxml {

using xml::EqualsIgnoringCase;
using xml::LocalName;

namespace {

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";
constexpr std::string_view kOfficeDocumentRelationships[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};

// Main content types of a Word package, and what "save as document" makes of each.
struct MainType {
    std::string_view type;
    std::string_view asDocument;
};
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

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

std::variant<Package, Error> ReadPackage(std::string_view zip) {
    // libzip takes an empty file for an empty archive; for us it is no zip at all.
    if (zip.empty()) return Error{Problem::NotZip, {}};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!opened) {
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
        std::string lower = part.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (!names.insert(std::move(lower)).second) return Error{Problem::NotWordDocument, part.name};
        const std::unique_ptr<zip_file_t, FileClose> file(
            zip_fopen_index(opened, static_cast<zip_uint64_t>(i), 0));
        if (!file) return Error{Problem::NotZip, part.name};
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0) return Error{Problem::NotZip, part.name};
            if (read == 0) break;
            expanded += static_cast<std::size_t>(read);
            if (expanded > kMaxExpandedSize) return Error{Problem::TooLarge, part.name};
            part.bytes.append(buffer, static_cast<std::size_t>(read));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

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
        if (part.name.ends_with('/')) {
            index = zip_dir_add(archive, part.name.c_str(), 0);
        } else {
            zip_source_t* data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
            if (!data) fail();
            index = zip_file_add(archive, part.name.c_str(), data, 0);
            if (index < 0) zip_source_free(data);
        }
        if (index < 0 || zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, kDosDate, 0) < 0)
            fail();
    }
    if (zip_close(archive) < 0) fail();

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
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

struct WordPackage::Impl {
    Package parts;
    std::size_t mainPart = 0;
    std::size_t typesPart = 0;
    pugi::xml_document types;
    bool typesChanged = false;

    std::optional<std::size_t> find(std::string_view name) const {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (EqualsIgnoringCase(parts[i].name, name)) return i;
        return std::nullopt;
    }
    std::optional<Error> load();
    std::optional<Error> setMainType();
};

std::optional<Error> WordPackage::Impl::load() {
    const auto typesIndex = find(kContentTypesPart);
    const auto relationships = find(kPackageRelationshipsPart);
    if (!typesIndex) return Error{Problem::NotWordDocument, std::string(kContentTypesPart)};
    if (!relationships) return Error{Problem::NotWordDocument, std::string(kPackageRelationshipsPart)};
    typesPart = *typesIndex;

    pugi::xml_document rels;
    if (auto error = xml::Parse(rels, parts[*relationships], pugi::parse_default)) return error;
    std::string target;
    for (pugi::xml_node relationship : rels.document_element().children()) {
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

    if (auto error = xml::Parse(types, parts[typesPart])) return error;
    return setMainType();
}

std::optional<Error> WordPackage::Impl::setMainType() {
    const std::string_view mainName = parts[mainPart].name;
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
    if (known == std::end(kMainTypes)) return Error{Problem::NotWordDocument, std::string(mainName)};
    if (EqualsIgnoringCase(known->asDocument, type)) return std::nullopt;
    if (!overridden) {
        // The type came from the extension's default: the main part gets its own entry.
        const std::string prefix(xml::Prefix(root.name()));
        pugi::xml_node entry = root.append_child((prefix + "Override").c_str());
        entry.append_attribute("PartName").set_value(partName.c_str());
        overridden = entry.append_attribute("ContentType");
    }
    overridden.set_value(std::string(known->asDocument).c_str());
    typesChanged = true;
    return std::nullopt;
}

WordPackage::WordPackage(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
WordPackage::WordPackage(WordPackage&&) noexcept = default;
WordPackage& WordPackage::operator=(WordPackage&&) noexcept = default;
WordPackage::~WordPackage() = default;

std::variant<WordPackage, Error> WordPackage::Open(std::string_view zip) {
    auto package = ReadPackage(zip);
    if (auto* error = std::get_if<Error>(&package)) return *error;
    auto impl = std::make_unique<Impl>();
    impl->parts = std::move(std::get<Package>(package));
    if (auto error = impl->load()) return *error;
    return WordPackage(std::move(impl));
}

const Part& WordPackage::mainPart() const {
    return m->parts[m->mainPart];
}

std::string WordPackage::saveAsDocument(std::optional<std::string_view> main) const {
    Package parts = m->parts;
    if (main) parts[m->mainPart].bytes = *main;
    if (m->typesChanged) parts[m->typesPart].bytes = xml::Serialise(m->types);
    return WritePackage(parts);
}

} // namespace ooxml
