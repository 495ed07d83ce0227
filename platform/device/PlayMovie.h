#pragma once
// Full-screen movie playback and vibration for the scripts.

#include <string>

class PlayMovie {
public:
    PlayMovie() = delete;
    // Black background; any touch or key ends the movie.
    static void playmovie(const std::string& moviepath);
    static void vibrate();
};
