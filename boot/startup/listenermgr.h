#pragma once
// The progress bridge between start-up code and the boot panel: start-up
// calls the static operations, the panel subscribes its handlers while it
// is enabled. With no subscriber every call does nothing.

#include <string>
#include <string_view>

#include "engine/ui/UIEvent.h"

class listenermgr {
public:
    engine::UIEvent<float> luaAddTick;         // Points of percent added to the target.
    engine::UIEvent<float> luatick;            // Runtime start-up percent.
    engine::UIEvent<float> hotUpdateTick;      // Download fraction.
    engine::UIEvent<float> setdata;            // Download progress ends.
    engine::UIEvent<std::string> tipsAction;   // Tip text to show.
    engine::UIEvent<> luacomplete;             // Start-up is over.
    engine::UIEvent<bool> stopUpdateProgress;  // Pause or resume the creep.

    static listenermgr mgr;  // The one instance, for the whole run.

    static void UpdateHotUpdateProgress(float progress) { mgr.hotUpdateTick.Invoke(progress); }
    static void StopUpdateProgress(bool isStop) { mgr.stopUpdateProgress.Invoke(isStop); }
    static void SetData(float targetPro) { mgr.setdata.Invoke(targetPro); }
    static void AddTickProgress(float progress) { mgr.luaAddTick.Invoke(progress); }
    static void Tips(int tipsId);
    // An empty text shows nothing, so the previous tip stays.
    static void Tips(std::string_view tips);
};
