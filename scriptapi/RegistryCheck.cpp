/*
 * Compares what the engine recorded about the registered types with a hand-kept table of the 185
 * expected entries. CheckBindCustom takes over the engine's own findings, cuts the registry's part
 * out of the statistics and walks it beside kPositions by index. Own entries are checked for name,
 * kind and base and summed into totals; outside ones have no name in the table and are checked for
 * kind and, where given, the number of constants. Findings are collected as text, so one problem
 * doesn't hide the next, and FormatRegistryReport prints the result.
 */
#include "scriptapi/RegistryCheck.h"

#include <cstring>
#include <map>
#include <sstream>

#include "scriptapi/BindCustom.h"

namespace scriptapi {

namespace {

using engine::lua::EntryKind;
using engine::lua::EntryStats;

// Expected kind of a position: C component, P plain class with constructor,
// N plain class without one, R record, A engine asset class, E enumeration;
// outside positions whose kind the list leaves open: X any class entry.
struct Position {
    // Null also switches off the base comparison and keeps the entry out of the own totals.
    const char* name;   // Own entries: the script name; outside ones: null.
    char kind;
    // The default of -1 means the number is not compared. Position 68 must have exactly 7
    // constants, while position 142 may have any number.
    int constants = -1;  // Enumerations: the number of constants, when known.
};

// clang-format off
const Position kPositions[BindCustom::kEntryCount] = {
    {"AttackRange", 'C'}, {"IgnoreShadow", 'C'}, {"LODGroupClassify", 'C'}, {"Benchmark", 'C'},
    {"SimpleModel", 'C'}, {"ParticleSysTimeModifier", 'C'}, {"ResetScene", 'C'}, {"SceneSetting", 'C'},
    {"SfxCollectionPart", 'C'}, {"shanxingkaihe", 'C'}, {"SceneAnimatorEffectManager", 'C'},
    {"SceneEffectManager", 'C'}, {"PrintLua", 'C'}, {"TestMesh", 'C'}, {"SequenceWrapper", 'P'},
    {"TweenerWrapper", 'P'}, {"DragPage", 'C'}, {"ApplicationTrigger", 'C'}, {"DragTrigger", 'C'},
    {"PointerClickTrigger", 'C'}, {"PointerUpDownTrigger", 'C'}, {"SelectTrigger", 'C'}, {"ZoomTrigger", 'C'},
    {"Joystick", 'C'}, {"NotchScreenAdapt", 'C'}, {"CentreNoticeController", 'C'}, {"DamageMotion", 'C'},
    {"Pages", 'C'}, {"AnimateImage", 'C'}, {"RichTextProcess", 'N'}, {"TextEventTrigger", 'C'},
    {"ScrollLayout", 'C'}, {"ScrollPage", 'C'}, {"UsualEmoticon", 'C'}, {"UsualExpression", 'C'},
    {"BarValueIncrement", 'C'}, {"CoverLoading", 'C'}, {"PanoramaHelper", 'C'}, {"SpriteList", 'C'},
    {"TextBgSizeFitter", 'C'}, {"TextNumberIncrement", 'C'}, {"UIAnimationHelper", 'C'}, {"AutoDestroy", 'C'},
    {"SurviveSceneLoad", 'C'}, {"FileUtils", 'P'}, {"FileAttr", 'P'}, {"PartBoneInfo", 'C'},
    {"PartWeaponColorInfo", 'C'}, {"SinkDown", 'C'}, {"SkeletonBoneInfo", 'C'}, {"DebugLine", 'C'},
    {"DeviceClassify", 'P'}, {"ForEditorUseWrapper", 'P'}, {"LuaBehaviour", 'C'}, {"PlayMovie", 'N'},
    {"DepthZ", 'C'}, {"Dravik_ScreenAngulation", 'C'}, {"Dravik_ScreenAngulation2", 'C'},
    {"Quenta_DepthOfField", 'C'}, {"PostEffectsBase", 'C'}, {"MaskTexWipe", 'C'}, {"RadialBlurEffect", 'C'},
    {"Dravik_DepthOfField", 'C'}, {"ScreenBlurEffect", 'C'}, {"HeightFogInfo", 'C'},
    {"CameraAnim.CameraAnimData", 'A'}, {"Effector.ShakeEffect", 'P'},
    // 68 to 87: the voice clients.
    {nullptr, 'E', 7}, {nullptr, 'E', 2}, {nullptr, 'E', 4}, {nullptr, 'E', 10}, {nullptr, 'E', 16},
    {nullptr, 'E', 3}, {nullptr, 'E', 47}, {nullptr, 'E', 58}, {nullptr, 'E', 18}, {nullptr, 'E', 3},
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'R'}, {nullptr, 'E', 3}, {nullptr, 'R'},
    {nullptr, 'E', 6}, {nullptr, 'E', 2}, {nullptr, 'E', 2}, {nullptr, 'E', 3}, {nullptr, 'E', 5},
    {"Platform.PlatformHelper", 'C'}, {"Platform.AndroidHelper", 'C'}, {"Platform.EditorHelper", 'C'},
    {"Platform.IOSHelper", 'C'}, {"Platform.MessageVoice", 'N'}, {"Platform.NonHelper", 'C'},
    {"Platform.PushNotification", 'P'}, {"Platform.RealtimeVoice", 'N'}, {"Platform.WinHelper", 'C'},
    {"Brisel.GridApi", 'P'}, {"Brisel.GridArrangeSetting", 'R'}, {"Brisel.GridLoaderArg", 'R'},
    {"Brisel.PrivateColliderSetting", 'R'}, {"Brisel.GridLoader", 'P'}, {"Brisel.EMoveResult", 'E', 6},
    {"Brisel.ECurveResult", 'E', 5}, {"Brisel.TableView", 'C'}, {"Brisel.DodgeCurve", 'C'},
    {"Brisel.QteRange", 'C'},
    // 107, 108: the first cutscene sequencer.
    {nullptr, 'C'}, {nullptr, 'C'},
    {"Utils.EffectNameForUI", 'C'}, {"Utils.MultiJoin", 'C'}, {"Utils.AESUtil", 'P'}, {"Utils.CameraUtils", 'P'},
    {"Utils.ClientLogger", 'N'}, {"Utils.LoadAppUtils", 'P'}, {"Utils.DebugFlagUtils", 'P'},
    {"Utils.DebugHelper", 'P'}, {"Utils.DrawCurveUtils", 'P'}, {"Utils.GameLogger", 'N'}, {"Utils.H5Guide", 'C'},
    {"Utils.MemoryHolder", 'P'}, {"Utils.PingHelp", 'P'}, {"Utils.PlayableHelper", 'P'},
    {"Utils.ResTipsString", 'P'}, {"Utils.StringUtils", 'P'}, {"Utils.TimeUtils", 'P'},
    {"Utils.TransformUtils", 'P'}, {"Utils.EnginePing", 'C'}, {"Utils.EngineUtils", 'P'},
    {"Utils.PanoramaWrapper", 'P'}, {"AStarPathfinding.PathResult", 'R'}, {"AStarPathfinding.PathRequest", 'R'},
    {"AStarPathfinding.JumpJoinpoint", 'R'}, {"AStarPathfinding.PathfindingSettingArg", 'R'},
    {"BriselAR.ColorfulMonsterGen", 'C'}, {"BriselAR.TouchObj", 'C'},
    {nullptr, 'R'},  // 136: the voice-message notice
    {"Utils.DrawCurveUtils.EDrawPointType", 'E', 7},
    // 138 to 160: the class library's collections, text, time and network
    // types, and the iOS generations.
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'R'}, {nullptr, 'R'}, {nullptr, 'E'}, {nullptr, 'X'},
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'},
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'E'}, {nullptr, 'X'}, {nullptr, 'X'},
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'E'}, {nullptr, 'E'},
    {"Aio.Link", 'P'}, {"Aio.ConnectState", 'E', 3}, {"ADebugger.ADebugConsole", 'C'},
    {"ADebugger.ADebugServer", 'C'}, {"Aio.Octets", 'P'}, {"Aio.OctetsStream", 'P'}, {"Aio.LinkHelper", 'P'},
    {"ResUpdater.Res", 'N'}, {"ResUpdater.ResDumper", 'P'},
    {nullptr, 'C'}, {nullptr, 'E', 34},  // 170, 171: the tween component and its ease
    {nullptr, 'X'},                      // 172: the list of UI raycasters
    {"LuaPut", 'P'},
    {nullptr, 'C'},                                  // 174: the second cutscene sequencer
    {nullptr, 'X'}, {nullptr, 'X'}, {nullptr, 'E'},  // 175 to 177: lightmaps, reachability
    {"Quenta_Shadow", 'C'}, {"Bloom", 'C'}, {"Dravik_Blur", 'C'}, {"Dravik_Bloom", 'C'}, {"Water", 'C'},
    {"BeHitScript", 'C'}, {"Dravik_ScreenGray", 'C'}, {"WeatherSystem", 'C'},
};
// clang-format on

