#pragma once
// Facade back-ends without overrides: they behave exactly as the base.
// Nothing in this build attaches them; the scripts can see them.

#include "platform/facade/PlatformHelper.h"

namespace Platform {

class IOSHelper : public PlatformHelper {};
class NonHelper : public PlatformHelper {};

// Registers the platform components under their script-visible type names,
// so code that names types in text can find and add them.
void RegisterComponentTypes();

}  // namespace Platform
