#pragma once

#include <string>
#include <string_view>
#include <utility>

// A small writer of one JSON document, members in the order they are written. Strings are UTF-8.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(double number);
    // With a fixed number of significant digits ("%.17g"), for results compared digit by digit.
    void value(double number, int significantDigits);
    void value(int number);
    void value(bool flag);
    // A member whose value is an object: each of `names` with valueOf(name), in order.
    template <typename Names, typename ValueOf>
    void object(std::string_view name, const Names& names, ValueOf valueOf) {
        key(name);
        beginObject();
        for (const auto& member : names) {
            key(member);
            value(valueOf(member));
        }
        endObject();
    }
    const std::string& text() const { return m_text; }
    // The text written since the last take, for a document written out as it is produced.
    std::string take() { return std::exchange(m_text, {}); }

private:
    void open(char bracket);
    void close(char bracket);
    void separate();
    void quoted(std::string_view text);

    std::string m_text;
    bool m_first = true;
    bool m_afterKey = false;
    int m_depth = 0;
};
