/*
 * Exercises ooxml::Document end to end. Each test builds a package with the fixture helpers, opens
 * it, calls replaceFirst one or more times and inspects what saveAsDocument produces through Body,
 * Text or Parts. The tests pin down how a placeholder is found in the main story's visible text
 * even when it is split across runs, revisions and content controls, and how a value takes the
 * formatting of the run where its match begins. They also show that inserted values are never
 * searched again, that saving turns a template type into a document type while other parts keep
 * their bytes, and which Problem and part Open reports for packages it refuses.
 */
#include "fixtures.h"

#include "io/ooxml/document.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Opens a template whose body is the given markup, expects exactly one successful replacement, and
// returns the saved body markup so a test can compare it string for string.
std::string Replaced(std::string_view body, std::string_view find, std::string_view value) {
    ooxml::Document document = Open(Template(body));
    EXPECT_TRUE(document.replaceFirst(find, value));
    return Body(document.saveAsDocument());
}

// The run and its rPr are kept, but its single text element is cut into before, value and after,
// each marked xml:space="preserve" so the leading space of " m²" survives.
TEST(OoxmlReplace, PlaceholderInOneRunKeepsTheRunAndItsFormatting) {
    // The value stands in a text element of its own, so that later searches can tell it from the template.
    EXPECT_EQ(Replaced(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>面积：编辑框1_断面面积 m²</w:t></w:r></w:p>)",
                       "编辑框1_断面面积", "60"),
              R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">面积：</w:t>)"
              R"(<w:t xml:space="preserve">60</w:t><w:t xml:space="preserve"> m²</w:t></w:r></w:p>)");
}

// The match starts in the bold run, so "前" and the value stay there. The italic run held only
// placeholder text and disappears, and the underlined run keeps its remainder "后". The proofErr
// and bookmarkStart that stood between the runs are kept, ending up between the first run and the
// last.
TEST(OoxmlReplace, PlaceholderSplitOverThreeRunsTakesTheFormattingOfTheFirst) {
    // As Word leaves a placeholder after a user's edits: a spelling mark and a bookmark between the runs,
    // each run formatted differently.
    const std::string body =
        R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>前编辑</w:t></w:r>)"
        R"(<w:proofErr w:type="spellStart"/><w:r><w:rPr><w:i/></w:rPr><w:t>框1_断面</w:t></w:r>)"
        R"(<w:bookmarkStart w:id="0" w:name="a"/><w:r><w:rPr><w:u w:val="single"/></w:rPr>)"
        R"(<w:t>面积后</w:t></w:r></w:p>)";
    EXPECT_EQ(Replaced(body, "编辑框1_断面面积", "60"),
              R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">前</w:t>)"
              R"(<w:t xml:space="preserve">60</w:t></w:r>)"
              R"(<w:proofErr w:type="spellStart"/><w:bookmarkStart w:id="0" w:name="a"/>)"
              R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve">后</w:t></w:r></w:p>)");
}

// The placeholder begins in a run inside a content control and ends inside a tracked insertion.
// Both count as visible text, so "K" and "系数" together match and the whole paragraph reads as the
// value.
TEST(OoxmlReplace, PlaceholderRunningIntoInsertedTextAndContentControls) {
    const std::string body = R"(<w:p><w:sdt><w:sdtContent><w:r><w:t>K</w:t></w:r></w:sdtContent></w:sdt>)"
                             R"(<w:ins w:id="1" w:author="a"><w:r><w:t>系数</w:t></w:r></w:ins></w:p>)";
    EXPECT_EQ(Text(Replaced(body, "K系数", "200")), "200");
}

TEST(OoxmlReplace, PlaceholderAroundDeletedTextIsFound) {
    // A tracked deletion inside a placeholder: what is left reads as one text.
    const std::string body = R"(<w:p><w:r><w:t>编辑</w:t></w:r><w:del w:id="1" w:author="a"><w:r>)"
                             R"(<w:delText>x</w:delText></w:r></w:del><w:r><w:t>框1</w:t></w:r></w:p>)";
    ooxml::Document document = Open(Template(body));
    EXPECT_TRUE(document.replaceFirst("编辑框1", "60"));
    // Text still reports the deleted x: the tracked deletion is left in the document after the
    // value, only the visible characters around it are replaced.
    EXPECT_EQ(Text(Body(document.saveAsDocument())), "60x");
}

