#pragma once
// Full-screen movie playback and device vibration. Headless: nothing is
// shown or felt; each request is recorded so the main loop and tests can
// read it back. Start-up plays its first-run video through the same player.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// What input does to a full-screen movie.
enum class MovieControlMode {
    Full,           // Playback controls are shown.
    Minimal,        // Only a minimal control set.
    CancelOnInput,  // Any touch or key ends the movie.
    Hidden,         // No controls; input does nothing.
};

struct MoviePlayback {
    std::string path;       // Movie file as given.
    Color background;       // Colour around the movie.
    MovieControlMode mode;  // Input handling.
};

class MoviePlayer {
public:
    static void PlayFullScreen(std::string_view path, const Color& background, MovieControlMode mode);
    // Every playback requested, in order.
    static std::vector<MoviePlayback> Played();
    static void Reset();
};

class Vibration {
public:
    static void Vibrate();
    static int Count();  // Vibrations requested so far.
    static void Reset();
};

}  // namespace engine
