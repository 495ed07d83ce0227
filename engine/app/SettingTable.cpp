/*
 * Looks up rows of the compile-time settings table, words the unknown-key warning and the printed
 * list, and reads values through Settings with the row's default. The table is scanned from the
 * start on each lookup. Returned row pointers point into the table itself and stay valid for the
 * whole run.
 */
#include "engine/app/SettingTable.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/text/Ascii.h"

namespace engine {

namespace {

// Edits (insert, delete, replace, swap of neighbours) from a to b; letter
// case does not count.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::string x = AsciiLower(a), y = AsciiLower(b);
    const std::size_t n = x.size(), m = y.size();
    // d[i][j] is the distance between the first i letters of x and the first j of y. Row 0 and
    // column 0 are pure inserts and deletes.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap costs 1 where two replacements would cost 2, so "hots" is 1 away from "host".
            // A swapped pair is not edited further: "ca" to "abc" takes 3, not 2.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

std::string Number(double v) {
    std::string text = fmt::format("{}", v);
    // Keeps a whole number recognisable as a Number setting: "15" becomes "15.0", while "0.5" and
    // "1e+20" stay as they are.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

const SettingRow* FindSettingRow(std::string_view key) {
    for (const SettingRow& row : kSettingTable)
        if (row.key == key) return &row;
    return nullptr;
}

std::optional<std::string> UnknownSettingWarning(std::string_view key) {
    if (FindSettingRow(key)) return std::nullopt;
    // The prefix must end at a dot: "fetch" passes because of "fetch.proxy", "fet" does not.
    for (const SettingRow& row : kSettingTable)
        if (row.key.size() > key.size() && row.key.starts_with(key) && row.key[key.size()] == '.')
            return std::nullopt;
    // A slip of a letter or two in a long key; never a guess for a short one.
    const std::size_t most = key.size() < 6 ? 1 : key.size() < 16 ? 2 : 3;
    const SettingRow* nearest = nullptr;
    // Starting one above the limit makes d < best admit distances up to the limit only: a
    // 12-letter key allows 2 edits, so best starts at 3. On a tie the earlier row stays.
    std::size_t best = most + 1;
    for (const SettingRow& row : kSettingTable) {
        const std::size_t d = EditDistance(key, row.key);
        if (d < best) {
            best = d;
            nearest = &row;
        }
    }
    if (nearest) return fmt::format("unknown setting '{}' (did you mean {}?)", key, nearest->key);
    return fmt::format("unknown setting '{}' (brisel --list-settings lists them)", key);
}

std::string SettingDefaultText(const SettingRow& row) {
    if (!row.shownDefault.empty()) return std::string(row.shownDefault);
    switch (row.type) {
        case SettingType::Bool: return row.boolDefault ? "true" : "false";
        case SettingType::Int:
            // Only whole multiples get the second form: 67108864 prints as "67108864 (64 MiB)",
            // 1024 as "1024".
            if (row.intDefault >= kMiB && row.intDefault % kMiB == 0)
                return fmt::format("{} ({} MiB)", row.intDefault, row.intDefault / kMiB);
            return std::to_string(row.intDefault);
        case SettingType::Number: return Number(row.numberDefault);
        case SettingType::Text: return row.textDefault.empty() ? "\"\"" : std::string(row.textDefault);
    }
    return {};
}

std::string SettingListText() {
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : kSettingTable)
        rows.push_back(&row);
    // Sorts pointers, as the table itself is constant.
    std::sort(rows.begin(), rows.end(), [](const SettingRow* a, const SettingRow* b) { return a->key < b->key; });
    std::size_t keyWidth = 0;
    for (const SettingRow* row : rows)
        keyWidth = std::max(keyWidth, row->key.size());
    // A minimum, not a cut: the 26-character default of boot.cdnHost pushes its meaning two
    // columns to the right.
    constexpr std::size_t kDefaultWidth = 24;
    std::string out = fmt::format("{:<{}}  {:<{}}  {}\n", "KEY", keyWidth, "DEFAULT", kDefaultWidth, "MEANING");
    for (const SettingRow* row : rows)
        out += fmt::format("{:<{}}  {:<{}}  {}\n", row->key, keyWidth, SettingDefaultText(*row), kDefaultWidth,
                           row->meaning);
    return out;
}

// None of these four readers checks row.type; GetSetting picks the matching one at compile time. A
// direct caller with the wrong row would get that row's unused default.
bool SettingBool(const SettingRow& row, std::optional<bool> fallback) {
    return Settings::GetBool(row.key, fallback.value_or(row.boolDefault));
}

std::int64_t SettingInt(const SettingRow& row, std::optional<std::int64_t> fallback) {
    return Settings::GetInt(row.key, fallback.value_or(row.intDefault));
}

double SettingNumber(const SettingRow& row, std::optional<double> fallback) {
    return Settings::GetDouble(row.key, fallback.value_or(row.numberDefault));
}

std::string SettingText(const SettingRow& row, std::optional<std::string_view> fallback) {
    // value_or asks whether a fallback was given, so an empty text passed in still replaces the
    // row's default.
    return Settings::GetString(row.key, fallback.value_or(row.textDefault));
}

}  // namespace engine
