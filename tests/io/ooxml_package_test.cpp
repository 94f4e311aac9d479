#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Pictures go into the zip as they are (deflating a PNG again costs time for a few percent), the XML parts
// deflated; every part reads back with its bytes.
TEST(OoxmlPackage, PicturesAreStoredAsTheyAreAndTheXmlIsDeflated) {
    std::string xml = "<?xml version=\"1.0\"?><w:document>";
    for (int i = 0; i < 200; ++i)
        xml += "<w:p><w:r><w:t>段落</w:t></w:r></w:p>";
    xml += "</w:document>";
    const std::string picture("\x89PNG\r\n\x1a\n-the-picture's-own-compressed-bytes-", 44);
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"word/media/image1.png", true}, {"word/media/IMAGE2.PNG", true},
                 {"word/media/photo.jpg", true},  {"word/media/photo.Jpeg", true},
                 {"word/document.xml", false},    {"word/media/image.png.xml", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.stored ? picture : xml;
        const std::string zip = ooxml::WritePackage({{c.name, bytes}});
        EXPECT_EQ(zip.find(bytes) != std::string::npos, c.stored);
        EXPECT_EQ(Part(zip, c.name), bytes);
    }
}

} // namespace
