/*
 * Checks ParseJson from both sides: a nested text is read into a JSON_VALUE tree and walked
 * through Member and items, then malformed texts must give no value.
 */
#include "foundation/text/json_reader.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

TEST(JsonReader, ReadsNestedValuesInFileOrder) {
    const std::optional<JSON_VALUE> value =
        ParseJson(" {\"a\": [1, -2.5e1, true, false, null], \"b\": {\"c\": "
                  "\"x\\\\y\\n\\u00e9\\ud83d\\ude00\"},"
                  " \"a\": 3}\r\n");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->kind, JSON_VALUE::Kind::kObject);
    ASSERT_EQ(value->members.size(), 3u);
    // The key "a" occurs twice; both stay in members, and Member returns the first, the array
    // rather than 3.
    const JSON_VALUE* a = value->Member("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 5u);
    EXPECT_EQ(a->items[0].number, 1.0);
    EXPECT_EQ(a->items[1].number, -25.0);
    EXPECT_TRUE(a->items[2].boolean);
    EXPECT_EQ(a->items[3].kind, JSON_VALUE::Kind::kBool);
    EXPECT_FALSE(a->items[3].boolean);
    EXPECT_EQ(a->items[4].kind, JSON_VALUE::Kind::kNull);
    EXPECT_EQ(value->Member("b")->Member("c")->text, "x\\y\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(value->Member("missing"), nullptr);
}

TEST(JsonReader, RefusesWhatIsNotJson) {
    for (const std::string& text :
         {std::string(), std::string("{"), std::string("{\"a\": 1,}"), std::string("[1 2]"),
          std::string("\"open"), std::string("\"tab\there\""), std::string("\"\\x\""),
          std::string("{\"a\": 1} x"), std::string("{a: 1}"), std::string("tru"),
          std::string("\"\\ud83d\\u0041\""),
          std::string(kJsonDepthLimit + 2, '[') + std::string(kJsonDepthLimit + 2, ']')}) {
        EXPECT_FALSE(ParseJson(text)) << text;
    }
    // Nesting exactly at the limit is still accepted; two levels more is refused above.
    EXPECT_TRUE(ParseJson(std::string(kJsonDepthLimit, '[') + std::string(kJsonDepthLimit, ']')));
}

} // namespace

} // namespace kv
