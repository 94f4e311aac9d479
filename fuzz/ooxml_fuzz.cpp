// The template engine on arbitrary bytes: opening never crashes or hangs, and whatever opens can be filled,
// saved, and opened again.
//
// An input starting with 'X' is the main document part of an otherwise sound package: mutated archives
// seldom get past their checksums, so this is how the XML handling is reached. Any other input is taken as
// the archive itself.
#include "io/ooxml/document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

std::string Package(std::string_view main) {
    return ooxml::WritePackage(
        {{"[Content_Types].xml",
          R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Override PartName="/word/document.xml" )"
          R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/></Types>)"},
         {"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="r" Target="word/document.xml" )"
          R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"/>)"
          R"(</Relationships>)"},
         {"word/document.xml", std::string(main)}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string bytes = input.starts_with('X') ? Package(input.substr(1)) : std::string(input);
    auto opened = ooxml::Document::Open(bytes);
    auto* document = std::get_if<ooxml::Document>(&opened);
    if (!document) return 0;
    document->replaceFirst("编辑框1_断面面积", "60\t<&>\"'\r\n");
    document->replaceFirst("a", "");
    document->replaceFirst("t", "x\x01y");
    document->insertTable("e", {{"a", "b"}, {{"1\t2"}, {}}, {}, "S", "H", ""});
    document->insertPicture("o", {"\x89PNG", 2, 1, "图"});
    auto again = ooxml::Document::Open(document->saveAsDocument());
    if (!std::holds_alternative<ooxml::Document>(again)) __builtin_trap();
    return 0;
}
