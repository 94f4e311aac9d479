/*
 * Builds small Word packages in memory for tests and reads back what the ooxml engine wrote.
 * ContentTypes, Relationships and DocumentXml make the three parts a minimal package needs, and
 * Template joins them with ooxml::WritePackage. Parts, Part and Body dig into a saved package,
 * while Text and Count inspect the XML they return. The reading helpers record a test failure and
 * return something empty instead of throwing, so a bad package still lets the rest of a test run.
 * WorkedExampleTexts and ExampleProject supply report data for the report tests.
 */
#pragma once

#include "io/ooxml/document.h"
#include "io/project_details.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Small Word packages built in memory, and ways to look into what the engine made of them.
namespace fixture {

// Reads the file as raw bytes; a file that cannot be opened yields an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The main part's content type for a template; kDocumentType is the one for an ordinary document,
// and Template accepts either.
inline constexpr std::string_view kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr std::string_view kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

inline std::string ContentTypes(std::string_view mainType) {
    // The rels and xml defaults cover every part but the main one, whose override carries the
    // given type.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/word/document.xml" ContentType=")" +
           std::string(mainType) + R"("/></Types>)";
}

inline std::string Relationships(std::string_view target = "word/document.xml") {
    // Package relationships with a single officeDocument link, rId1, to the main part.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
           std::string(target) + R"("/></Relationships>)";
}

inline std::string DocumentXml(std::string_view body) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           std::string(body) + "</w:body></w:document>";
}

// A template whose body is the given WordprocessingML.
inline std::string Template(std::string_view body, std::string_view mainType = kTemplateType) {
    // The three parts a minimal package needs: content types, package relationships and the main
    // document part.
    return ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(mainType)},
                                {"_rels/.rels", Relationships()},
                                {"word/document.xml", DocumentXml(body)}});
}

// A paragraph with one plain run of text.
inline std::string Paragraph(std::string_view text) {
    return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}

inline ooxml::Package Parts(std::string_view zip) {
    auto read = ooxml::ReadPackage(zip);
    if (!std::holds_alternative<ooxml::Package>(read)) {
        ADD_FAILURE() << "not a readable package";
        // An empty package lets the caller go on; Part then reports each missing part on its own.
        return {};
    }
    return std::get<ooxml::Package>(read);
}

inline std::string Part(std::string_view zip, std::string_view name) {
    // Linear search by exact part name; the first part with that name wins.
    for (const ooxml::Part& part : Parts(zip))
        if (part.name == name) return part.bytes;
    ADD_FAILURE() << "no part " << name;
    return {};
}

// What stands between <w:body> and </w:body> of the main part.
inline std::string Body(std::string_view zip) {
    const std::string xml = Part(zip, "word/document.xml");
    const auto begin = xml.find("<w:body>");
    const auto end = xml.rfind("</w:body>");
    if (begin == std::string::npos || end == std::string::npos) return xml;
    // 8 is the length of <w:body>: for <w:body>X</w:body>, begin + 8 points at X and end - begin -
    // 8 is its length. Without either tag the whole part is returned.
    return xml.substr(begin + 8, end - begin - 8);
}

// The characters of an XML text without its tags, entities decoded: what a reader of the text sees, with
// the pieces of a split run joined.
inline std::string Text(std::string_view xml) {
    std::string text;
    bool inTag = false;
    // The '<' is flagged before the character is appended and the '>' unflagged after it, so
    // neither bracket reaches the text.
    for (char c : xml) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') inTag = false;
    }
    // &amp; comes last so an escaped entity stays as written: &amp;lt; becomes &lt;, not <. Each
    // search resumes one past the replacement, so an & just produced is not decoded again.
    for (auto [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

inline std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    // Counts occurrences that do not overlap: in aaaa, aa is found twice.
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

inline ooxml::Document Open(std::string_view bytes) {
    auto opened = ooxml::Document::Open(bytes);
    if (!std::holds_alternative<ooxml::Document>(opened)) {
        ADD_FAILURE() << "the package does not open";
        // A document opened from an empty template is returned instead, so the test goes on after
        // the recorded failure.
        return std::get<ooxml::Document>(ooxml::Document::Open(Template("")));
    }
    return std::move(std::get<ooxml::Document>(opened));
}

// A window's report placeholders in table order, each with the text its control shows for the calculator's
// worked example (tests/data/reports/NAME.tsv, NAME being the template's).
inline std::vector<std::pair<std::string, std::string>> WorkedExampleTexts(std::string_view name) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(
        ReadFile(std::filesystem::path(TC_TEST_DATA) / "reports" / (std::string(name) + ".tsv")));
    for (std::string line; std::getline(lines, line);) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line.starts_with('#')) continue;
        const auto tab = line.find('\t');
        // Placeholder before the first tab, shown text after it; any later tabs stay in the text.
        rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

// The project of the reports' examples, every field filled.
inline ProjectDetails ExampleProject() {
    ProjectDetails details;
    // Example values, one per project field.
    const char* texts[] = {"沪昆高速公路某段改扩建工程",
                           "大岭隧道",
                           "K12+300～K13+450",
                           "进口上台阶",
                           "进口工区",
                           "独头掘进 0～1500 m",
                           "某某隧道工程有限公司",
                           "DL-SG-JS-017",
                           "B",
                           "张三",
                           "李四",
                           "王五",
                           "2026年11月28日"};
    // The k-th text is set on the k-th field of kProjectFields, so both lists must be in the same
    // order.
    for (std::size_t k = 0; k < kProjectFields.size(); ++k)
        details.set(kProjectFields[k], texts[k]);
    return details;
}

} // namespace fixture
