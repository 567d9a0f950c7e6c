// Fuzzes the field reader and the number converter: fields never outgrow 4096 characters, every
// read moves on, the end reads as empty, and what the writers quote or print reads back as written.
#include <cstdint>
#include <cstring>
#include <string>
#include "fuzz_input.h"
#include "world/fields.h"

namespace {

bool hasLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A field the writers write (quoted where needed) and a number line read back as they were.
void checkRoundTrip(const std::string& field) {
    if (field.size() > 4096 || hasLineEnd(field)) return;
    FieldReader back;
    back.openText(quoteField(field) + "\n" + quoteField(field) + ",next");
    FUZZ_CHECK(back.text() == field);
    FUZZ_CHECK(back.text() == field);
    FUZZ_CHECK(back.text() == "next");
    FUZZ_CHECK(back.atEnd());
}

void checkNumbers(int32_t v) {
    const std::string decimal = std::to_string(v);
    FUZZ_CHECK(numberField(decimal) == v);
    FUZZ_CHECK(numberField(" " + decimal + "x") == v);
    FUZZ_CHECK(numberField(decimal + ".5") == (v % 2 == 0 || v == INT32_MAX ? v : v + (v < 0 ? -1 : 1)));
    if (v >= 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "&h%X", static_cast<unsigned>(v));
        FUZZ_CHECK(numberField(hex) == v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FieldReader in;
    in.openText(text);
    size_t reads = 0;
    while (!in.atEnd()) {
        FUZZ_CHECK(++reads <= size);  // each read takes at least one character
        std::string field = in.text();
        FUZZ_CHECK(field.size() <= 4096);
        numberValue(field);
        numberField(field);
        checkRoundTrip(field);
    }
    FUZZ_CHECK(in.text().empty());
    FUZZ_CHECK(in.number() == 0);
    if (size >= 4) {
        int32_t v;
        std::memcpy(&v, data, 4);
        checkNumbers(v);
    }
    return 0;
}
