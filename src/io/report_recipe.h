#pragma once

#include "calc/messages.h"
#include "io/ooxml/document.h"

#include <string>
#include <vector>

// What one calculator window's report is made of.
struct Placeholder {
    std::string text;    // as it stands in the template
    std::string control; // the field (its text) or drop-down list (its displayed item) that replaces it
};

// A value the report shows that no control holds, worked out when the recipe is made.
struct ReportValue {
    std::string text; // the placeholder, as it stands in the template
    std::string value;
};

// A picture or a table that takes the place of the paragraph holding its placeholder.
struct ReportPicture {
    std::string placeholder;
    ooxml::Picture picture; // without PNG bytes (nothing could paint it) the paragraph is left empty
};
struct ReportTable {
    std::string placeholder;
    ooxml::Table table;
};

struct ReportRecipe {
    std::string templateName; // in mban/, e.g. "bpo.dotx"
    std::string outputName;   // in 导出的方案/, e.g. "光面爆破参数及成果表new.doc"
    std::vector<Placeholder> placeholders; // replaced in this order
    int passes = 20;                       // replacements per placeholder
    std::string successMessage;
    std::string missingCaption{kDefaultCaption}; // caption of the template-missing message
    std::vector<ReportValue> values{};           // replaced after the placeholders, with the same passes
    std::vector<ReportPicture> pictures{};       // put in after the text passes
    std::vector<ReportTable> tables{};
    std::vector<std::string> projectLines{}; // the project details of its title block beyond every report's
};
