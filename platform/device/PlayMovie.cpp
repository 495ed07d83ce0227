/*
 * Passes both calls straight to the engine's static functions and keeps no state or result here.
 */
#include "platform/device/PlayMovie.h"

#include "engine/media/MoviePlayer.h"

void PlayMovie::playmovie(const std::string& moviepath) {
    engine::MoviePlayer::PlayFullScreen(moviepath, engine::Color::black(),
                                        engine::MovieControlMode::CancelOnInput);
}

void PlayMovie::vibrate() {
    engine::Vibration::Vibrate();
}
