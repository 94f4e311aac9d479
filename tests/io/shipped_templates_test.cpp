#include "fixtures.h"

#include "io/program_paths.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

// The four report templates that ship beside the program, each filled with its calculator's worked example.
struct Shipped {
    const char* name;
    const char* output;
    int passes;
    std::size_t placeholders;
    std::vector<std::string> projectLines; // the title block's lines beyond every report's
};
const Shipped kShipped[] = {{"bpo", "光面爆破参数及成果表new.doc", 20, 33, {}},
                            {"yinx", "爆破影响评价计算书new.doc", 20, 12, {}},
                            {"tof", "隧道通风计算方案mew.doc", 10, 41, {"施工工区", "通风阶段"}},
                            {"gqi", "隧道进尺及工期计算书new.doc", 20, 82, {"施工工区"}}};

// The window's placeholder table with the worked example's texts.
struct Example {
    ReportRecipe recipe;
    std::map<std::string, std::string, std::less<>> texts;
};

Example WorkedExample(const Shipped& shipped) {
    Example example{{std::string(shipped.name) + ".dotx", shipped.output, {}, shipped.passes, "成功"}, {}};
    for (const auto& [placeholder, text] : WorkedExampleTexts(shipped.name)) {
        example.recipe.placeholders.push_back({placeholder, placeholder});
        example.texts[placeholder] = text;
    }
    example.recipe.projectLines = shipped.projectLines;
    AddProjectDetails(example.recipe, ExampleProject());
    return example;
}

fs::path TemplatePath(const Shipped& shipped) {
    return TemplateDir(TC_PROGRAM_DIR) / (std::string(shipped.name) + ".dotx");
}

// The filled reports stay in the build folder, where the page images of the documentation come from.
fs::path FilledDir() {
    return fs::path(TC_PROGRAM_DIR).parent_path() / "reports";
}

fs::path Fill(const Shipped& shipped, const Example& example) {
    const fs::path output = FilledDir() / Utf8Path(shipped.output);
    fs::create_directories(FilledDir());
    const auto failure = WriteReport(
        TemplatePath(shipped), example.recipe,
        [&](std::string_view control) { return example.texts.at(std::string(control)); }, output);
    EXPECT_FALSE(failure) << *failure;
    return output;
}

// A paragraph running onto the next page comes back with the page's footer and the next page's header
// (project, 文件编号, 版本) between its lines; they are taken out before comparing.
std::string WithoutPageBreaks(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    const auto startsWith = [&lines](std::size_t i, std::string_view start) {
        return i < lines.size() && lines[i].starts_with(start);
    };
    std::string kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // 第N页 共M页, then the next page's header: the project, 文件编号：…, 版本：….
        if (startsWith(i, "第") && lines[i].find("页 共") != std::string::npos && startsWith(i + 1, "\f") &&
            startsWith(i + 2, "文件编号：") && startsWith(i + 3, "版本：")) {
            i += 3;
            continue;
        }
        kept += lines[i] + "\n";
    }
    return kept;
}

// Without white space, ASCII letters in lower case.
std::string Comparable(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return c <= ' '; }),
               text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return text;
}

TEST(ShippedTemplates, HoldEveryPlaceholderOfTheirTableAndNothingElseThatLooksLikeOne) {
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(shipped.name);
        const Example example = WorkedExample(shipped);
        ASSERT_EQ(example.recipe.placeholders.size(), shipped.placeholders);
        const std::string text = Text(Body(ReadFile(TemplatePath(shipped))));
        for (const Placeholder& row : example.recipe.placeholders) {
            // A placeholder must not hide inside another: the earlier row would eat part of the later.
            for (const Placeholder& other : example.recipe.placeholders)
                EXPECT_TRUE(&row == &other || other.text.find(row.text) == std::string::npos) << row.text;
            EXPECT_GE(Count(text, row.text), 1u) << row.text;
            EXPECT_LE(Count(text, row.text), static_cast<std::size_t>(shipped.passes)) << row.text;
        }
        const std::string bytes = ReadFile(Fill(shipped, example));
        // The title block and every page's header carry the document's number and revision; the header the
        // project's name too.
        const ProjectDetails project = ExampleProject();
        const std::string number = "文件编号：" + project.text("文件编号"),
                          revision = "版本：" + project.text("版本");
        EXPECT_NE(Comparable(Text(Body(bytes))).find(Comparable(number + revision)), std::string::npos);
        const std::string header = Text(Part(bytes, "word/header1.xml"));
        for (const std::string& shown : {project.text("工程名称"), number + "　" + revision})
            EXPECT_NE(header.find(shown), std::string::npos) << shown << "\n" << header;
        EXPECT_EQ(header.find("工程信息_"), std::string::npos) << header;
        ooxml::Document filled = Open(bytes);
        for (const Placeholder& row : example.recipe.placeholders)
            EXPECT_FALSE(filled.replaceFirst(row.text, "")) << row.text << " is left in the report";
        const std::string report = Text(Body(filled.saveAsDocument()));
        EXPECT_EQ(report.find("工程信息_"), std::string::npos);
        EXPECT_EQ(report.find("编辑框"), std::string::npos);
        EXPECT_EQ(report.find("组合框"), std::string::npos);
    }
}

bool Available(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ShippedTemplates, FilledWithTheWorkedExamplesOpenInLibreOffice) {
    if (!Available("soffice") || !Available("pdftotext"))
        GTEST_SKIP() << "LibreOffice (and pdftotext) not installed";
    std::string files;
    for (const Shipped& shipped : kShipped)
        files += " '" + PathText(Fill(shipped, WorkedExample(shipped))) + "'";
    const fs::path profile = fs::path(testing::TempDir()) / ("tc-libreoffice-" + std::to_string(::getpid()));
    const std::string convert = "timeout 600 soffice -env:UserInstallation=file://" + PathText(profile) +
                                " --headless --convert-to pdf --outdir '" + PathText(FilledDir()) + "'" +
                                files + " >/dev/null 2>&1";
    const int converted = std::system(convert.c_str());
    fs::remove_all(profile);
    ASSERT_EQ(converted, 0) << convert;
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(shipped.name);
        const fs::path pdf = (FilledDir() / Utf8Path(shipped.output)).replace_extension(".pdf");
        const fs::path txt = fs::path(pdf).replace_extension(".txt");
        ASSERT_EQ(std::system(("pdftotext '" + PathText(pdf) + "' '" + PathText(txt) + "'").c_str()), 0);
        // Text as a PDF gives it back: lines broken anywhere, so compared without white space.
        const std::string text = Comparable(WithoutPageBreaks(ReadFile(txt)));
        const Example example = WorkedExample(shipped);
        for (const Placeholder& row : example.recipe.placeholders) {
            EXPECT_EQ(text.find(Comparable(row.text)), std::string::npos)
                << row.text << " is left in the PDF";
            const std::string value = Comparable(example.texts.at(row.text));
            if (!value.empty()) {
                EXPECT_NE(text.find(value), std::string::npos) << value << " is missing from the PDF";
            }
        }
        for (const ReportValue& value : example.recipe.values)
            EXPECT_NE(text.find(Comparable(value.value)), std::string::npos)
                << value.value << " is missing from the PDF";
        EXPECT_EQ(text.find("编辑框"), std::string::npos);
        EXPECT_EQ(text.find(Comparable("工程信息_")), std::string::npos);
    }
}

} // namespace
