#pragma once
// uisim richtext TEXT [--width W] [--font-size S] [--dump]
//
// Puts a chat line through the emoticon registry and a rich text W units
// wide (default 400, font size S, default 20) on an 800 x 600 screen, runs
// a frame and prints the processed text, each link with its vertex range
// and boxes, and each emoticon with its placeholder vertex, where it was
// placed and whether it shows. The demo registry knows {aa} (an image 30
// tall) and {bb} (24 tall, twice as wide), both with templates.

#include "engine/cli/CommandLine.h"

namespace uisim {

// The operand and options of the "richtext" command; returns the exit code.
int RunRichText(const cli::Args& args);

}  // namespace uisim
