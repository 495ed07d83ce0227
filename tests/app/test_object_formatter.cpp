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
    // Runs `code`, then formats the object it left in `subject` into `text`.
    void Format(const std::string& code) {
        ASSERT_TRUE(Run(code + "\ntext = Utils.DebugHelper.FormatOutput(subject)"));
    }
    // Whether the last formatted text has this whole line.
    bool HasLine(const std::string& line) {
        return Eval("('\\n' .. text):find('\\n" + line + "\\n', 1, true) ~= nil") == "true";
    }
};

TEST_F(ObjectFormatter, AnEnumerationValuePrintsItsConstantsNameOrItsNumber) {
    Format("subject = GameObject('pond'):AddComponent('Water')");
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.Reflective")) << Eval("text");
    Format("subject.m_WaterMode = Water.WaterMode.Simple");
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.Simple")) << Eval("text");
    // A value no constant has shows its number.
    Format("subject.m_WaterMode = 7");
    EXPECT_TRUE(HasLine("WaterMode m_WaterMode = WaterMode.7")) << Eval("text");
}

TEST_F(ObjectFormatter, ShowStaticListsClassConstantsToo) {
    Format("subject = GameObject('sky'):AddComponent('WeatherSystem')");
    EXPECT_FALSE(HasLine("int32 PhasesPerDay = 4")) << Eval("text");
    Format("Utils.DebugHelper.ShowStatic(true)");
    EXPECT_TRUE(HasLine("int32 PhasesPerDay = 4")) << Eval("text");
    EXPECT_TRUE(HasLine("int32 m_nDayTimeAnimationInterval = 100")) << Eval("text");
}

}  // namespace
