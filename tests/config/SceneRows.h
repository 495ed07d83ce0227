#pragma once
// Rows of the scene tables written by hand, column by column as the tables
// list them, with the row text each must print: world maps (53 columns) and
// copy scenes (101 columns). Only the key, the name and the reference
// columns vary; every other column has a fixed value, and each row carries
// a list with the count -1 so that every row checks that the next column
// follows such a count directly.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/config/TableTestSupport.h"

namespace tabletest {

struct WorldmapRow {
    std::int32_t id = 1;           // MapID.
    std::string ename = "";        // Name column.
    std::int32_t child = 0;        // ChildCrossServerMapId.
    std::int32_t parent = 0;       // ParentLocalServerMapId.
    std::string icon = "icon";     // Icon.
    std::string safe = "A_1";      // SafePoint.
    std::string entry = "A_2";     // EntryPoint.
    std::string look = "A_3";      // LookPoint.
    std::string minimap = "mini";  // MiniMap.
    std::int32_t camera = 7;       // InitCameraView.
};

// Writes the row; returns its text.
inline std::string Write(Config::Fixtures::StreamWriter& w, const WorldmapRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("Name").S("Editor").I(4).BL({true, false}).I(6).I(r.child).I(r.parent).S(r.ename).S(r.icon);
    b.I(11).I(12).I(13).I(14).I(15).I(16).I(17).I(18).I(19).B(true).I(21).S("S22");  // SceneRuleID to SceneID
    b.B(true).B(false).B(true).I(26).I(27);  // revive options and counts
    b.S(r.safe).S(r.entry).S("tag").S(r.look).S("maps/a").IL({1, 2}).EmptyList(-1).I(35).S(r.minimap);
    b.FL({0.5f, -1}, "[0.5, -1]").FL({}, "[]").FL({1.0f / 3}, "[0.3333333]").FL({12345678}, "[1.234568E+07]");
    b.I(41).I(42).B(false).B(true).I(r.camera).S("region").B(true).B(false).I(49).S("statue");
    b.B(true).B(false).B(true);
    if (b.Columns() != 53) throw std::logic_error("a world map row has 53 columns");
    return b.Text();
}

struct CopysceneRow {
    std::int32_t id = 1;           // Id.
    std::string ename = "";        // Name column.
    std::int32_t parent = 0;       // ParentActivityId.
    std::string entry = "A_1";     // EntryPoint.
    std::string minimap = "mini";  // MiniMap.
    std::int32_t bornView = 7;     // BornView.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const CopysceneRow& r) {
    RowBuilder b(w);
    b.I(r.id).I(2).I(3).BL({false, true}).B(true).I(6).I(r.parent).S(r.ename);  // 1 to 8
    b.S("name").S("editor").S("info").S("scene");                               // 9 to 12
    for (int c = 13; c <= 31; ++c)                                              // the 19 switches
        b.B(c % 3 == 0);
    b.I(32).I(33).B(true).B(false).S("maps/c").S(r.entry).I(38).S("B_1").IL({5, 6, 7}).S("B_2");  // 32 to 41
    b.I(42).I(43).I(44).I(45).I(46).I(47).I(48).B(true).I(50).IL({}).EmptyList(-1);               // 42 to 52
    b.I(53).I(-54).B(false).S(r.minimap);                                                         // 53 to 56
    b.FL({1, 2}, "[1, 2]").FL({0.1f}, "[0.1]").FL({}, "[]").FL({-0.25f}, "[-0.25]");              // 57 to 60
    b.B(true).B(false).S("region").I(r.bornView).B(true).B(true).I(67).I(68);                     // 61 to 68
    b.SL({"p1", "p 2"}).SL({}).B(false).B(true).B(false).I(74).IL({9}).I(76).S("statue");         // 69 to 77
    b.B(true).B(false).F(1.5f, "1.5").B(true).I(82).I(83);                                        // 78 to 83
    b.B(false).B(true).B(false).B(true).I(88);                                                    // 84 to 88
    for (int c = 89; c <= 96; ++c)
        b.B(c % 2 == 1);
    b.I(97).I(98).B(true).B(false).B(true);  // 97 to 101
    if (b.Columns() != 101) throw std::logic_error("a copy scene row has 101 columns");
    return b.Text();
}

}  // namespace tabletest