// Components linked to a base other than the engine's script-component base.
const std::map<std::string, std::string> kComponentBases = {
    {"DragTrigger", "UIBehaviour"},
    {"ZoomTrigger", "UIBehaviour"},
    {"ScrollLayout", "UIBehaviour"},
    {"TextEventTrigger", "Text"},
    {"MaskTexWipe", "PostEffectsBase"},
    {"RadialBlurEffect", "PostEffectsBase"},
    {"Dravik_DepthOfField", "PostEffectsBase"},
    {"Platform.AndroidHelper", "Platform.PlatformHelper"},
    {"Platform.EditorHelper", "Platform.PlatformHelper"},
    {"Platform.IOSHelper", "Platform.PlatformHelper"},
    {"Platform.NonHelper", "Platform.PlatformHelper"},
    {"Platform.WinHelper", "Platform.EditorHelper"},
    // Ours: the table view is a UI component (it lays out rect transforms
    // and follows a scroll view), so it sits on the UI behaviour base.
    {"Brisel.TableView", "UIBehaviour"},
};
// Applies to own components without a row in the map above: Water is expected to link here,
// MaskTexWipe is not.
constexpr const char* kComponentBase = "GameBehaviour";  // the engine's script-component base
constexpr const char* kAssetBase = "Asset";              // the engine's data-asset root

