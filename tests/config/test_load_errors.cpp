// Load problems: each recording lands in its list with its fields, the text
// form, and one collector serving two loads.

#include <gtest/gtest.h>

#include "config/framework/LoadErrors.h"

namespace {

using Config::LoadErrors;
using Config::LoadErrorType;

// Rows or tables that do not match what the code knows go to Warns; repeated names, unbound names
// and failed references go to Errors.
TEST(LoadErrors, EachRecordingLandsInItsListWithItsFields) {
    LoadErrors e;
    EXPECT_TRUE(e.Errors.empty());
    EXPECT_TRUE(e.Warns.empty());
    e.ConfigNull("chat.bulletinfo");
    e.ConfigDataAdd("x.unknown");
    e.EnumDataAdd("common.config", "(abc,1)");
    e.EnumDup("common.config", "(test1,2)");
    e.EnumNull("common.config", "test1");
    // The value type is spelled out so that Extra holds a string here and a 32-bit number in the
    // next call.
    e.RefNull("map.teleport", "(5,p)", "PortId", std::string("p7"));
    e.RefKeyNull("map.teleport", "(6,q)", "MapId", std::int32_t{12});

    struct Expect {
        LoadErrorType type;
        std::string text;
    };
    // The text has five parts, and unused ones stay empty between their separators. ConfigNull
    // fills only the type and the table, which leaves three empty parts at the end.
    const Expect warns[] = {
        {LoadErrorType::ConfigNull, "ConfigNull, chat.bulletinfo, , , "},
        {LoadErrorType::ConfigDataAdd, "ConfigDataAdd, x.unknown, , , "},
        {LoadErrorType::EnumDataAdd, "EnumDataAdd, common.config, (abc,1), , "},
    };
    const Expect errors[] = {
        {LoadErrorType::EnumDup, "EnumDup, common.config, (test1,2), , "},
        {LoadErrorType::EnumNull, "EnumNull, common.config, test1, , "},
        {LoadErrorType::RefNull, "RefNull, map.teleport, (5,p), PortId, p7"},
        {LoadErrorType::RefKeyNull, "RefKeyNull, map.teleport, (6,q), MapId, 12"},
    };
    // The loops below index both arrays by the expected length, so a size mismatch must stop the
    // test first.
    ASSERT_EQ(e.Warns.size(), std::size(warns));
    ASSERT_EQ(e.Errors.size(), std::size(errors));
    for (std::size_t i = 0; i < std::size(warns); ++i) {
        EXPECT_EQ(e.Warns[i].Type, warns[i].type);
        EXPECT_EQ(e.Warns[i].ToString(), warns[i].text);
        // Warnings carry no value, which the variant shows as monostate.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(e.Warns[i].Extra));
    }
    for (std::size_t i = 0; i < std::size(errors); ++i) {
        EXPECT_EQ(e.Errors[i].Type, errors[i].type);
        EXPECT_EQ(e.Errors[i].ToString(), errors[i].text);
    }
    EXPECT_EQ(e.Errors[2].Field, "PortId");
    EXPECT_EQ(std::get<std::string>(e.Errors[2].Extra), "p7");
    EXPECT_EQ(std::get<std::int32_t>(e.Errors[3].Extra), 12);
    // Pins the number behind the name, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(LoadErrorType::RefKeyNull), 6);
}

TEST(LoadErrors, OneCollectorKeepsEveryLoadsProblems) {
    LoadErrors e;
    auto load = [&](bool again) {  // what a table load records, twice for an already bound row
        e.ConfigNull("chat.bulletinfo");
        if (again) e.EnumDup("common.config", "(test1,2)");
    };
    load(false);
    load(true);
    ASSERT_EQ(e.Warns.size(), 2u);
    // Identical problems are not merged; the second load adds its own copy.
    EXPECT_EQ(e.Warns[0].ToString(), e.Warns[1].ToString());
    ASSERT_EQ(e.Errors.size(), 1u);
    // Empty or absent arguments are kept as they are.
    e.RefNull("", "", "", std::monostate{});
    // The monostate value prints as nothing, just like the empty strings.
    EXPECT_EQ(e.Errors.back().ToString(), "RefNull, , , , ");
}

}  // namespace
