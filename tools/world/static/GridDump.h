#pragma once
// A plain-text listing of a baked grid for people and golden tests: a header
// with the counts and settings, then one line per cube,
//   x z k top bottom mask terrain region
// cell by cell (x, then z, then bottom-up), heights with two decimals as
// stored, then the totals. Nothing in it depends on timing or locale.

#include <string>

namespace GridEditor {

class GridCreator;

std::string DumpGrid(const GridCreator& creator);

}  // namespace GridEditor
