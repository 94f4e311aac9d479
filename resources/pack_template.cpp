// Packs the readable sources of a report template into a Word template (.dotx): the parts of the shared
// folder, overridden by those of the template's own folder.
//   pack_template OUTPUT SHARED_FOLDER OWN_FOLDER
#include "io/file_access.h"
#include "io/ooxml/document.h"
#include "io/ooxml/xml.h"

#include <pugixml.hpp>

#include <filesystem>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack_template OUTPUT SHARED_FOLDER OWN_FOLDER\n";
        return 2;
    }
    const fs::path output = argv[1];
    // Part names in byte order put [Content_Types].xml and _rels/ first, as Word writes them.
    std::map<std::string, fs::path> sources;
    for (const char* folder : {argv[2], argv[3]})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                sources[entry.path().lexically_relative(folder).generic_string()] = entry.path();

    ooxml::Package parts;
    for (const auto& [name, source] : sources) {
        FileBytes read = ReadWholeFile(source, ooxml::kMaxExpandedSize);
        if (read.error) {
            std::cerr << source << ": " << read.error->reason << "\n";
            return 1;
        }
        // A fault in a source fails the build, not a user's export.
        pugi::xml_document xml;
        const pugi::xml_parse_result parsed =
            xml.load_buffer(read.bytes.data(), read.bytes.size(), ooxml::xml::kEditable);
        if (!parsed) {
            std::cerr << source << ":" << parsed.offset << ": " << parsed.description() << "\n";
            return 1;
        }
        // The sources' comments are notes for us, not part of a user's report.
        parts.push_back({name, ooxml::xml::Serialise(xml)});
    }
    const std::string bytes = ooxml::WritePackage(parts);
    if (std::holds_alternative<ooxml::Error>(ooxml::Document::Open(bytes))) {
        std::cerr << output << ": the parts make no Word document\n";
        return 1;
    }
    fs::create_directories(output.parent_path());
    if (auto error = WriteFileAtomically(output, bytes)) {
        std::cerr << output << ": " << error->reason << "\n";
        return 1;
    }
    return 0;
}
