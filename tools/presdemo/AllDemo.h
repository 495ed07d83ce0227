#pragma once
// presdemo's all mode: a rig, a day cycle, a projector shadow and a short
// story cutscene with a role swap, a shake and bullet comments, together.

// Prints a compact trace to stdout; returns the exit code.
int RunAll(int frames);
