// The field reader of level files and the settings file, and the conversion of number fields.
#include "world/fields.h"

#include <cstdint>
#include <cstdlib>
#include "world/regularfile.h"
#include "world/world.h"

namespace {

constexpr size_t MAX_FIELD = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit in the given base, or -1.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// "&H", "&O", "&B" integers. The digits make a whole number that never goes negative; one too
// big for 64 bits stays at the largest 64-bit value (and so saturates when stored as an int).
long double prefixedValue(std::string_view s, int base) {
    uint64_t v = 0;
    for (char c : s) {
        int d = digitValue(c, base);
        if (d < 0) break;
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) v = UINT64_MAX;
        else v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return static_cast<long double>(v);
}

// The position after the comma or the line end (LF, CR or CR LF) that ends a field at pos.
size_t afterTerminator(const std::string& data, size_t pos) {
    if (pos >= data.size()) return pos;
    char c = data[pos++];
    if (c == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
    return pos;
}

}  // namespace

int FieldReader::open(const std::string& path, FileKind kind) {
    pos_ = 0;
    return readRegularFile(path, kind, data_);
}

void FieldReader::openText(std::string text) {
    data_ = std::move(text);
    pos_ = 0;
}

void FieldReader::close() {
    data_.clear();
    pos_ = 0;
}

bool FieldReader::atEnd() const { return pos_ >= data_.size(); }

// A quoted field runs to its closing quote; two quotes in a row inside it stand for one quote
// (that is how the writers store a text that begins with a quote). An unclosed quote ends at
// the line end. Characters past the 4096th are read over and dropped.
std::string FieldReader::text() {
    const size_t n = data_.size();
    while (pos_ < n && isBlank(data_[pos_])) ++pos_;
    std::string field;
    auto keep = [&field](char c) { if (field.size() < MAX_FIELD) field.push_back(c); };
    if (pos_ < n && data_[pos_] == '"') {
        ++pos_;
        while (pos_ < n && !isLineEnd(data_[pos_])) {
            char c = data_[pos_++];
            if (c != '"') keep(c);
            else if (pos_ < n && data_[pos_] == '"') keep(data_[pos_++]);
            else break;  // the closing quote
        }
        while (pos_ < n && isBlank(data_[pos_])) ++pos_;
        // After the closing quote any character but a comma or a line end starts the next field.
        if (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) return field;
    } else {
        while (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) keep(data_[pos_++]);
    }
    pos_ = afterTerminator(data_, pos_);
    return field;
}

int32_t FieldReader::number() { return numberField(text()); }

// Only blanks are skipped here: the field reader has already passed over the blanks and tabs
// before a field, and a script's fixed-width field that starts with a tab holds no number.
long double numberValue(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    std::string_view s = field.substr(i);
    if (s.size() >= 2 && s[0] == '&') {
        switch (s[1]) {
        case 'H': case 'h': return prefixedValue(s.substr(2), 16);
        case 'O': case 'o': return prefixedValue(s.substr(2), 8);
        case 'B': case 'b': return prefixedValue(s.substr(2), 2);
        default: break;
        }
    }
    // The longest decimal number: [sign] digits [. digits] [e [sign] digits], at least one digit
    // in the mantissa; an exponent without digits is not part of it.
    size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    size_t digits = 0;
    while (p < s.size() && isDigit(s[p])) { ++p; ++digits; }
    if (p < s.size() && s[p] == '.') {
        size_t q = p + 1, fraction = 0;
        while (q < s.size() && isDigit(s[q])) { ++q; ++fraction; }
        if (digits + fraction > 0) { p = q; digits += fraction; }
    }
    if (digits == 0) return 0;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
        size_t exponent = 0;
        while (q < s.size() && isDigit(s[q])) { ++q; ++exponent; }
        if (exponent > 0) p = q;
    }
    // strtold rounds correctly; far too large a number gives infinity, far too small 0.
    std::string number(s.substr(0, p));
    return std::strtold(number.c_str(), nullptr);
}

int32_t numberField(std::string_view field) { return CINT(numberValue(field)); }

std::string quoteField(const std::string& text) {
    bool plain = text.find(',') == std::string::npos && (text.empty() || (text[0] != '"' && !isBlank(text[0])));
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}
