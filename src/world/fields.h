// The field reader shared by level files and the settings file, and the number conversion.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include "world/regularfile.h"

// Reads a text file field by field: a field ends at a comma or a line end (LF, CR or CR LF);
// leading blanks and tabs are skipped; a field in double quotes may hold commas; at most 4096
// characters. Past the end of the file every field reads as empty.
class FieldReader {
public:
    // 0 when the file was read; otherwise readRegularFile's error (told on standard error unless
    // the file is missing), and every field reads as empty.
    int open(const std::string& path, FileKind kind);
    void openText(std::string text);  // reads from memory (tests, scripts)
    void close();
    std::string text();               // the next field as text
    int32_t number();                 // the next field as a rounded number
    bool atEnd() const;

private:
    std::string data_;
    size_t pos_ = 0;
};

// The value of a number field before rounding: blanks (not tabs) skipped, then the longest decimal number
// (sign, digits, fraction, exponent), or an "&H", "&O", "&B" integer; no number gives 0.
long double numberValue(std::string_view field);
// numberValue rounded to the nearest integer, ties to even, saturating at the int range.
int32_t numberField(std::string_view field);
// Quotes a text for writing when it would not read back as written (a comma, a leading quote).
std::string quoteField(const std::string& text);
