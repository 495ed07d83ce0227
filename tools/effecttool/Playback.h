#pragma once
// `effecttool play`: opens an effect file in the preview scene
// (tools/effects/preview/PreviewScene.h) and plays its cutscene at a fixed frame rate, one world
// frame per step, printing after every frame what the preview shows:
//
//   effect 2001_bolt: 60 frames at 30 fps, length 1.9 s
//   frame 1 t=0.033 playhead=0.033
//     missile 10001: (0.000, 0.000, 0.200)
//     zone 11001: Cube at (0.000, 1.000, 0.200) scale (2.000, 2.000, 2.000) yaw 0.00 active
//     hits 11001: dummy1, dummy2
//     camera: (0.000, 3.500, -5.000) euler (14.04, 0.00, 0.00)
//
// Nodes are named by their kind and their track's ordinal, in hierarchy
// order: every missile's object ("none" while it has none), every target's
// zone object with its zone type, place, scale, heading and state, and the
// dummies in its hit map ("-" for none); then the rig camera's position and
// world Euler angles. Positions have three decimals, angles two. The
// playhead reads "stopped" once the cutscene has played to its end; frames
// after that still step the world (shakes finish, left-over effects go).
//
// Main thread only.

#include <cstdio>
#include <string>

namespace effecttool {

struct PlayOptions {
    static constexpr long long kMaxFrames = 100000;
    static constexpr double kMinFps = 1.0;
    static constexpr double kMaxFps = 1000.0;

    long long frames = 0;  // Frames to step; 0: as many as the effect lasts.
    double fps = 30.0;     // Frames per second.
};

// Plays the effect file and writes the trace to `out`. Raises
// engine::XmlError, Effector::EffectReadError or Effector::AttrFormatError
// for a file that cannot be opened as an effect.
void PlayEffect(const std::string& file, const PlayOptions& options, std::FILE* out);

}  // namespace effecttool
