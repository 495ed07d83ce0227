// effecttool catalogue and effecttool new on a small project folder: the
// tool's table pack at DIR/assets/tools/effecteditor/effectorcfg, effect
// files and a client effect file in DIR/../effectconfig.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "tests/tools/effects/CatalogueFixture.h"

namespace {

using effecttest::CataloguePack;

// Result of one tool run. A status of -1 means the tool could not be started or did not exit
// normally, so it never matches the 0, 1 or 2 the tests expect.
struct ToolRun {
    int status;       // Exit status.
    std::string out;  // Standard output.
    std::string err;  // Standard error.
};

class EffectToolCatalogue : public effecttest::CatalogueTest {
protected:
    // Pastes args into the shell command unquoted, so the shell splits them into words; only the
    // two paths are quoted. popen pipes standard output alone, so standard error goes to a file in
    // the temp folder. The redirection truncates that file, so a run never sees the errors of the
    // run before.
    ToolRun Run(const std::string& args) const {
        const std::filesystem::path errFile = temp.path() / "stderr.txt";
        const std::string command = std::string(BRISEL_EFFECTTOOL) + " " + args + " --project '" +
                                    Effector::Settings::projectDir.string() + "' 2>'" + errFile.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return {-1, "", "cannot start"};
        ToolRun run{-1, "", ""};
        std::array<char, 512> buf;
        // Each read takes at most 511 characters plus the terminator; a longer line arrives in
        // pieces that the appends join again.
        while (std::fgets(buf.data(), buf.size(), pipe))
            run.out += buf.data();
        // pclose waits for the tool to end, so it has to come before the error file is read;
        // earlier the file could still be incomplete.
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        run.err = text.str();
        return run;
    }

