#pragma once

#include "calc/numeric.h"

#include <string>
#include <string_view>

// The named field texts a model reads and writes. A model reads its inputs as numbers and writes each
// result as text; a later step reads that text back, so every step sees exactly the digits on screen.
class Sheet {
public:
    virtual ~Sheet() = default;
    virtual std::string text(std::string_view field) const = 0;
    // A program write: a window runs the field's content-changed reaction, also for an unchanged text.
    virtual void write(std::string_view field, std::string text) = 0;
    double number(std::string_view field) const { return ToNumber(text(field)); }
};
