#pragma once

#include "io/ooxml/package.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

// What the package and the text engine share about the XML of parts.
namespace ooxml::xml {

// Part names, content types and attribute values of the package compare without regard to ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

std::string_view LocalName(std::string_view qualified);
// The prefix of a qualified name with its colon ("w:" of "w:p"), empty for an unprefixed name.
std::string_view Prefix(std::string_view qualified);

// Every node of the part but its comments, its declaration and white space included, so that writing it
// back changes nothing but what was edited, and leaves the template's notes behind.
inline constexpr unsigned kEditable = (pugi::parse_full & ~pugi::parse_comments) | pugi::parse_ws_pcdata;

std::optional<Error> Parse(pugi::xml_document& xml, const Part& part, unsigned options = kEditable);

// The tree as UTF-8, without a declaration: the tree's own declaration node, if any, is written as it is.
std::string Serialise(const pugi::xml_document& xml);

// The first child element with the local name `local`, whatever its prefix.
pugi::xml_node Child(pugi::xml_node parent, std::string_view local);

// The prefix (with its colon) bound to `uri` on `element`, declared there as `preferred` when there is none.
std::string BindNamespace(pugi::xml_node element, std::string_view uri, std::string_view preferred);

// Visits the elements under root depth first, in document order, without recursion (a hostile document
// may nest deeply); enter(element) says whether to go into the element's children.
template <class Enter> void Walk(pugi::xml_node root, Enter enter) {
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

} // namespace ooxml::xml
