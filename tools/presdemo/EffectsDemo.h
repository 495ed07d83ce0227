#pragma once
// presdemo's effects mode: one frame of each camera image effect and its draw log.

// Prints the runs to stdout; returns the exit code.
int RunEffects();
