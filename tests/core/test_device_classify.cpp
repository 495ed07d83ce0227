/*
 * Feeds chosen hardware figures to DeviceClassify and checks the levels it derives from them. Use
 * copies a Device row into the static SystemInfo fields, and the Calc functions and IsSimulator
 * work from those fields when called, so the fields must be set first. InitLevel stores its
 * results in static levels, which the getters return and the setters overwrite. Both sets of
 * statics outlive a test, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include "core/device/DeviceClassify.h"
#include "engine/app/SystemInfo.h"

namespace {

// The rows below fill this by position, and four neighbouring fields are ints: a field added or
// moved in the middle would shift the numbers without a compile error.
struct Device {
    const char* model;
    const char* gpu;
    int memoryMb;
    int cores;
    int mhz;
    int vramMb;
};

// Writes all six fields, so no figure is left over from the row before.
void Use(const Device& d) {
    engine::SystemInfo::deviceModel = d.model;
    engine::SystemInfo::graphicsDeviceName = d.gpu;
    engine::SystemInfo::systemMemorySize = d.memoryMb;
    engine::SystemInfo::processorCount = d.cores;
    engine::SystemInfo::processorFrequency = d.mhz;
    engine::SystemInfo::graphicsMemorySize = d.vramMb;
}

class DeviceClassifyTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the next test starts from the defaults.
    void TearDown() override {
        engine::SystemInfo::Reset();
        DeviceClassify::ResetLevels();
    }
};

}  // namespace

TEST_F(DeviceClassifyTest, ClassifiesTheDeviceTable) {
    // A table value of -1 means that the GPU is not in the table, and quality then comes from
    // memory and processor, or from the emulator rule. Otherwise quality equals the table value,
    // except that 2 becomes 1 with less than 3000 MB.
    struct Case {
        Device device;
        int table;    // CalcAndroidQualityLevel
        int quality;  // CalcQualityLevel
    };
    // Many rows sit on either side of a limit and differ in one figure. For an unknown GPU, 4000
    // MB, 8 cores, 2201 MHz and 1024 MB of graphics memory give 3; 2200 MHz, 5 cores or 511 MB of
    // graphics memory each bring that down to 2. When changing a limit, change both of its rows.
    const Case cases[] = {
        // Adreno: listed numbers, 510 by clock, anything else low whatever the memory.
        {{"phone", "Adreno (TM) 650", 8000, 8, 2800, 2048}, 1, 1},
        {{"phone", "Adreno (TM) 640", 2000, 8, 2800, 2048}, 3, 3},
        {{"phone", "Adreno (TM) 510", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Adreno (TM) 510", 4000, 8, 1900, 1024}, 1, 1},
        {{"phone", "Adreno (TM) 612", 4000, 8, 1800, 1024}, 3, 3},
        {{"phone", "Adreno (TM) 618", 2000, 8, 1800, 1024}, 3, 3},
        // Mali-G.
        {{"phone", "Mali-G72 MP12", 4000, 8, 2000, 1024}, 3, 3},
        {{"phone", "Mali-G71 MP20", 4000, 8, 2000, 1024}, 3, 3},
        {{"phone", "Mali-G71 MP8", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-G76 MP10", 4000, 8, 2000, 1024}, 3, 3},
        // Mali-G52 is unknown to the table: memory and processor decide.
        {{"phone", "Mali-G52", 4000, 8, 2201, 1024}, -1, 3},
        {{"phone", "Mali-G52", 3000, 8, 2100, 1024}, -1, 1},
        // Mali-T880 by clock, MP12 and non-MP4 low.
        {{"phone", "Mali-T880 MP4", 4000, 8, 2501, 1024}, 3, 3},
        {{"phone", "Mali-T880 MP4", 4000, 8, 2400, 1024}, 2, 2},
        {{"phone", "Mali-T880 MP4", 4000, 8, 2300, 1024}, 1, 1},
        {{"phone", "Mali-T880 MP12", 4000, 8, 2600, 1024}, 1, 1},
        {{"phone", "Mali-T880 MP2", 4000, 8, 2600, 1024}, 1, 1},
        {{"phone", "Mali-T860 MP2", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-T860 MP1", 4000, 8, 2000, 1024}, 1, 1},
        {{"phone", "Mali-T830 MP3", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-T760 MP8", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-T628 MP6", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-T720 MP4", 4000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-T720 MP2", 4000, 8, 2000, 1024}, -1, 2},
        // Plain Mali is low; PowerVR by model number.
        {{"phone", "Mali-400 MP", 4000, 8, 2000, 1024}, 1, 1},
        {{"phone", "PowerVR Rogue GE8100", 4000, 8, 2000, 1024}, 3, 3},
        {{"phone", "PowerVR GT7400 Plus", 4000, 8, 2000, 1024}, 3, 3},
        {{"phone", "PowerVR Rogue GE8320", 4000, 8, 2000, 1024}, -1, 2},
        // Case does not matter.
        {{"phone", "ADRENO (TM) 640", 4000, 8, 2000, 1024}, 3, 3},
        // A table result of 2 drops to 1 below 3000 MB; 3 never drops.
        {{"phone", "Mali-G71 MP8", 2999, 8, 2000, 1024}, 2, 1},
        {{"phone", "Mali-G71 MP8", 3000, 8, 2000, 1024}, 2, 2},
        {{"phone", "Mali-G72 MP12", 1000, 8, 2000, 1024}, 3, 3},
        // Unknown GPU: the memory and processor rule.
        {{"phone", "Headless Renderer", 3000, 8, 2200, 1024}, -1, 2},
        {{"phone", "Headless Renderer", 3000, 8, 2199, 1024}, -1, 1},
        {{"phone", "Headless Renderer", 2500, 8, 3000, 4096}, -1, 1},
        {{"phone", "Headless Renderer", 4000, 8, 2200, 1024}, -1, 2},
        {{"phone", "Headless Renderer", 4000, 8, 2201, 1024}, -1, 3},
        {{"phone", "Headless Renderer", 4000, 8, 2201, 511}, -1, 2},
        {{"phone", "Headless Renderer", 4000, 5, 2201, 1024}, -1, 2},
        {{"phone", "Headless Renderer", 8000, 3, 3000, 4096}, -1, 1},
        // Emulators get 3 without the table; both texts must match.
        {{"MuMu", "MUMU GL", 1000, 2, 1000, 128}, -1, 3},
        {{"Tencent Buddy", "ANGLE (Direct3D11)", 1000, 2, 1000, 128}, -1, 3},
        {{"MuMu", "Adreno (TM) 650", 1000, 2, 1000, 128}, 1, 1},
    };
    for (const Case& c : cases) {
        Use(c.device);
        // The checks share two source lines for the whole table, so this text is what tells which
        // row failed.
        const std::string what = std::string(c.device.model) + " / " + c.device.gpu + " " +
                                 std::to_string(c.device.memoryMb) + "MB " + std::to_string(c.device.cores) +
                                 "x" + std::to_string(c.device.mhz) + "MHz";
        EXPECT_EQ(DeviceClassify::CalcAndroidQualityLevel(), c.table) << what;
        EXPECT_EQ(DeviceClassify::CalcQualityLevel(), c.quality) << what;
    }
}

TEST_F(DeviceClassifyTest, EmulatorRuleNeedsModelAndGpuTogether) {
    // The pairs that count are mumu with mumu and tencent with angle, in upper or lower case. Half
    // a pair is not enough: a "mumu x" model with an Adreno GPU is a real device here.
    const struct {
        const char* model;
        const char* gpu;
        bool simulator;
    } cases[] = {
        {"MuMu", "MuMu GL", true},  {"mumu x", "Adreno", false},    {"Pixel", "mumu", false},
        {"TENCENT", "angle", true}, {"tencent", "Mali-G72", false}, {"Pixel", "ANGLE", false},
    };
    for (const auto& c : cases) {
        engine::SystemInfo::deviceModel = c.model;
        engine::SystemInfo::graphicsDeviceName = c.gpu;
        EXPECT_EQ(DeviceClassify::IsSimulator(), c.simulator) << c.model << " / " << c.gpu;
    }
}

TEST_F(DeviceClassifyTest, InitLevelStoresTheLevelsAndScriptsMayOverwriteThem) {
    // These are the defaults before InitLevel has run: both levels 2 and no Mali.
    EXPECT_EQ(DeviceClassify::GetMemoryLevel(), 2);
    EXPECT_EQ(DeviceClassify::GetQualityLevel(), 2);
    EXPECT_FALSE(DeviceClassify::IsGraphicsMali());

    // One megabyte below the 3000 limit, with a plain Mali GPU that the table rates low.
    Use({"phone", "Mali-400 MP", 2999, 4, 1500, 256});
    DeviceClassify::InitLevel();
    EXPECT_EQ(DeviceClassify::GetMemoryLevel(), 1);
    // Computed afresh from SystemInfo, it must agree with the level that InitLevel stored.
    EXPECT_EQ(DeviceClassify::CalcMemoryLevel(), 1);
    EXPECT_EQ(DeviceClassify::GetQualityLevel(), 1);
    EXPECT_TRUE(DeviceClassify::IsGraphicsMali());
    // True at quality level 1, and false further down once the level is 3.
    EXPECT_TRUE(DeviceClassify::IsLowLoaded());
    EXPECT_EQ(DeviceClassify::GetSystemMemory(), 2999);

    // Differs from the first device in each stored value, so a level that InitLevel failed to
    // refresh would show.
    Use({"phone", "Adreno (TM) 640", 3000, 8, 2500, 1024});
    DeviceClassify::InitLevel();  // recomputes all three
    EXPECT_EQ(DeviceClassify::GetMemoryLevel(), 3);
    EXPECT_EQ(DeviceClassify::GetQualityLevel(), 3);
    EXPECT_FALSE(DeviceClassify::IsGraphicsMali());
    EXPECT_FALSE(DeviceClassify::IsLowLoaded());

    // The setters replace the stored values whatever the hardware says; SystemInfo still describes
    // the Adreno device when Mali is set to true.
    DeviceClassify::SetQualityLevel(DeviceClassify::QUALITY_EXTREME);
    DeviceClassify::SetMemoryLevel(7);  // no range check
    DeviceClassify::SetIsGraphicsMali(true);
    EXPECT_EQ(DeviceClassify::GetQualityLevel(), 4);
    EXPECT_EQ(DeviceClassify::GetMemoryLevel(), 7);
    EXPECT_TRUE(DeviceClassify::IsGraphicsMali());

    // The platform answers are the same after two different devices and after the setters.
    EXPECT_TRUE(DeviceClassify::IsAndroid());
    EXPECT_FALSE(DeviceClassify::IsiOS());
    EXPECT_EQ(DeviceClassify::GetIOSDeviceGeneration(), -1);
}
