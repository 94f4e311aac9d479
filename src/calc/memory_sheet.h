#pragma once

#include "calc/sheet.h"

#include <map>
#include <string>

// A sheet without a window: plain texts, no reactions. A field never written reads as the empty text.
class MemorySheet : public Sheet {
public:
    std::string text(std::string_view field) const override {
        const auto found = m_texts.find(field);
        return found == m_texts.end() ? std::string() : found->second;
    }
    void write(std::string_view field, std::string text) override {
        m_texts.insert_or_assign(std::string(field), std::move(text));
    }

private:
    std::map<std::string, std::string, std::less<>> m_texts;
};