    // Profession 1 (model 500) uses 7 and 1001 through its active skill 10;
    // monster 1 (model 600) uses 2001 and 2002 through its chain 20 -> 21.
    void Project() {
        // The pack links owner to skill to buff to effect id. For monster 1 that is chain skill
        // 20, buff 200, effect 2001, then skill 21, buff 201, effect 2002. No table row refers to
        // 9000, and two files carry the id 1001.
        CataloguePack pack;
        pack.Model(500, "prof/male").Model(600, "mon/anim");
        pack.Profession(1, 500, 500).ProfessionSkills(1, {10}, {});
        pack.Skill(10, true, {100}).Skill(20, false, {200}, 21).Skill(21, false, {201});
        pack.EffectBuff(100, 1001, {7}).EffectBuff(200, 2001, {}).EffectBuff(201, 2002, {});
        pack.Monster(1, 600, 20, {});
        pack.WriteTo(Effector::Settings::projectDir);
        EffectFiles({"7_seven.xml", "1001_fire.xml", "1001_zcopy.xml", "2001_bolt.xml", "2002_m2.xml", "9000_unused.xml"});
        effecttest::WriteText(EffectDir() / "client/hero.xml", "<Client modelPath=\"Models/Hero\"><Die/><BeHit/></Client>");
    }
};

TEST_F(EffectToolCatalogue, PrintsTheCatalogueAndSavesANewEffect) {
    Project();
    const std::string dir = ListedDir();
    ToolRun run = Run("catalogue");
    ASSERT_EQ(run.status, 0) << run.err;
    // Effects in use come first, with the animation directory of the model that uses them; unused
    // ones follow with a dash. Of the two files for 1001 only 1001_fire is listed. The client
    // file's model path is printed in lower case, and its Die and BeHit elements give the count 2.
    EXPECT_EQ(run.out,
              "# effect\tanimation directory\tavatar path\tnodes\n"
              "7_seven\tprof/male\t-\t2\n"
              "1001_fire\tprof/male\t-\t2\n"
              "2001_bolt\tmon/anim\t-\t2\n"
              "2002_m2\tmon/anim\t-\t2\n"
              "9000_unused\t-\t-\t2\n"
              "# client effects: model path\tfile\telements\n"
              "models/hero\t" + dir + "/client/hero.xml\t2\n");
    // The duplicate id is reported on standard error, yet the run above still exits with 0.
    EXPECT_NE(run.err.find("加载文件=" + dir + "/1001_zcopy.xml，重复的EffectBuffTemplateID=1001"), std::string::npos)
        << run.err;

    run = Run("new --id 1002 --name ice");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir + "/1002_ice.xml\n");
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file((EffectDir() / "1002_ice.xml").c_str()));
    const pugi::xml_node root = saved.document_element();
    EXPECT_STREQ(root.name(), "EffectBuff");
    EXPECT_EQ(root.attribute("effectId").as_int(), 1002);
    EXPECT_STREQ(root.attribute("effectBuffTemplateName").value(), "ice");
    // Flattens the template's children into one string, so a single comparison checks their names,
    // kinds and order. Each entry ends in a space, hence the trailing one in the expected text.
    std::string children;
    for (const pugi::xml_node child : root.child("EffectBuffTemplate").children()) {
        children += child.name();
        if (const pugi::xml_attribute kind = child.attribute("objtype")) children += std::string(":") + kind.value();
        children += " ";
    }
    EXPECT_EQ(children, "Anim CreateObj:sfx CreateObj:sfxbind Audio ");

    // A file of the id is there: nothing is saved.
    run = Run("new --id 1001 --name other");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir + "/1001_fire.xml: holds the effect 1001 already"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(EffectDir() / "1001_other.xml"));

    // The new effect is listed with the unused ones; an effect that does
    // not open is shown and fails the run.
    effecttest::WriteText(EffectDir() / "9001_broken.xml", "<EffectBuff effectId=\"9001\">");
    run = Run("catalogue");
    EXPECT_EQ(run.status, 1);
    // Searching for the four rows as one string also checks that they are adjacent and in this
    // order: 1002 sorts ahead of 9000 among the unused effects, and the unclosed root element of
    // 9001 makes it unreadable without stopping the listing.
    EXPECT_NE(run.out.find("2002_m2\tmon/anim\t-\t2\n1002_ice\t-\t-\t5\n9000_unused\t-\t-\t2\n9001_broken\t-\t-\tunreadable\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("9001_broken.xml"), std::string::npos) << run.err;
}

// The steps share one project folder and build on each other. Problems in the project exit with 1,
// a bad command line with 2.
TEST_F(EffectToolCatalogue, BadProjectsAndCommandLines) {
    // No table pack.
    EffectFiles({"7_seven.xml"});
    ToolRun run = Run("catalogue");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("effectorcfg"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");

    // A pack folder without segment archives is named.
    const std::filesystem::path packDir = Effector::Settings::projectDir / "assets/tools/effecteditor/effectorcfg";
    // The folder now exists but is empty, so the error has to name the folder itself.
    std::filesystem::create_directories(packDir);
    run = Run("catalogue");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(packDir.generic_string() + ": "), std::string::npos) << run.err;

    // No effect directory.
    std::filesystem::remove_all(EffectDir());
    run = Run("new --id 1 --name x");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("effectconfig does not exist"), std::string::npos) << run.err;

    // The effect directory is gone and the pack is empty by now, so a status of 2 instead of 1
    // also shows that arguments are checked before the project. A value that is negative, not a
    // number or too large gets the "--id needs" message; 2147483648 is one more than a 32-bit int
    // can hold.
    struct Case {
        const char* args;
        const char* said;
    } cases[] = {
        {"new --name x", "--id"},
        {"new --id 1", "--name"},
        {"new --id -1 --name x", "--id needs"},
        {"new --id 2147483648 --name x", "--id needs"},
        {"new --id x --name x", "--id needs"},
        {"catalogue extra", "extra"},
    };
    for (const Case& c : cases) {
        run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << ": " << run.err;
    }
}

}  // namespace