// A failed search must not be remembered. "PQ" is missing while "〔空〕" separates P and Q, but once
// that placeholder is replaced by nothing the letters are adjacent. The case-insensitive search
// for "pq" then finds them, leaving "x-B".
TEST(OoxmlReplace, AMissIsForgottenOnceARemovalJoinsTheTextAround) {
    ooxml::Document document = Open(Template(Paragraph("P〔空〕Q-B")));
    EXPECT_FALSE(document.replaceFirst("PQ", "x"));
    EXPECT_TRUE(document.replaceFirst("〔空〕", ""));
    EXPECT_TRUE(document.replaceFirst("pq", "x"));
    EXPECT_EQ(Text(Body(document.saveAsDocument())), "x-B");
}

// A value is the user's text: no later search finds a placeholder in it or across its edges, so a project
// text that holds a placeholder's name is printed as typed.
TEST(OoxmlReplace, InsertedTextIsNeverSearchedAgain) {
    // Each case holds the paragraph, the placeholder replaced first and its value, a second search
    // term that would match only if the value were searchable, and the paragraph text expected
    // after both calls.
    const struct {
        const char* name;
        const char* body;
        const char* placeholder;
        const char* value;
        const char* find; // searched after the replacement
        const char* text; // the paragraph's text in the end
    } cases[] = {
        {"placeholder inside the value", "工程信息_工程名称|工程信息_审核", "工程信息_工程名称",
         "甲方工程信息_审核乙方", "工程信息_审核", "甲方工程信息_审核乙方|x"},
        {"value ends where template text completes it", "〔名〕核", "〔名〕", "审", "审核", "审核"},
        {"value starts where template text began it", "审〔名〕", "〔名〕", "核", "审核", "审核"},
        {"tab of a value", "A〔名〕B", "〔名〕", "\t", "A\tB", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ooxml::Document document = Open(Template(Paragraph(c.body)));
        // The second call's result is not checked. In the first case it does replace the
        // template's own "工程信息_审核" after the "|", giving "…|x"; in the others it must find
        // nothing. In the tab case the value becomes a tab element, which Text leaves out, so the
        // paragraph reads "AB".
        ASSERT_TRUE(document.replaceFirst(c.placeholder, c.value));
        // Only an occurrence in the template's own text is found.
        document.replaceFirst(c.find, "x");
        EXPECT_EQ(Text(Body(document.saveAsDocument())), c.text);
    }
}

// Only Latin letters fold case: ASCII, full-width Latin and Latin-1 capitals match their
// lower-case forms. Greek letters, the × and ÷ signs, a full-width digit against an ASCII one, an
// added space and an empty search never match.
TEST(OoxmlReplace, MatchesLatinLettersInAnyCaseAndEverythingElseExactly) {
    const struct {
        const char* text;
        const char* find;
        bool found;
    } cases[] = {
        {"Q炸药量", "q炸药量", true},
        {"安全质点振速V", "安全质点振速v", true},
        {"ＱＲ距离", "ｑｒ距离", true},
        {"ÉTÉ", "été", true},
        {"Α衰减指数", "α衰减指数", false}, // Greek capital alpha
        {"K×Q", "K÷Q", false},             // × stands among the Latin-1 capitals but is no letter
        {"K÷Q", "K×Q", false},
        {"ÞÆ", "þæ", true},
        {"编辑框1_断面面积", "编辑框１_断面面积", false},
        {"K系数", "K 系数", false},
        {"K系数", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        ooxml::Document document = Open(Template(Paragraph(c.text)));
        EXPECT_EQ(document.replaceFirst(c.find, "x"), c.found);
    }
}

// The table cell's paragraph sits between the other two in document order, so three calls fill A,
// B and C in turn. The values contain no P, so a fourth call finds nothing.
TEST(OoxmlReplace, EachCallReplacesTheFirstOccurrenceInDocumentOrder) {
    const std::string body = Paragraph("A:P") + "<w:tbl><w:tr><w:tc>" + Paragraph("B:P") +
                             "</w:tc></w:tr></w:tbl>" + Paragraph("C:P");
    ooxml::Document document = Open(Template(body));
    for (const char* value : {"1", "2", "3"})
        EXPECT_TRUE(document.replaceFirst("P", value));
    EXPECT_FALSE(document.replaceFirst("P", "4"));
    EXPECT_EQ(Text(Body(document.saveAsDocument())), "A:1B:2C:3");
}

TEST(OoxmlReplace, SearchesOnlyTheMainStoryText) {
    // Text boxes are stories of their own, deleted text and field codes are not text, of alternative
    // contents only the chosen one counts, and a tab between two characters breaks a match.
    const std::string body =
        R"(<w:p><w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>P</w:t></w:r></w:p></w:txbxContent></w:drawing></w:r></w:p>)"
        R"(<w:p><w:del w:id="1" w:author="a"><w:r><w:delText>P</w:delText></w:r></w:del></w:p>)"
        R"(<w:p><w:r><w:instrText>P</w:instrText></w:r></w:p>)"
        R"(<w:p><mc:AlternateContent><mc:Choice Requires="wps"><w:r><w:t>X</w:t></w:r></mc:Choice>)"
        R"(<mc:Fallback><w:r><w:t>P</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>)"
        R"(<w:p><w:r><w:t>编辑</w:t><w:tab/><w:t>框</w:t></w:r></w:p>)";
    ooxml::Document document = Open(Template(body));
    EXPECT_FALSE(document.replaceFirst("P", "x"));
    EXPECT_FALSE(document.replaceFirst("编辑框", "x"));
    // Only the Choice branch's text is visible, so X is found although the Fallback's P was not.
    EXPECT_TRUE(document.replaceFirst("X", "x"));
}

// The value is plain text. "<", "&" and ">" become entities while quotes stay, a tab becomes
// w:tab, CR LF becomes one w:br, the 0x01 control character is dropped, and a literal "<w:br/>" is
// kept as escaped text.
TEST(OoxmlReplace, ValueIsTextWithTabsAndLineBreaks) {
    EXPECT_EQ(
        Replaced(Paragraph("P"), "P", "a<&>\"'\tb\r\nc\x01<w:br/>"),
        R"(<w:p><w:r><w:t xml:space="preserve">a&lt;&amp;&gt;"'</w:t><w:tab/>)"
        R"(<w:t xml:space="preserve">b</w:t><w:br/><w:t xml:space="preserve">c&lt;w:br/&gt;</w:t></w:r></w:p>)");
}

TEST(OoxmlReplace, SubscriptsAndSuperscriptsOfAValueAreRunsOfTheirOwnInItsFormatting) {
    // The run's own properties go with each piece; vertAlign takes its place before lang. The rest of the
    // placeholder's run, a later placeholder in it, stays in the run's formatting and is found again.
    const std::string body =
        R"(<w:p><w:r><w:rPr><w:b/><w:lang w:val="zh-CN"/></w:rPr><w:t>[P]；P2</w:t></w:r></w:p>)";
    ooxml::Document document = Open(Template(body));
    // Appended piece by piece: MinGW's -O3 takes a literal put before a temporary for an overlapping copy.
    std::string value = "Q";
    // Subscript and Superscript mark pieces of the value. The expected output puts each marked
    // piece, and each stretch of plain text after one, in a run of its own.
    for (const std::string& piece : {ooxml::Subscript("周1"), std::string(" = 1 m"), ooxml::Superscript("3"),
                                     std::string("\t"), ooxml::Subscript("x")})
        value += piece;
    EXPECT_TRUE(document.replaceFirst("P", value));
    // The first call took the P inside the brackets. The rest of the original run, "]；P2", lands
    // in the last bold run and is still template text, so the second call finds P2 there.
    EXPECT_TRUE(document.replaceFirst("P2", "y"));
    const std::string bold = R"(<w:rPr><w:b/><w:lang w:val="zh-CN"/></w:rPr>)";
    // Expected rPr of a lowered or raised piece: the run's own bold and lang, with vertAlign
    // placed between them.
    const auto lowered = [](const char* how) {
        return std::string(R"(<w:rPr><w:b/><w:vertAlign w:val=")") + how +
               R"("/><w:lang w:val="zh-CN"/></w:rPr>)";
    };
    EXPECT_EQ(Body(document.saveAsDocument()),
              "<w:p><w:r>" + bold +
                  R"(<w:t xml:space="preserve">[</w:t><w:t xml:space="preserve">Q</w:t></w:r>)" + "<w:r>" +
                  lowered("subscript") + R"(<w:t xml:space="preserve">周1</w:t></w:r>)" + "<w:r>" + bold +
                  R"(<w:t xml:space="preserve"> = 1 m</w:t></w:r>)" + "<w:r>" + lowered("superscript") +
                  R"(<w:t xml:space="preserve">3</w:t></w:r>)" + "<w:r>" + bold + "<w:tab/></w:r><w:r>" +
                  lowered("subscript") + R"(<w:t xml:space="preserve">x</w:t></w:r>)" + "<w:r>" + bold +
                  R"(<w:t xml:space="preserve">]；</w:t><w:t xml:space="preserve">y</w:t></w:r></w:p>)");
}

// An empty value deletes the placeholder's characters. A run left with no text is removed together
// with its properties, as the bold run that held only P shows.
TEST(OoxmlReplace, EmptyValueRemovesThePlaceholderAndEmptiedRuns) {
    EXPECT_EQ(Text(Replaced(Paragraph("前P后"), "P", "")), "前后");
    EXPECT_EQ(Replaced(R"(<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>P</w:t></w:r></w:p>)",
                       "P", ""),
              R"(<w:p><w:r><w:t>a</w:t></w:r></w:p>)");
}

// Saving switches the content type from a template to the matching document type, keeping a
// macro-enabled type macro-enabled, and leaves a document type as it is. Every other part,
// including a main part that no replacement touched, must come back byte for byte and in the same
// order.
TEST(OoxmlSave, TemplateBecomesADocumentAndOtherPartsKeepTheirBytes) {
    const struct {
        std::string_view type;
        std::string_view saved;
    } cases[] = {
        {kTemplateType, kDocumentType},
        {"application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
         "application/vnd.ms-word.document.macroEnabled.main+xml"},
        {kDocumentType, kDocumentType},
    };
    // Binary bytes with a NUL and high bytes; the length is given explicitly so the NUL and what
    // follows are kept.
    const std::string picture("\x89PNG\r\n\x1a\n\0\xff\xfe", 11);
    // Odd spacing and a comment, so any rewriting of this part would show up as a byte difference.
    const std::string custom = "<a  b = 'c' ><!-- kept --></a>";
    // The main part as Word never writes it, to show that an unchanged part is not rewritten.
    const std::string main =
        "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'>\n"
        "  <w:body><w:p><w:r><w:t>Q</w:t></w:r></w:p></w:body></w:document>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const ooxml::Package package = {{"[Content_Types].xml", ContentTypes(c.type)},
                                        {"_rels/.rels", Relationships()},
                                        {"word/document.xml", main},
                                        {"word/media/image1.png", picture},
                                        {"customXml/item1.xml", custom}};
        const std::string saved = Open(ooxml::WritePackage(package)).saveAsDocument();
        ooxml::Package expected = package;
        // Only the content types part is expected to change.
        expected[0].bytes = ContentTypes(c.saved);
        const ooxml::Package parts = Parts(saved);
        ASSERT_EQ(parts.size(), expected.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].name, expected[i].name);
            EXPECT_EQ(parts[i].bytes, expected[i].bytes) << parts[i].name;
        }
    }
}

