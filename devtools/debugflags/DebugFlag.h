#pragma once
// Debug switches for the scripts: a DebugFlag component placed once in a
// scene holds four switches; DebugFlagUtils reads and writes them and
// answers false while no live DebugFlag exists. The host only stores the
// switches; the scripts decide what each one turns on.

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"

namespace Utils {

class DebugFlag : public engine::GameBehaviour {
public:
    bool EnableHitZoneTest = false;   // Switch.
    bool EnableDrawLocation = false;  // Switch.
    bool EnableHpTxtId = false;       // Switch.
    bool DisableTv = false;           // Switch.

    // The last DebugFlag created, or null (also once it has been destroyed).
    static DebugFlag* GetInstance() { return _instance.Get(); }

    void Awake() override { _instance = this; }

private:
    static inline engine::Ref<DebugFlag> _instance;  // The last one created; reads missing once destroyed.
};

// The switches as the scripts see them (class-wide properties).
class DebugFlagUtils {
public:
    static bool EnableHitZoneTest();
    static void SetEnableHitZoneTest(bool on);
    static bool EnableDrawLocation();
    static void SetEnableDrawLocation(bool on);
    static bool EnableHpTxtId();
    static void SetEnableHpTxtId(bool on);
    static bool DisableTv();
    static void SetDisableTv(bool on);
};

}  // namespace Utils