// 'P' has no case of its own and takes the default branch, as does 'X'. For 'X' the result goes
// unused, because the caller tests that letter itself.
EntryKind KindOf(char c) {
    switch (c) {
        case 'C':
            return EntryKind::Component;
        case 'N':
            return EntryKind::PlainNoCtor;
        case 'R':
            return EntryKind::Record;
        case 'A':
            return EntryKind::Asset;
        case 'E':
            return EntryKind::Enumeration;
        default:
            return EntryKind::PlainCtor;
    }
}

// Turns the zero-based index into the number used in the registry's comments: index 87 gives
// "entry 88 (Platform.PlatformHelper)".
std::string Where(std::size_t position, const EntryStats& s) {
    return "entry " + std::to_string(position + 1) + " (" + s.name + ")";
}

}  // namespace

// Expects a state in which the bind lists have already run, since it looks only at what was
// recorded there.
RegistryCheckReport CheckBindCustom(lua_State* L) {
    RegistryCheckReport report;
    const engine::lua::SelfCheckReport base = engine::lua::CheckRegistry(L);
    // The engine's findings head the list; the comparisons below only add to it.
    report.problems = base.problems;

    // The registry runs last; its first entry opens it.
    const std::vector<EntryStats> all = engine::lua::RegistryStats(L);
    // The end index stands for "not found". The collecting loop then does nothing, and the report
    // says that the registry holds 0 entries, not 185.
    std::size_t start = all.size();
    // Searches for the first entry by name instead of counting 185 back from the end, which would
    // hide a wrong total by starting at the wrong place.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].hidden && all[i].name == kPositions[0].name) {
            start = i;
            break;
        }
    // Hidden entries are left out so that they don't shift the numbering against kPositions.
    for (std::size_t i = start; i < all.size(); ++i)
        if (!all[i].hidden) report.positions.push_back(all[i]);
    if (report.positions.size() != BindCustom::kEntryCount) {
        report.problems.push_back("the registry holds " + std::to_string(report.positions.size()) +
                                  " entries, not " + std::to_string(BindCustom::kEntryCount));
        // A short list has to stop here: with 184 entries the loop below would read
        // positions[184], past the end. The own totals are then left unfilled. A longer list goes
        // on, and its first 185 entries are compared; the surplus shows only in the count message
        // and the printed rows.
        if (report.positions.size() < BindCustom::kEntryCount) return report;
    }

    // kPositions takes its size from kEntryCount, so raising the count without adding a row leaves
    // a zero-filled last row. That row has a null name and is treated as an outside entry expected
    // to be a plain class with a constructor.
    for (std::size_t i = 0; i < BindCustom::kEntryCount; ++i) {
        const Position& want = kPositions[i];
        const EntryStats& got = report.positions[i];
        const bool own = want.name != nullptr;
        // After a wrong name the row says nothing about this entry, so kind and base are skipped.
        // Two swapped own entries give two name problems and both drop out of the totals, which
        // then cover 130 own entries instead of 132.
        if (own && got.name != want.name) {
            report.problems.push_back("entry " + std::to_string(i + 1) + " is " + got.name + ", not " + want.name);
            continue;
        }
        const EntryKind kind = KindOf(want.kind);
        // 'X' accepts any kind but an enumeration, so a component or a record passes at position
        // 78. The other letters need an exact match.
        const bool kindOk = want.kind == 'X' ? got.kind != EntryKind::Enumeration : got.kind == kind;
        if (!kindOk)
            report.problems.push_back(Where(i, got) + " is " + engine::lua::KindName(got.kind) + ", not " +
                                      (want.kind == 'X' ? "a class" : engine::lua::KindName(kind)));
        // The sign is tested before the cast, which would turn -1 into a huge number. The kind
        // test keeps an entry already reported as no enumeration from drawing a second message
        // about its constants.
        if (want.constants >= 0 && got.kind == EntryKind::Enumeration &&
            got.constants != static_cast<std::size_t>(want.constants))
            report.problems.push_back(Where(i, got) + " has " + std::to_string(got.constants) + " constants, not " +
                                      std::to_string(want.constants));
        // Below this point the name is used as a map key, which a null pointer can't be.
        if (!own) continue;

        // The base each own entry links to.
        std::string wantParent;
        // Works from the expected kind, not the recorded one. Platform.WinHelper gets
        // Platform.EditorHelper from the map, and Bloom, which has no row there, gets
        // GameBehaviour.
        if (kind == EntryKind::Component) {
            auto it = kComponentBases.find(want.name);
            wantParent = it != kComponentBases.end() ? it->second : kComponentBase;
        } else if (kind == EntryKind::Asset) {
            wantParent = kAssetBase;
        }
        // For plain classes and records wantParent stays empty, so any recorded base is a problem.
        // Enumerations are not compared.
        if (kind != EntryKind::Enumeration && got.parent != wantParent)
            report.problems.push_back(Where(i, got) + " links to " +
                                      (got.parent.empty() ? std::string("no base") : got.parent) + ", not " +
                                      (wantParent.empty() ? std::string("no base") : wantParent));

        RegistryTotals& t = report.own;
        // Counts by the recorded kind, so a mismatch also shows in the totals: one record
        // registered as a plain class with a constructor gives 6 records and 39 plain classes
        // instead of 7 and 38.
        switch (got.kind) {
            case EntryKind::Component:
                ++t.components;
                break;
            case EntryKind::PlainCtor:
                ++t.plainWithCtor;
                break;
            case EntryKind::PlainNoCtor:
                ++t.plainWithoutCtor;
                break;
            case EntryKind::Record:
                ++t.records;
                break;
            case EntryKind::Asset:
                ++t.assets;
                break;
            case EntryKind::Enumeration:
                ++t.enumerations;
                break;
        }
        // The members of enumerations stay out of the sums, so the constants total covers only
        // those that sit on classes.
        if (got.kind != EntryKind::Enumeration) {
            t.operations += got.operations;
            t.fields += got.fields;
            t.properties += got.properties;
            t.constants += got.constants;
        }
    }
    return report;
}

