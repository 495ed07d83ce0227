#pragma once
// Channel and region numbers of this build.

namespace Platform {

struct VersionInfoInt {
    enum class ChannelEnum { OVERSEA = 4, TAIWAN = 5, THAILAND = 6, VIET = 7 };
    enum class Region { Oversea = 0, Taiwan = 1, Hongkong = 2, Thailand = 3, Viet = 4 };

    // The same channel as the facade's GetChannelId and GetChannelIdInt.
    static int GetChannelInt() { return static_cast<int>(ChannelEnum::OVERSEA); }
};

}  // namespace Platform