// After reopening, the earlier value is ordinary text: the escaped "c&<" after the line break
// reads back unescaped and can be found.
TEST(OoxmlSave, SavedDocumentOpensAgain) {
    ooxml::Document document = Open(Template(Paragraph("编辑框1_断面面积")));
    document.replaceFirst("编辑框1_断面面积", "a\tb\nc&<");
    ooxml::Document again = Open(document.saveAsDocument());
    EXPECT_TRUE(again.replaceFirst("c&<", "d"));
}

// Finds the first occurrence of after and flips bits in the byte five past its end; XOR with 0x55
// always changes the byte. The zip is taken by value, so the caller's copy stays intact.
std::string Flipped(std::string zip, std::string_view after) {
    // A byte inside the compressed data of a part.
    const auto at = zip.find(after);
    zip[at + after.size() + 5] ^= 0x55;
    return zip;
}

TEST(OoxmlOpen, RefusesWhatIsNoWordPackage) {
    const std::string main = DocumentXml(Paragraph("P"));
    const auto package = [&](std::string types, std::string rels, std::string document) {
        return ooxml::WritePackage({{"[Content_Types].xml", std::move(types)},
                                    {"_rels/.rels", std::move(rels)},
                                    {"word/document.xml", std::move(document)}});
    };
    const std::string good = Template(Paragraph("P"));
    // Each case gives the bytes, the Problem Open must report and the part it must name, which is
    // empty when the fault lies in the zip as a whole. Damaged compressed data is reported as
    // NotZip, but it names the part. Names differing only in case count as duplicates, and the
    // second name is reported. A part of kMaxExpandedSize bytes is refused as TooLarge.
    const struct {
        const char* name;
        std::string bytes;
        ooxml::Problem problem;
        const char* part;
    } cases[] = {
        {"empty", "", ooxml::Problem::NotZip, ""},
        {"text", "not a zip at all", ooxml::Problem::NotZip, ""},
        {"truncated", good.substr(0, good.size() - 10), ooxml::Problem::NotZip, ""},
        {"damaged data", Flipped(good, "word/document.xml"), ooxml::Problem::NotZip, "word/document.xml"},
        {"no content types",
         ooxml::WritePackage({{"_rels/.rels", Relationships()}, {"word/document.xml", main}}),
         ooxml::Problem::NotWordDocument, "[Content_Types].xml"},
        {"no relationships",
         ooxml::WritePackage(
             {{"[Content_Types].xml", ContentTypes(kTemplateType)}, {"word/document.xml", main}}),
         ooxml::Problem::NotWordDocument, "_rels/.rels"},
        {"main part missing", package(ContentTypes(kTemplateType), Relationships("word/other.xml"), main),
         ooxml::Problem::NotWordDocument, "word/other.xml"},
        {"a spreadsheet",
         package(ContentTypes("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"),
                 Relationships(), main),
         ooxml::Problem::NotWordDocument, "word/document.xml"},
        {"not a document element", package(ContentTypes(kTemplateType), Relationships(), "<x/>"),
         ooxml::Problem::NotWordDocument, "word/document.xml"},
        {"malformed main part",
         package(ContentTypes(kTemplateType), Relationships(), main.substr(0, main.size() - 5)),
         ooxml::Problem::MalformedXml, "word/document.xml"},
        {"malformed content types", package("<Types>", Relationships(), main), ooxml::Problem::MalformedXml,
         "[Content_Types].xml"},
        {"duplicate part names",
         ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                              {"_rels/.rels", Relationships()},
                              {"word/document.xml", main},
                              {"WORD/Document.xml", main}}),
         ooxml::Problem::DuplicateEntry, "WORD/Document.xml"},
        {"expands beyond the limit",
         ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                              {"_rels/.rels", Relationships()},
                              {"word/document.xml", main},
                              {"word/media/huge.bin", std::string(ooxml::kMaxExpandedSize, 'a')}}),
         ooxml::Problem::TooLarge, "word/media/huge.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Open returns a variant, and every case here must yield an Error, never a Document.
        auto opened = ooxml::Document::Open(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ooxml::Error>(opened));
        const auto& error = std::get<ooxml::Error>(opened);
        EXPECT_EQ(error.problem, c.problem);
        EXPECT_EQ(error.part, c.part);
    }
}

// The main part declares an external entity and uses it right after the P. The P must still be
// found, and the saved body must contain nothing the referenced file would have contributed.
TEST(OoxmlOpen, ExternalEntitiesAreNeverRead) {
    const std::string main =
        R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        R"(<w:body><w:p><w:r><w:t>P&x;</w:t></w:r></w:p></w:body></w:document>)";
    ooxml::Document document = Open(ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                                                         {"_rels/.rels", Relationships()},
                                                         {"word/document.xml", main}}));
    EXPECT_TRUE(document.replaceFirst("P", "1"));
    EXPECT_EQ(Body(document.saveAsDocument()).find("root:"), std::string::npos);
}

// 200000 nested content controls surround one paragraph. Opening, searching and saving must all
// cope with that depth.
TEST(OoxmlOpen, DeeplyNestedMarkupIsWalkedWithoutRecursion) {
    const int depth = 200000;
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<w:sdt>";
    body += Paragraph("P");
    for (int i = 0; i < depth; ++i)
        body += "</w:sdt>";
    ooxml::Document document = Open(Template(body));
    EXPECT_TRUE(document.replaceFirst("P", "1"));
    EXPECT_FALSE(document.saveAsDocument().empty());
}

} // namespace
