/*
 * Counts frames until at least half a second of real time has passed, then divides by the time
 * that really elapsed, so a window that closes late still averages correctly.
 */
#include "devtools/overlays/DebugInfo.h"

#include "engine/gui/GUI.h"
#include "engine/scene/Time.h"
#include "engine/text/NumberText.h"

void DebugInfo::Start() {
    oldTime = engine::Time::realtimeSinceStartup();
}

void DebugInfo::Update() {
    ++frame;  // the frame that closes a window counts in it
    const float now = engine::Time::realtimeSinceStartup();
    if (now - oldTime >= INTERVAL) {
        // For example, 30 frames in 0.6 s give 50.
        frameRate = static_cast<float>(frame) / (now - oldTime);
        oldTime = engine::Time::realtimeSinceStartup();
        frame = 0;
    }
}

void DebugInfo::OnGUI() {
    engine::GUI::Label({25, 25, 160, 20}, "FPS : " + engine::FloatText(frameRate));
}
