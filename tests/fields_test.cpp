// The field reader and the number conversion shared by level files, the settings file and scripts.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <string>
#include <vector>
#include "world/fields.h"

namespace {

std::vector<std::string> readAll(const std::string& text, size_t count) {
    FieldReader in;
    in.openText(text);
    std::vector<std::string> fields;
    for (size_t i = 0; i < count; ++i) fields.push_back(in.text());
    return fields;
}

}  // namespace

TEST(Fields, NumberConversion) {
    struct { const char* field; int32_t value; } cases[] = {
        // settings lines
        {"128abc", 128}, {"2.5", 2}, {"3.5", 4}, {"-7", -7}, {"+7", 7}, {"", 0},
        // script fields
        {"  -3", -3}, {"4.75", 5}, {"&h1f", 31}, {"ab", 0}, {"1e2", 100}, {"   5", 5},
        // prefixes in either case, digits of the base only
        {"&H1F", 31}, {"&hff", 255}, {"&o17", 15}, {"&O18", 1}, {"&b101", 5}, {"&B2", 0}, {"&H", 0},
        {"&G1", 0}, {"-&H10", 0}, {" &h10", 16},
        // the longest decimal number
        {"1.5", 2}, {"0.5", 0}, {"-0.5", 0}, {"-2.5", -2}, {"-3.5", -4}, {".5", 0}, {".6", 1}, {"5.", 5},
        {".", 0}, {"-", 0}, {"- 3", 0}, {"12 34", 12}, {"1e", 1}, {"1e+", 1}, {"2E1", 20}, {"25e-1", 2},
        {"1.5e1", 15}, {"7,5", 7}, {"1d2", 1},
        // only blanks are skipped before the number: a tab is no number
        {"\t9", 0}, {" \t 9", 0}, {"9\t", 9},
        // exact conversion: an extended-precision value, not a double's rounding of it
        {"2.50000000000000001", 3}, {"1.49999999999999999", 1},
        // saturating
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN}, {"1e999", INT32_MAX}, {"-1e999", INT32_MIN}, {"1e99999", INT32_MAX},
        {"-1e99999", INT32_MIN}, {"1e-99999", 0}, {"&HFFFFFFFF", INT32_MAX}, {"&HFFFFFFFFFF", INT32_MAX},
        {"&HFFFFFFFFFFFFFFFFFFFFFFFF", INT32_MAX}, {"&B11111111111111111111111111111111111111111111111111111111111111111111", INT32_MAX},
    };
    for (auto c : cases) EXPECT_EQ(numberField(c.field), c.value) << '"' << c.field << '"';
}

TEST(Fields, NumberValueIsExactBeforeRounding) {
    EXPECT_EQ(numberValue("0.1"), 0.1L);
    EXPECT_EQ(numberValue("  -4.75xyz"), -4.75L);
    EXPECT_EQ(numberValue("&HFFFFFFFFFF"), 1099511627775.0L);
    EXPECT_EQ(numberValue("1e999"), 1e999L);
    EXPECT_EQ(numberValue(std::string(5000, '9')), HUGE_VALL);
    EXPECT_EQ(numberField(std::string(5000, '9')), INT32_MAX);
}

TEST(Fields, FieldBoundaries) {
    struct { const char* text; std::vector<std::string> fields; } cases[] = {
        {"LEVEL,My level\n", {"LEVEL", "My level", ""}},
        {"  a b \t\nc", {"a b \t", "c", ""}},
        {"a\rb\r\nc\nd", {"a", "b", "c", "d", ""}},
        {"\n\n", {"", "", ""}},
        {"a,,b", {"a", "", "b"}},
        {"\"a,b\"  ,c\n", {"a,b", "c", ""}},
        {"\"a,b\"\r\nc", {"a,b", "c"}},
        {"\"ab\" cd\n", {"ab", "cd", ""}},
        {"ab\"cd\",e", {"ab\"cd\"", "e"}},
        {"\"\"\"x\"\n", {"\"x", ""}},
        {"\"\",x", {"", "x"}},
        {"\"open\nnext", {"open", "next"}},
        {"", {"", ""}},
    };
    for (auto& c : cases) EXPECT_EQ(readAll(c.text, c.fields.size()), c.fields) << '"' << c.text << '"';
}

TEST(Fields, BinaryBytesAndLongFields) {
    FieldReader in;
    in.openText(std::string("\x01\0\xff,z", 5));
    EXPECT_EQ(in.text(), std::string("\x01\0\xff", 3));
    EXPECT_EQ(in.text(), "z");
    EXPECT_TRUE(in.atEnd());

    // A field holds at most 4096 characters; the rest of it is dropped, not read as the next field.
    in.openText(std::string(5000, 'x') + "\nnext\n\"" + std::string(5000, 'y') + "\",last");
    EXPECT_EQ(in.text(), std::string(4096, 'x'));
    EXPECT_EQ(in.text(), "next");
    EXPECT_EQ(in.text(), std::string(4096, 'y'));
    EXPECT_EQ(in.text(), "last");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.text(), "");
    EXPECT_EQ(in.number(), 0);
}

TEST(Fields, NumbersFromFields) {
    FieldReader in;
    in.openText(" 12\n-3, 2.5 ,\"&h10\"\n1e2\n\t 7\n\"\t8\"\n");
    EXPECT_EQ(in.number(), 12);
    EXPECT_EQ(in.number(), -3);
    EXPECT_EQ(in.number(), 2);
    EXPECT_EQ(in.number(), 16);
    EXPECT_EQ(in.number(), 100);
    EXPECT_EQ(in.number(), 7);  // the reader passes over blanks and tabs before a field
    EXPECT_EQ(in.number(), 0);  // but a tab inside the quotes is part of the field, and no number
    EXPECT_EQ(in.number(), 0);
}

TEST(Fields, QuotedTextsReadBackAsWritten) {
    const std::vector<std::string> texts = {
        "plain", "two words", "a,b", "\"quoted\"", "\"lead", " lead", "\tlead", "", "trail ",
        "mid\"dle", "a,\"b", "\"\"", ",",
    };
    std::string file;
    for (const auto& t : texts) file += quoteField(t) + "\n";
    EXPECT_EQ(readAll(file, texts.size()), texts);
    // Plain values keep their plain form.
    for (const char* t : {"plain", "two words", "mid\"dle", "trail ", ""}) EXPECT_EQ(quoteField(t), t);
    EXPECT_EQ(quoteField("a,b"), "\"a,b\"");
    EXPECT_EQ(quoteField("\"x"), "\"\"\"x\"");
}

TEST(Fields, ReadsFiles) {
    FieldReader in;
    EXPECT_EQ(in.open("/nonexistent/kobla/file", FileKind::Level), ENOENT);
    EXPECT_EQ(in.text(), "");
}
