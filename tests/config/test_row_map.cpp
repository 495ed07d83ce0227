// The open-addressed key maps of the table indexes: every key found again
// through growth and probe chains that wrap around the table's end, absent
// keys not found, and a repeated key refused without a change.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/framework/RowMap.h"

namespace {

struct Row {};

TEST(FlatRowMap, IntegerKeysInAwkwardPatternsSurviveGrowth) {
    struct Case {
        std::vector<std::int32_t> keys;
        std::vector<std::int32_t> absent;
    };
    // Steps that share their low bits, both signs, and the extremes.
    std::vector<Case> cases(4);
    for (std::int32_t i = 0; i < 3000; ++i) {
        cases[0].keys.push_back(i);
        cases[1].keys.push_back(i * 1024);
        cases[2].keys.push_back(-i * 65536 - 1);
    }
    cases[0].absent = {-1, 3000, INT_MIN};
    cases[1].absent = {1, 1023, 3000 * 1024};
    cases[2].absent = {0, -2, -65536};
    cases[3] = {{INT_MIN, INT_MAX, 0, -1, 1, INT_MIN + 1, INT_MAX - 1}, {2, -2, INT_MAX - 2}};
    for (const Case& c : cases) {
        Config::FlatRowMap<std::int32_t, Row> map;
        std::vector<Row> rows(c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            ASSERT_TRUE(map.Insert(c.keys[i], &rows[i])) << c.keys[i];
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            ASSERT_EQ(map.Find(c.keys[i]), &rows[i]) << c.keys[i];
            EXPECT_FALSE(map.Insert(c.keys[i], &rows[0])) << c.keys[i];
            EXPECT_EQ(map.Find(c.keys[i]), &rows[i]) << "a refused key changed its row";
        }
        for (std::int32_t key : c.absent)
            EXPECT_EQ(map.Find(key), nullptr) << key;
    }
}

TEST(FlatRowMap, StringKeysMatchOnTheirWholeText) {
    // Views of strings that stay put; same lengths, shared prefixes, the empty key.
    std::vector<std::string> texts = {"", "a", "b", "ab", "ba", "effect/sfx_1.prefab", "effect/sfx_7.prefab"};
    for (int i = 0; i < 2000; ++i)
        texts.push_back("effect/sfx_" + std::to_string(i * 7) + ".prefab");
    Config::FlatRowMap<std::string_view, Row> map;
    map.reserve(3);  // far too few: the map grows as keys arrive
    std::vector<Row> rows(texts.size());
    std::size_t added = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (map.Insert(texts[i], &rows[i])) ++added;
    // "effect/sfx_7.prefab" comes twice: the first holds.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Row* found = map.Find(texts[i]);
        ASSERT_NE(found, nullptr) << texts[i];
        EXPECT_EQ(texts[static_cast<std::size_t>(found - rows.data())], texts[i]);
        EXPECT_LE(found, &rows[i]);
    }
    EXPECT_EQ(added, texts.size() - 1);
    for (const char* absent : {"c", "effect/sfx_2.prefab", "Effect/sfx_1.prefab", "effect/sfx_1.prefab "})
        EXPECT_EQ(map.Find(absent), nullptr) << absent;
    Config::FlatRowMap<std::string_view, Row> empty;
    EXPECT_EQ(empty.Find(""), nullptr);
}

}  // namespace
