// CSV text: the reader's character rules (one table covering every rule),
// dropping empty rows, the writer's quoting and its ragged-row failure,
// numbered sections, a write-then-read round trip, and the list text.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/framework/CSV.h"

namespace {

using Config::CSV;
using Rows = CSV::Rows;

Rows ParseText(const std::string& text, bool clearEmpty = false) {
    std::istringstream in(text);
    return CSV::Parse(in, clearEmpty);
}

std::string WriteText(const Rows& rows) {
    std::ostringstream out;
    CSV::Write(rows, out);
    return out.str();
}

TEST(CSVReader, CharacterRules) {
    // Q stands for the double quote in the case names.
    struct Case {
        const char* input;
        Rows rows;
    };
    const Case cases[] = {
        {"", {}},
        {"a,b\r\n", {{"a", "b"}}},
        {"a,b", {{"a", "b"}}},
        {"a,\r\n", {{"a", ""}}},
        {"a,", {{"a", ""}}},
        {"a\nb\r\n", {{"a\nb"}}},                      // a bare LF is data
        {"a\rb\r\n", {{"a\rb"}}},                      // a CR not before LF stays
        {"a\r,b\r\n", {{"a\r", "b"}}},
        {"a\r\r\n", {{"a\r\r\n"}}},                    // the row does not end there
        {"\"x\"\"y\",z\r\n", {{"x\"y", "z"}}},         // doubled quotes
        {"\"ab\"cd,e", {{"abcd", "e"}}},               // text after a closing quote
        {"ab\"c", {{"ab\"c"}}},                        // a quote inside an unquoted cell
        {"\"a,b\r\nc\"", {{"a,b\r\nc"}}},              // comma and line end inside quotes
        {"\"abc", {{"abc"}}},                          // an unclosed quote keeps what was read
        {"\"a\"\r\nb\r\n", {{"a"}, {"b"}}},            // closing quote then the row's end
        {"a\r", {{"a\r"}}},                            // a CR at the end of input
        {",,\r\n", {{"", "", ""}}},
        {"\r\n\r\n", {{""}, {""}}},
        {"x\r\n\r\ny", {{"x"}, {""}, {"y"}}},
        {"名,字\r\n", {{"名", "字"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseText(c.input), c.rows) << testing::PrintToString(std::string(c.input));
}

TEST(CSVReader, EmptyRowsAreDroppedOnlyWhenAsked) {
    EXPECT_EQ(ParseText(",,\r\n", true), Rows{});
    EXPECT_EQ(ParseText("\r\n\r\n", true), Rows{});
    EXPECT_EQ(ParseText("a\r\n,\r\nb", true), (Rows{{"a"}, {"b"}}));
    std::istringstream in(",,\r\nx\r\n");
    EXPECT_EQ(CSV::Parse(in), (Rows{{"x"}}));  // the one-argument form drops them
    EXPECT_EQ(ParseText("", true), Rows{});
}

TEST(CSVWriter, QuotesWhatNeedsQuoting) {
    EXPECT_EQ(WriteText({}), "");
    EXPECT_EQ(WriteText({{"a\"b", "a,b", "  ", "x\ry", "l\nf", ""}}), "\"a\"\"b\",\"a,b\",  ,\"x\ry\",\"l\nf\",\r\n");
    EXPECT_EQ(WriteText({{}, {}}), "");  // rows without cells write nothing
}

TEST(CSVWriter, ARaggedRowFailsAfterTheRowsBeforeIt) {
    std::ostringstream out;
    try {
        CSV::Write({{"a", "b"}, {"c"}, {"d", "e"}}, out);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "csv里每行数据个数应该相同，但这里第1行，数据有1个,跟第一行2,个数不符合");
    }
    EXPECT_EQ(out.str(), "a,b\r\n");
}

TEST(CSVWriter, WrittenRowsReadBackUnchanged) {
    std::mt19937 rng(22);
    const char alphabet[] = {'a', 'b', ',', '"', '\r', '\n', ' ', 'z'};
    for (int round = 0; round < 200; ++round) {
        const std::size_t cols = rng() % 4 + 1, rowCount = rng() % 5 + 1;
        Rows rows(rowCount, CSV::Row(cols));
        for (auto& row : rows)
            for (auto& cell : row)
                for (std::size_t n = rng() % 6; n; --n)
                    cell += alphabet[rng() % sizeof alphabet];
        // A row of one empty cell writes as a bare line end, which reads as
        // a row of one empty cell again.
        EXPECT_EQ(ParseText(WriteText(rows)), rows) << testing::PrintToString(WriteText(rows));
    }
}

TEST(CSVSections, NumberedTextsBySection) {
    std::istringstream in("5,five\r\n#items\r\n1,one,extra\r\n 2 ,two\r\n#other,ignored\r\n+1,x\r\n");
    const CSV::Sections s = CSV::ParseCSVText(in);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.at("items"), (std::map<std::uint16_t, std::string>{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(s.at("other"), (std::map<std::uint16_t, std::string>{{1, "x"}}));
}

TEST(CSVSections, BadSectionTextsFail) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"#a\r\n#a\r\n", "row 1: section \"a\" occurs twice"},
        {"#a\r\n1,x\r\n1,y\r\n", "row 2: key 1 occurs twice in section \"a\""},
        {"#a\r\n1\r\n", "row 1: key 1 has no text"},
        {"#a\r\n65536,x\r\n", "row 1: \"65536\" is not a number from 0 to 65535"},
        {"#a\r\n-1,x\r\n", "row 1: \"-1\" is not a number from 0 to 65535"},
        {"#a\r\n,x\r\n", "row 1: \"\" is not a number from 0 to 65535"},
        {"#a\r\n1x,y\r\n", "row 1: \"1x\" is not a number from 0 to 65535"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        try {
            CSV::ParseCSVText(in);
            ADD_FAILURE() << c.input;
        } catch (const Config::CSVError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    std::istringstream edge("#a\r\n0,zero\r\n65535,max\r\n-0,again\r\n");
    EXPECT_THROW(CSV::ParseCSVText(edge), Config::CSVError);  // -0 is key 0 a second time
}

TEST(CSVListText, ItemsJoinedInBrackets) {
    struct Rec {
        std::string ToString() const { return "(1,a)"; }
    };
    EXPECT_EQ(CSV::ToString(std::vector<int>{}), "[]");
    EXPECT_EQ(CSV::ToString(std::vector<int>{1, 2}), "[1, 2]");
    EXPECT_EQ(CSV::ToString(std::vector<bool>{true, false}), "[True, False]");
    EXPECT_EQ(CSV::ToString(std::vector<float>{0.5f, 0.00001f, 12345678.0f, 3.0f}), "[0.5, 1E-05, 1.234568E+07, 3]");
    EXPECT_EQ(CSV::ToString(std::vector<std::string>{"a b", ""}), "[a b, ]");
    EXPECT_EQ(CSV::ToString(std::vector<Rec>{{}, {}}), "[(1,a), (1,a)]");
}

}  // namespace
