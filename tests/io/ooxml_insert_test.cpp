/*
 * Tests how ooxml::Document replaces a placeholder's paragraph with a picture or a table, and how
 * it saves the result. Each test builds a template with the fixture helpers, opens it with Open
 * and calls insertPicture or insertTable with the placeholder text. It then saves with
 * saveAsDocument and parses the parts again with pugixml. The checks cover the new media part, its
 * relationship and content type, drawing ids, and the table's rows, styles, widths and
 * keep-with-next flags. They also cover the core properties dates set by setDates. Xml and
 * Children turn a saved part into elements whose local names can be compared in order.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

using namespace fixture;

namespace {

// The first eight bytes of every PNG file and a little more: the engine stores the bytes as they are.
const std::string kPng("\x89PNG\r\n\x1a\n-picture-", 17);

// 16 and 9 are the picture's width and height in centimetres, which appear in EMU below: 16 ×
// 360000 = 5760000 and 9 × 360000 = 3240000.
ooxml::Picture Picture(std::string png = kPng) {
    return {std::move(png), 16, 9, "装药量柱状图"};
}

ooxml::Table Table() {
    // A header row and two records, one with a tab in its value, then an empty member and four
    // style names. These are the table's style, the header's and body text's paragraph styles, and
    // the note paragraph style that the page-break test looks for.
    return {{"段别", "装药量（kg）"},
            {{"1", "2.4"}, {"3", "1.8\t左"}},
            {},
            "ReportTable",
            "TableHead",
            "TableText",
            "Note"};
}

pugi::xml_document Xml(const std::string& bytes) {
    pugi::xml_document xml;
    // A part that is not well-formed XML fails the test here and yields an empty document.
    EXPECT_TRUE(xml.load_string(bytes.c_str()));
    return xml;
}

// The children of an element by local name, in order, skipping what is not an element.
std::vector<std::string> Children(pugi::xml_node element) {
    std::vector<std::string> names;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) {
            const std::string_view name = child.name();
            // find returns npos when there is no prefix, and npos + 1 wraps to 0, so an unprefixed
            // name stays whole: w:p gives p, and p gives p.
            names.emplace_back(name.substr(name.find(':') + 1));
        }
    return names;
}

TEST(OoxmlInsert, PictureTakesThePlaceholdersParagraphWithItsMediaRelationshipAndContentType) {
    // A centred placeholder paragraph with a text run and a bookmark start, followed by a
    // paragraph that must remain.
    const std::string body = R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>〔图〕</w:t></w:r>)"
                             R"(<w:bookmarkStart w:id="0" w:name="a"/></w:p>)" +
                             Paragraph("其后");
    ooxml::Document document = Open(Template(body));
    ASSERT_TRUE(document.insertPicture("〔图〕", Picture()));
    // The placeholder's text is gone after the first insertion, so a second one finds nothing and
    // returns false.
    EXPECT_FALSE(document.insertPicture("〔图〕", Picture()));
    const std::string saved = document.saveAsDocument();

    // The picture's bytes are stored as given in word/media/image1.png.
    EXPECT_EQ(Part(saved, "word/media/image1.png"), kPng);
    const std::string types = Part(saved, "[Content_Types].xml");
    // The template had no png default, so one is added.
    EXPECT_NE(types.find(R"(<Default Extension="png" ContentType="image/png"/>)"), std::string::npos);
    // Defaults stand before overrides.
    EXPECT_LT(types.find("Extension=\"png\""), types.find("<Override"));
    // The main part had no relationships part, so one is made to hold the image relationship.
    const pugi::xml_document rels = Xml(Part(saved, "word/_rels/document.xml.rels"));
    const pugi::xml_node relationship = rels.child("Relationships").child("Relationship");
    EXPECT_STREQ(relationship.attribute("Type").value(),
                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
    EXPECT_STREQ(relationship.attribute("Target").value(), "media/image1.png");

    const pugi::xml_document main = Xml(Part(saved, "word/document.xml"));
    const pugi::xml_node paragraph = main.child("w:document").child("w:body").child("w:p");
    // Only the paragraph properties and the picture run remain: the text run and the bookmark
    // start were dropped, and the centring was kept.
    EXPECT_EQ(Children(paragraph), (std::vector<std::string>{"pPr", "r"}));
    const pugi::xml_node inline_ = paragraph.child("w:r").child("w:drawing").child("wp:inline");
    EXPECT_EQ(Children(inline_),
              (std::vector<std::string>{"extent", "effectExtent", "docPr", "cNvGraphicFramePr", "graphic"}));
    EXPECT_STREQ(inline_.child("wp:extent").attribute("cx").value(), "5760000"); // 16 cm
    EXPECT_STREQ(inline_.child("wp:extent").attribute("cy").value(), "3240000");
    EXPECT_STREQ(inline_.child("wp:docPr").attribute("descr").value(), "装药量柱状图");
    const pugi::xml_node picture = inline_.child("a:graphic").child("a:graphicData").child("pic:pic");
    EXPECT_EQ(Children(picture), (std::vector<std::string>{"nvPicPr", "blipFill", "spPr"}));
    // The blip refers to the image relationship by its id, which ties the drawing to
    // media/image1.png.
    EXPECT_STREQ(picture.child("pic:blipFill").child("a:blip").attribute("r:embed").value(),
                 relationship.attribute("Id").value());
    // The body's text is now only the following paragraph's, so the placeholder left no text
    // behind.
    EXPECT_EQ(Text(Body(saved)), "其后");
}

TEST(OoxmlInsert, SeveralPicturesGetPartsIdsAndRelationshipsOfTheirOwn) {
    // A template that has a picture and relationships already.
    const std::string main = DocumentXml(
        R"(<w:p><w:r><w:drawing><wp:inline xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)"
        R"(<wp:docPr id="7" name="旧"/></wp:inline></w:drawing></w:r></w:p>)" +
        Paragraph("〔甲〕") + Paragraph("〔乙〕"));
    // rId1 and rId3 are taken, so the new ids must avoid both.
    const std::string rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)";
    ooxml::Document document = Open(ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                                                         {"_rels/.rels", Relationships()},
                                                         {"word/document.xml", main},
                                                         {"word/_rels/document.xml.rels", rels},
                                                         {"word/media/image1.png", "old"}}));
    // Different bytes for each picture show which media part each drawing points to.
    ASSERT_TRUE(document.insertPicture("〔甲〕", Picture("A")));
    ASSERT_TRUE(document.insertPicture("〔乙〕", Picture("B")));
    const std::string saved = document.saveAsDocument();

    // The template's own image1.png keeps its bytes: the new pictures get parts of other names.
    EXPECT_EQ(Part(saved, "word/media/image1.png"), "old");
    const pugi::xml_document written = Xml(Part(saved, "word/_rels/document.xml.rels"));
    std::map<std::string, std::string> targets;
    // emplace fails on a duplicate id, so every relationship id must be unique.
    for (pugi::xml_node relationship : written.child("Relationships").children("Relationship"))
        EXPECT_TRUE(
            targets.emplace(relationship.attribute("Id").value(), relationship.attribute("Target").value())
                .second);
    // Two from the template and one per inserted picture.
    ASSERT_EQ(targets.size(), 4u);
    const pugi::xml_document body = Xml(Part(saved, "word/document.xml"));
    std::set<std::string> drawingIds;
    std::vector<std::string> pictures;
    for (pugi::xml_node paragraph : body.child("w:document").child("w:body").children("w:p")) {
        const pugi::xml_node inline_ = paragraph.child("w:r").child("w:drawing").child("wp:inline");
        EXPECT_TRUE(drawingIds.insert(inline_.child("wp:docPr").attribute("id").value()).second);
        const char* embed = inline_.child("a:graphic")
                                .child("a:graphicData")
                                .child("pic:pic")
                                .child("pic:blipFill")
                                .child("a:blip")
                                .attribute("r:embed")
                                .value();
        // The template's drawing has no blip, so its empty embed is skipped; the others resolve
        // through their relationship target to the media bytes.
        if (*embed) pictures.push_back(Part(saved, "word/" + targets[embed]));
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"A", "B"}));
    // The template's docPr id 7 is kept and the new drawings get 8 and 9.
    EXPECT_EQ(drawingIds, (std::set<std::string>{"7", "8", "9"}));
    // A package that also opens again, and takes a third.
    ooxml::Document again = Open(saved);
    // The reopened package no longer has the placeholder, so the insertion is refused.
    EXPECT_FALSE(again.insertPicture("〔甲〕", Picture()));
}

TEST(OoxmlInsert, TableWithRepeatedHeaderInTheTemplatesStyles) {
    ooxml::Document document = Open(Template(Paragraph("前") + Paragraph("〔表〕") + Paragraph("后")));
    ASSERT_TRUE(document.insertTable("〔表〕", Table()));
    const std::string saved = document.saveAsDocument();
    // The tab in 1.8\t左 becomes a w:tab element, which Text drops, so the values run together.
    EXPECT_EQ(Text(Body(saved)), "前段别装药量（kg）12.431.8左后");

    const pugi::xml_document main = Xml(Part(saved, "word/document.xml"));
    const pugi::xml_node body = main.child("w:document").child("w:body");
    // The table stands where the placeholder paragraph was, between its neighbours.
    EXPECT_EQ(Children(body), (std::vector<std::string>{"p", "tbl", "p"}));
    const pugi::xml_node table = body.child("w:tbl");
    EXPECT_EQ(Children(table), (std::vector<std::string>{"tblPr", "tblGrid", "tr", "tr", "tr"}));
    EXPECT_STREQ(table.child("w:tblPr").child("w:tblStyle").attribute("w:val").value(), "ReportTable");
    std::vector<bool> headers;
    for (pugi::xml_node row : table.children("w:tr")) {
        // Only the first row is marked as header, the row Word repeats on each page; every row has
        // cantSplit.
        headers.push_back(row.child("w:trPr").child("w:tblHeader"));
        EXPECT_TRUE(row.child("w:trPr").child("w:cantSplit"));
        EXPECT_EQ(Children(row), (std::vector<std::string>{"trPr", "tc", "tc"}));
        // Header cells use the head style and record cells use the text style.
        EXPECT_STREQ(
            row.child("w:tc").child("w:p").child("w:pPr").child("w:pStyle").attribute("w:val").value(),
            headers.size() == 1 ? "TableHead" : "TableText");
    }
    EXPECT_EQ(headers, (std::vector<bool>{true, false, false}));
    // A tab in a value is a tab in the cell.
    EXPECT_NE(Body(saved).find("<w:t xml:space=\"preserve\">1.8</w:t><w:tab/>"), std::string::npos);
}

TEST(OoxmlInsert, APageBreakLeavesThreeRowsOnEitherSideAndTheLastRowWithTheTablesNote) {
    // A paragraph in the Note style that Table() names.
    const std::string note =
        R"(<w:p><w:pPr><w:pStyle w:val="Note"/></w:pPr><w:r><w:t>注：</w:t></w:r></w:p>)";
    // Each case is a record count, what follows the placeholder, and for each row whether all its
    // cells' paragraphs carry keepNext, which binds the row to the next one.
    const struct {
        std::size_t records;
        std::string after;
        std::vector<bool> kept;
    } cases[] = {{2, Paragraph("后"), {true, true, false}},
                 {2, note, {true, true, true}},
                 {2, R"(<w:p><w:pPr><w:pStyle w:val="Caption"/></w:pPr></w:p>)", {true, true, false}},
                 {2, "", {true, true, false}},
                 {7, "", {true, true, true, true, true, true, true, false}},
                 {8, "", {true, true, true, false, false, false, true, true, false}},
                 {10, note, {true, true, true, false, false, false, false, false, true, true, true}}};
    // With two records the last row is bound only when a Note paragraph follows; a Caption
    // paragraph, a plain one or nothing leaves it free. Seven records stay bound up to the last
    // row. Eight records give nine rows bound at 1–3 and 7–8, so a break may fall only after row
    // 4, 5 or 6. That leaves the header and three or more records before the break and three
    // records after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after + std::to_string(c.records));
        ooxml::Table table = Table();
        // Records are added or cut to the case's count, each new one being 9, 9.
        table.rows.resize(c.records, {"9", "9"});
        ooxml::Document document = Open(Template(Paragraph("〔表〕") + c.after));
        ASSERT_TRUE(document.insertTable("〔表〕", table));
        const pugi::xml_document main = Xml(Part(document.saveAsDocument(), "word/document.xml"));
        std::vector<bool> kept;
        for (pugi::xml_node row : main.child("w:document").child("w:body").child("w:tbl").children("w:tr")) {
            bool all = true;
            for (pugi::xml_node cell : row.children("w:tc"))
                all = all && cell.child("w:p").child("w:pPr").child("w:keepNext");
            kept.push_back(all);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(OoxmlInsert, PlaceholderInATableCell) {
    // An opening cell 4000 twips wide.
    const std::string cell = "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>";
    const std::string body = cell + Paragraph("〔表〕") + "</w:tc></w:tr></w:tbl>" + cell +
                             Paragraph("〔图〕") + Paragraph("说明") + "</w:tc></w:tr></w:tbl>";
    ooxml::Document document = Open(Template(body));
    ASSERT_TRUE(document.insertTable("〔表〕", Table()));
    ASSERT_TRUE(document.insertPicture("〔图〕", Picture()));
    const pugi::xml_document main = Xml(Part(document.saveAsDocument(), "word/document.xml"));
    const pugi::xml_node first =
        main.child("w:document").child("w:body").child("w:tbl").child("w:tr").child("w:tc");
    // A cell must end with a paragraph: the emptied placeholder paragraph stays after the table.
    EXPECT_EQ(Children(first), (std::vector<std::string>{"tcPr", "tbl", "p"}));
    // The emptied paragraph has neither properties nor runs left.
    EXPECT_EQ(Children(first.child("w:p")), std::vector<std::string>{});
    // The inner table fits the cell.
    EXPECT_STREQ(first.child("w:tbl").child("w:tblPr").child("w:tblW").attribute("w:w").value(), "3784");
    // Up from the cell through its row to the first outer table, then on to the second outer
    // table.
    const pugi::xml_node second = first.parent().parent().next_sibling("w:tbl").child("w:tr").child("w:tc");
    // The picture keeps its paragraph in place, before the 说明 paragraph.
    EXPECT_EQ(Children(second), (std::vector<std::string>{"tcPr", "p", "p"}));
    EXPECT_TRUE(second.child("w:p").child("w:r").child("w:drawing"));
}

// Widths in centimetres as given; without them the columns share the text's width between the page's
// left and right margins.
TEST(OoxmlInsert, TableWidthsFromCentimetresOrFromThePageBetweenItsMargins) {
    // A page 11906 twips wide with a left margin of 1000 and a right margin of 2000.
    const std::string section =
        R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
        R"(<w:pgMar w:top="1440" w:right="2000" w:bottom="1440" w:left="1000"/></w:sectPr>)";
    // Given widths convert at 1440 twips per 2.54 cm, so 2.54 cm is 1440 and 5.08 cm is 2880, 4320
    // in all. Without widths, the text width 11906 − 1000 − 2000 = 8906 is split evenly into 4453
    // per column.
    const struct {
        const char* name;
        std::vector<double> widthsCm;
        std::vector<std::string> grid;
        const char* total;
    } cases[] = {
        {"given in centimetres", {2.54, 5.08}, {"1440", "2880"}, "4320"},
        {"shared between the margins", {}, {"4453", "4453"}, "8906"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ooxml::Document document = Open(Template(Paragraph("〔表〕") + section));
        ooxml::Table table = Table();
        table.columnWidthsCm = c.widthsCm;
        ASSERT_TRUE(document.insertTable("〔表〕", table));
        const pugi::xml_document main = Xml(Part(document.saveAsDocument(), "word/document.xml"));
        const pugi::xml_node made = main.child("w:document").child("w:body").child("w:tbl");
        std::vector<std::string> grid;
        for (pugi::xml_node column : made.child("w:tblGrid").children("w:gridCol"))
            grid.emplace_back(column.attribute("w:w").value());
        EXPECT_EQ(grid, c.grid);
        // The table's width is the sum of its grid columns.
        EXPECT_STREQ(made.child("w:tblPr").child("w:tblW").attribute("w:w").value(), c.total);
    }
}

// A paragraph that carries a section's properties ends that section: it stays, emptied, after the table.
TEST(OoxmlInsert, TableKeepsTheSectionBreakOfItsPlaceholdersParagraph) {
    // The placeholder's paragraph ends a section whose successor starts on a new page.
    const std::string body = Paragraph("前") +
                             R"(<w:p><w:pPr><w:sectPr><w:type w:val="nextPage"/></w:sectPr></w:pPr>)"
                             R"(<w:r><w:t>〔表〕</w:t></w:r></w:p>)" +
                             Paragraph("后");
    ooxml::Document document = Open(Template(body));
    ASSERT_TRUE(document.insertTable("〔表〕", Table()));
    const pugi::xml_document main = Xml(Part(document.saveAsDocument(), "word/document.xml"));
    const pugi::xml_node made = main.child("w:document").child("w:body");
    // The kept paragraph follows the table, so the section still ends after it.
    EXPECT_EQ(Children(made), (std::vector<std::string>{"p", "tbl", "p", "p"}));
    const pugi::xml_node kept = made.child("w:tbl").next_sibling("w:p");
    // Only its properties with the sectPr remain; the placeholder run is gone.
    EXPECT_EQ(Children(kept), std::vector<std::string>{"pPr"});
    EXPECT_TRUE(kept.child("w:pPr").child("w:sectPr"));
}

// A template whose package relationships have a content type of their own, not one for every .rels part:
// the document's new relationships part needs one too.
TEST(OoxmlInsert, ANewRelationshipsPartGetsAContentType) {
    // No rels default here: the package relationships are covered by an override of their own.
    const std::string types =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/_rels/.rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType=")" +
        std::string(kTemplateType) + R"("/></Types>)";
    ooxml::Document document =
        Open(ooxml::WritePackage({{"[Content_Types].xml", types},
                                  {"_rels/.rels", Relationships()},
                                  {"word/document.xml", DocumentXml(Paragraph("〔图〕"))}}));
    ASSERT_TRUE(document.insertPicture("〔图〕", Picture()));
    const std::string saved = document.saveAsDocument();
    // The picture needs a relationships part for the main document.
    EXPECT_FALSE(Part(saved, "word/_rels/document.xml.rels").empty());
    // A rels default is added, which covers the new part that no override names.
    EXPECT_NE(
        Part(saved, "[Content_Types].xml")
            .find(
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"),
        std::string::npos);
}

// With a core part and without one, saving must end with the same dated properties.
TEST(OoxmlSave, DatesTheCorePropertiesAndLeavesNoComments) {
    // Core properties with a title and an XML comment, but no created or modified element.
    const std::string core =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>标题</dc:title><!-- 注 --></cp:coreProperties>)";
    const std::string rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
        R"(</Relationships>)";
    std::string types = ContentTypes(kTemplateType);
    types.insert(types.find("</Types>"),
                 R"(<Override PartName="/docProps/core.xml" )"
                 R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)");
    // A comment in the body, which saving must strip.
    const std::string main = DocumentXml("<!-- 模板说明 -->" + Paragraph("P"));
    // 2026-12-12 22:40:05 UTC
    const std::chrono::system_clock::time_point when{std::chrono::seconds(1797115205)};
    const struct {
        const char* name;
        ooxml::Package package;
    } cases[] = {
        {"with core properties",
         {{"[Content_Types].xml", types},
          {"_rels/.rels", rels},
          {"word/document.xml", main},
          {"docProps/core.xml", core}}},
        {"without",
         {{"[Content_Types].xml", ContentTypes(kTemplateType)},
          {"_rels/.rels", Relationships()},
          {"word/document.xml", main}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ooxml::Document document = Open(ooxml::WritePackage(c.package));
        document.replaceFirst("P", "1");
        // The same instant is written as both created and modified.
        document.setDates(when);
        const std::string saved = document.saveAsDocument();
        const pugi::xml_document written = Xml(Part(saved, "docProps/core.xml"));
        const pugi::xml_node properties = written.child("cp:coreProperties");
        for (const char* date : {"created", "modified"}) {
            // Matched by local name, because the prefix the engine uses is not fixed here.
            const pugi::xml_node element = properties.find_child([&](pugi::xml_node n) {
                return std::string_view(n.name()).ends_with(std::string(":") + date);
            });
            EXPECT_STREQ(element.child_value(), "2026-12-12T22:40:05Z") << date;
            // Whatever prefix is used must be bound on the root element to the DCMI terms
            // namespace.
            const std::string prefix(
                std::string_view(element.name()).substr(0, std::string_view(element.name()).find(':')));
            EXPECT_STREQ(properties.attribute(("xmlns:" + prefix).c_str()).value(),
                         "http://purl.org/dc/terms/");
        }
        // Named once by its content type and once by a relationship, whether it was there or made.
        EXPECT_EQ(Count(Part(saved, "[Content_Types].xml"), "/docProps/core.xml"), 1u);
        EXPECT_EQ(Count(Part(saved, "_rels/.rels"), "docProps/core.xml"), 1u);
        // Comments from the template are dropped from the body and from the core properties alike.
        EXPECT_EQ(Part(saved, "word/document.xml").find("<!--"), std::string::npos);
        EXPECT_EQ(Part(saved, "docProps/core.xml").find("<!--"), std::string::npos);
    }
}

} // namespace
