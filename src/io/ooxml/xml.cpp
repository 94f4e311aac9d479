/*
 * Shared XML helpers for package parts, built on pugixml: ASCII case-insensitive comparison,
 * splitting a qualified name into prefix and local name, child lookup by local name, namespace
 * binding, and parsing and writing a part. Parse checks a node-count bound before building any
 * tree. Serialise writes the tree without reformatting, so a part parsed with kEditable comes back
 * unchanged except for its edits.
 */
#include "io/ooxml/xml.h"

#include <algorithm>

namespace ooxml::xml {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view LocalName(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view Prefix(std::string_view qualified) {
    // The prefix is whatever precedes the local name: for "w:p" the local name "p" has length 1,
    // leaving "w:" (2 characters); with no colon the local name is the whole string and the prefix
    // is empty.
    return qualified.substr(0, qualified.size() - LocalName(qualified).size());
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    return {};
}

std::string BindNamespace(pugi::xml_node element, std::string_view uri, std::string_view preferred) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        // Only a declaration whose value is exactly `uri` matters; other attributes are passed
        // over.
        if (attribute.value() != uri) continue;
        // A default namespace declaration for `uri` means unprefixed names already belong to it,
        // so the prefix is empty.
        if (name == "xmlns") return {};
        if (name.starts_with("xmlns:")) return std::string(name.substr(6)) + ":";
    }
    // A prefix already taken for another namespace gets a number.
    std::string prefix(preferred);
    // Only this element's own declarations are checked: with preferred "r" and "xmlns:r" present,
    // "r1" is tried, then "r2", until one is free.
    for (int n = 1; element.attribute(("xmlns:" + prefix).c_str()); ++n)
        prefix = std::string(preferred) + std::to_string(n);
    element.append_attribute(("xmlns:" + prefix).c_str()).set_value(std::string(uri).c_str());
    return prefix + ":";
}

std::optional<Error> Parse(pugi::xml_document& xml, const Part& part, unsigned options) {
    // Every markup node starts with '<', so this linear count caps the tree size before pugixml
    // allocates anything.
    if (static_cast<std::size_t>(std::count(part.bytes.begin(), part.bytes.end(), '<')) > kMaxXmlNodes)
        return Error{Problem::TooManyNodes, part.name};
    const pugi::xml_parse_result parsed = xml.load_buffer(part.bytes.data(), part.bytes.size(), options);
    // A parse that succeeds but yields no root element (an empty or blank part) is also refused;
    // the parser's signed offset is clamped at 0.
    if (!parsed || !xml.document_element())
        return Error{Problem::MalformedXml, part.name,
                     static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0))};
    return std::nullopt;
}

std::string Serialise(const pugi::xml_document& xml) {
    struct Writer : pugi::xml_writer {
        std::string bytes;
        void write(const void* data, std::size_t size) override {
            bytes.append(static_cast<const char*>(data), size);
        }
    } writer;
    // format_raw adds no indentation, so the white space kept by parsing is written as it was;
    // format_no_declaration stops pugixml from adding its own declaration.
    xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.bytes);
}

} // namespace ooxml::xml
