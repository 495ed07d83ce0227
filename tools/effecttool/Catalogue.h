#pragma once
// `effecttool catalogue` and `effecttool new` on a project folder
// (Effector::Settings::projectDir).
//
// catalogue loads the tool's table pack and the effect directory, builds
// the effect catalogue and prints it, one entry a line in catalogue order
// (the effects of the professions, then those of the monsters, then the
// effect files nobody uses), tab-separated, "-" for an empty value; every
// entry is opened on a stand-in model to count its nodes:
//
//   # effect	animation directory	avatar path	nodes
//   7_seven	prof/male	-	3
//   1003_q	-	-	unreadable
//
// then the client effect files by model path:
//
//   # client effects: model path	file	elements
//   models/hero	../effectconfig/client/hero.xml	2
//
// Duplicate ids and model paths, looping skill chains and missing model rows
// are logged (stderr); so is the reason an entry does not open. The result
// is false when an entry does not open.
//
// new builds a new effect with the default nodes on a stand-in attacker and
// saves it as {id}_{name}.xml in the effect directory; it refuses (false,
// with the reason logged) when a file of that id is there already or the
// tool refuses the save.
//
// Main thread only.

#include <cstdint>
#include <cstdio>
#include <string>

namespace effecttool {

bool PrintCatalogue(std::FILE* out);
bool NewEffect(std::int32_t id, const std::string& name, std::FILE* out);

}  // namespace effecttool
