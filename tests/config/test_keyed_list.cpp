// The keyed list: insertion order, look-up, letter case, the duplicate key
// that leaves both lists unchanged, and the text form.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/framework/KeyedList.h"

namespace {

using Config::KeyedList;

// A small value type for the shared pointers below; its ToString is what the list's text form
// prints for a row.
struct Row {
    int id;
    std::string ToString() const { return "(" + std::to_string(id) + ",r)"; }
};

// A composite key with its own equality and hash.
struct PairKey {
    int a, b;
    bool Equals(const PairKey& o) const { return a == o.a && b == o.b; }
    // Equal pairs must hash alike for look-up to work. Order matters here: {1, 2} gives 33 and {2,
    // 1} gives 63.
    int GetHashCode() const { return a * 31 + b; }
    std::string ToString() const { return std::to_string(a) + ":" + std::to_string(b); }
};

// The keys go in as 3, 1, 2, which is not sorted, so sorting them would show.
TEST(KeyedList, KeepsInsertionOrderAndFindsEachKey) {
    KeyedList<int, int> list;
    list.Add(3, 30);
    list.Add(1, 10);
    list.Add(2, 20);
    EXPECT_EQ(list.OrderedKeys, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(list.OrderedValues, (std::vector<int>{30, 10, 20}));
    for (int k : {3, 1, 2}) {
        int v = -1;
        EXPECT_TRUE(list.TryGetValue(k, v));
        EXPECT_EQ(v, k * 10);
    }
    int missing = -1;
    EXPECT_FALSE(list.TryGetValue(4, missing));
    // A miss overwrites the output with the type's default value, so a caller cannot preset a
    // fallback there.
    EXPECT_EQ(missing, 0);
}

TEST(KeyedList, ADuplicateKeyFailsWithBothListsUnchanged) {
    KeyedList<int, int> list;
    list.Add(4, 1);
    try {
        list.Add(4, 2);
        // Unlike FAIL, this does not return, so the checks on the lists still run.
        ADD_FAILURE() << "no failure";
    } catch (const Config::DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: 4");
    }
    // Keys and values are matched by position, so an Add that failed halfway would put the two
    // lists out of step.
    EXPECT_EQ(list.OrderedKeys, (std::vector<int>{4}));
    EXPECT_EQ(list.OrderedValues, (std::vector<int>{1}));
    int v = 0;
    EXPECT_TRUE(list.TryGetValue(4, v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(list.Map.size(), 1u);
}

TEST(KeyedList, KeysCompareByTheirOwnEquality) {
    KeyedList<std::string, std::shared_ptr<Row>> byName;
    byName.Add("Town", std::make_shared<Row>(Row{1}));
    byName.Add("town", std::make_shared<Row>(Row{2}));  // letter case counts
    std::shared_ptr<Row> r;
    EXPECT_TRUE(byName.TryGetValue("town", r));
    EXPECT_EQ(r->id, 2);
    EXPECT_FALSE(byName.TryGetValue("TOWN", r));
    // r held the row "town"; the failed look-up has cleared it.
    EXPECT_EQ(r, nullptr);

    KeyedList<PairKey, int> composite;
    composite.Add({1, 2}, 12);
    EXPECT_THROW(composite.Add({1, 2}, 99), Config::DuplicateKeyError);
    int v = 0;
    EXPECT_TRUE(composite.TryGetValue({1, 2}, v));
    // The rejected 99 did not replace the first value.
    EXPECT_EQ(v, 12);
}

TEST(KeyedList, TextForm) {
    // The extra parentheses keep the macro from splitting its argument at the comma in the
    // template list.
    EXPECT_EQ((KeyedList<int, int>{}.ToString()), "{}");
    KeyedList<int, int> ints;
    ints.Add(1, 5);
    ints.Add(2, 7);
    EXPECT_EQ(ints.ToString(), "{1=5, 2=7}");
    KeyedList<int, std::shared_ptr<Row>> rows;
    rows.Add(9, std::make_shared<Row>(Row{9}));
    rows.Add(8, nullptr);  // an absent value prints as nothing
    EXPECT_EQ(rows.ToString(), "{9=(9,r), 8=}");
    KeyedList<std::string, float> floats;
    floats.Add("a", 0.5f);
    // Floats print with seven significant digits.
    floats.Add("b", 12345678.0f);
    EXPECT_EQ(floats.ToString(), "{a=0.5, b=1.234568E+07}");
}

}  // namespace
