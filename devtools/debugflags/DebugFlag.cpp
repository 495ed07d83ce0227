#include "devtools/debugflags/DebugFlag.h"

namespace Utils {

namespace {
// Reading: true only when a live instance has the switch on. Writing: set
// on the live instance, ignored without one.
bool Read(bool DebugFlag::*sw) {
    DebugFlag* flag = DebugFlag::GetInstance();
    return flag != nullptr && flag->*sw;
}
void Write(bool DebugFlag::*sw, bool on) {
    if (DebugFlag* flag = DebugFlag::GetInstance()) flag->*sw = on;
}
}  // namespace

bool DebugFlagUtils::EnableHitZoneTest() {
    return Read(&DebugFlag::EnableHitZoneTest);
}
void DebugFlagUtils::SetEnableHitZoneTest(bool on) {
    Write(&DebugFlag::EnableHitZoneTest, on);
}
bool DebugFlagUtils::EnableDrawLocation() {
    return Read(&DebugFlag::EnableDrawLocation);
}
void DebugFlagUtils::SetEnableDrawLocation(bool on) {
    Write(&DebugFlag::EnableDrawLocation, on);
}
bool DebugFlagUtils::EnableHpTxtId() {
    return Read(&DebugFlag::EnableHpTxtId);
}
void DebugFlagUtils::SetEnableHpTxtId(bool on) {
    Write(&DebugFlag::EnableHpTxtId, on);
}
bool DebugFlagUtils::DisableTv() {
    return Read(&DebugFlag::DisableTv);
}
void DebugFlagUtils::SetDisableTv(bool on) {
    Write(&DebugFlag::DisableTv, on);
}

}  // namespace Utils