// Only prints: the expected figures below are fixed text, and a total that differs from them adds
// no problem. They have to be edited by hand when own types or members change.
std::string FormatRegistryReport(const RegistryCheckReport& report) {
    std::ostringstream out;
    // The header's spacing is matched by hand to the column widths in the row format below.
    out << "pos  name                                      kind                    base                     ops  acc\n";
    for (std::size_t i = 0; i < report.positions.size(); ++i) {
        const EntryStats& s = report.positions[i];
        // A row with names inside their columns takes 105 characters. The widths are minimums, so
        // a longer name pushes the later columns right, and snprintf cuts the row at 255
        // characters.
        char line[256];
        std::snprintf(line, sizeof line, "%3zu  %-40s  %-22s  %-23s  %3zu  %3zu\n", i + 1, s.name.c_str(),
                      engine::lua::KindName(s.kind), s.parent.empty() ? "-" : s.parent.c_str(), s.operations,
                      s.Accessors());
        out << line;
    }
    const RegistryTotals& t = report.own;
    // The expected kinds add up to 82 + 38 + 7 + 1 + 4 = 132 own entries; the other 53 of the 185
    // are the rows with a null name.
    out << "own entries: " << t.components << " components (82 expected), " << t.plainWithCtor + t.plainWithoutCtor
        << " plain classes (38), of them " << t.plainWithCtor << " with a constructor, " << t.records
        << " records (7), " << t.assets << " asset class (1), " << t.enumerations << " enumerations (4)\n";
    // The accessor figure is the sum of the three that follow it: 452 + 40 + 6 = 498.
    out << "own members: " << t.operations << " operations (697 expected), " << t.Accessors()
        << " accessors (498): " << t.fields << " fields (452), " << t.properties << " properties (40), "
        << t.constants << " constants (6)\n";
    // Problems come after the table and totals, one per line; without any, the text ends with the
    // member totals.
    for (const std::string& p : report.problems)
        out << "problem: " << p << "\n";
    return out.str();
}

}  // namespace scriptapi
