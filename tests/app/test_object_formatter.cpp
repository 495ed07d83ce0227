// The object formatter on host components as a script formats them under
// the host's registrations: enumeration values by their constants' names,
// and class constants among the static members.

#include "tests/app/HostScripts.h"

#include "devtools/debugflags/DebugHelper.h"

namespace {

using hostscripts::HostScripts;

class ObjectFormatter : public HostScripts {
protected:
    ~ObjectFormatter() override { Utils::DebugHelper::ShowStatic(false); }
    // Whether the last formatted text has this whole line.
    bool HasLine(const std::string& line) {
        return Eval("('\\n' .. text):find('\\n" + line + "\\n', 1, true) ~= nil") == "true";
    }
};

TEST_F(ObjectFormatter, AnEnumerationValuePrintsItsConstantsNameOrItsNumber) {
    ASSERT_TRUE(Run(R"(
        water = GameObject("pond"):AddComponent("Water")
        text = Utils.DebugHelper.FormatOutput(water)
    )"));
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.Reflective")) << Eval("text");
    ASSERT_TRUE(Run(R"(
        water.m_WaterMode = Water.WaterMode.Simple
        text = Utils.DebugHelper.FormatOutput(water)
    )"));
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.Simple")) << Eval("text");
    // A value no constant has shows its number.
    ASSERT_TRUE(Run("water.m_WaterMode = 7  text = Utils.DebugHelper.FormatOutput(water)"));
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.7")) << Eval("text");
}

TEST_F(ObjectFormatter, ShowStaticListsClassConstantsToo) {
    ASSERT_TRUE(Run(R"(
        weather = GameObject("sky"):AddComponent("WeatherSystem")
        text = Utils.DebugHelper.FormatOutput(weather)
    )"));
    EXPECT_FALSE(HasLine("int32 PhasesPerDay = 4")) << Eval("text");
    ASSERT_TRUE(Run(R"(
        Utils.DebugHelper.ShowStatic(true)
        text = Utils.DebugHelper.FormatOutput(weather)
    )"));
    EXPECT_TRUE(HasLine("int32 PhasesPerDay = 4")) << Eval("text");
    EXPECT_TRUE(HasLine("int32 m_nDayTimeAnimationInterval = 100")) << Eval("text");
}

}  // namespace
