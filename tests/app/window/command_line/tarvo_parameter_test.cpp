/*
 * Checks the plain record through which a typed value reaches the engine. One test fixes the byte
 * layout of TarvoParameter and its zeroed initial state, the next compares what each Make function
 * writes into type, size and value. The last shows that value.p borrows the caller's buffer, so
 * that buffer has to outlive the record.
 */
#include "app/command_line/tarvo_parameter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace tarvo::objects;

namespace {

std::ptrdiff_t OffsetOf(const TarvoParameter& p, const void* field) {
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(&p);
}

// The engine reads the fields where it reads its own parameters': the order and widths are fixed.
TEST(TarvoParameterTest, FieldsKeepTheirOrderAndAPointerValueItsFullWidth) {
    TarvoParameter p;
    // No padding is left over: name fills bytes 16 to 47, type and size take four each, and the
    // eight-byte value at 56 ends the record at 64.
    EXPECT_EQ(sizeof(TarvoParameter), 64u);
    EXPECT_EQ(OffsetOf(p, &p.marker), 8);
    EXPECT_EQ(OffsetOf(p, &p.name), 16);
    EXPECT_EQ(OffsetOf(p, &p.type), 48);
    EXPECT_EQ(OffsetOf(p, &p.size), 52);
    EXPECT_EQ(OffsetOf(p, &p.value), 56);
    EXPECT_EQ(sizeof(p.value), sizeof(void*));
    EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(p.type, 0u);
    EXPECT_EQ(p.size, 0u);
    EXPECT_EQ(p.value.p, nullptr);
    EXPECT_EQ(p.marker, 0);

    // Both halves are nonzero, so a value cut to 32 bits anywhere would fail the comparison.
    const auto* high = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1122334455667788ull));
    p.value.p = high;
    EXPECT_EQ(p.value.p, high);
}

TEST(TarvoParameterTest, EachTypeCarriesItsCodeSizeAndValue) {
    static const char16_t text[] = u"C:/docs/Пример.pdf";
    static const unsigned char blob[10000] = {1, 2, 3};
    const struct {
        const char* name;
        std::unique_ptr<TarvoParameter> record;
        uint32_t type;
        // Counted in bytes, for text with its terminator: 18 characters and the zero give 19 * 2 =
        // 38. A null text still counts 2 for its terminator, while null bytes give 0 whatever
        // length was passed.
        uint32_t size;
    } rows[] = {
        {"integer", MakeIntegerParameter(-42), 3, 4},
        {"boolean", MakeBooleanParameter(true), 11, 4},
        {"text", MakeTextParameter(text), 8, static_cast<uint32_t>(sizeof text)},
        {"empty text", MakeTextParameter(nullptr), 8, 2},
        {"bytes", MakeBytesParameter(blob, sizeof blob), 37, 10000},
        {"no bytes", MakeBytesParameter(nullptr, 5), 37, 0},
        {"array", MakeArrayParameter(), 8192, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.record->type, row.type);
        EXPECT_EQ(row.record->size, row.size);
        EXPECT_TRUE(row.record->name.empty());
        EXPECT_EQ(row.record->marker, 0);  // a plain record, not an engine object
    }
    EXPECT_EQ(rows[0].record->value.i, -42);
    EXPECT_EQ(rows[1].record->value.i, 1);
    EXPECT_EQ(MakeBooleanParameter(false)->value.i, 0);
    EXPECT_EQ(rows[2].record->value.p, text);
    EXPECT_EQ(*static_cast<const char16_t*>(rows[3].record->value.p), u'\0');
    EXPECT_EQ(rows[4].record->value.p, blob);
}

// A record built for a remote text points into the message; deleting it leaves the message alone.
TEST(TarvoParameterTest, ARecordNeverOwnsWhatItPointsAt) {
    std::vector<char16_t> message = {u'a', u'.', u'p', u'd', u'f', 0, u'x'};
    const std::vector<char16_t> before = message;
    {
        std::vector<std::unique_ptr<TarvoParameter>> records;
        records.push_back(MakeTextParameter(message.data()));
        records.push_back(MakeBytesParameter(message.data(), 14));
        // The text ends at the first zero: six units of two bytes make 12, and the trailing 'x'
        // stays out.
        EXPECT_EQ(records[0]->size, 12u);
        EXPECT_EQ(records[0]->value.p, message.data());
    }
    EXPECT_EQ(message, before);
}

}  // namespace
