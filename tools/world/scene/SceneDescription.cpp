/*
 * Reads a scene file into plain description structs, checking values on the way and stopping at
 * the first fault with a SceneError. LoadSceneDescription fetches the bytes under a size limit and
 * hands them to ParseSceneDescription, which parses the JSON and walks the objects once in file
 * order. Reader does the type, range and key checks, and the path strings passed down with the
 * values let it say where a fault lies. Parents are resolved during the walk, so they must come
 * earlier in the file, while terrain references are collected and resolved after it, so they may
 * point forward.
 */
#include "tools/world/scene/SceneDescription.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/BoundedJson.h"
#include "engine/text/NumberText.h"

namespace GridEditor {

namespace {

using json = nlohmann::json;

// Reads checked values out of the parsed document; every failure names the
// file and the JSON path of the value.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Ends the parse by throwing. Being noreturn, it lets callers use a value straight after a
    // failed check's branch, and lets functions end on it without a return.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw SceneError(file_ + ": " + path + ": " + what);
    }

    static std::string Key(const std::string& path, std::string_view key) {
        return path + "." + std::string(key);
    }
    // Builds paths together with Key: index 2 under "$.objects" gives "$.objects[2]", and Key with
    // "name" extends that to "$.objects[2].name".
    static std::string Index(const std::string& path, std::size_t i) {
        return fmt::format("{}[{}]", path, i);
    }

    // Compares the exact JSON type. Numbers have three such types (signed, unsigned and floating),
    // so Float and Integer use the library's is_number tests instead.
    void Expect(const json& v, json::value_t type, const char* what, const std::string& path) const {
        if (v.type() != type) Fail(path, fmt::format("expected {}, got {}", what, Describe(v)));
    }

    // Checks that v is an object whose keys all appear in the given list, so a misspelt key is an
    // error and not a silently kept default. Listed keys may be absent; callers test for required
    // ones themselves. The returned reference is v itself and lives only as long as the parsed
    // document.
    const json& Object(const json& v, const std::string& path,
                       std::initializer_list<std::string_view> keys) const {
        Expect(v, json::value_t::object, "an object", path);
        for (const auto& [key, value] : v.items()) {
            (void)value;
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Fail(Key(path, key), "unknown key (expected one of " + Join(keys) + ")");
        }
        return v;
    }

    // Exactly maxItems entries still pass. Callers check the count here before they reserve or
    // loop, which bounds the memory and work spent on one array.
    const json& Array(const json& v, const std::string& path, std::size_t maxItems, const char* items) const {
        Expect(v, json::value_t::array, "an array", path);
        if (v.size() > maxItems) Fail(path, fmt::format("more than {} {}", maxItems, items));
        return v;
    }

    // The range is tested on the double, before narrowing, so the cast cannot overflow a float. A
    // tiny value can still become 0 in the cast: 1e-60 passes here and returns 0, which is why the
    // cell size checks look at the float.
    float Float(const json& v, const std::string& path) const {
        if (!v.is_number()) Fail(path, "expected a number, got " + Describe(v));
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > SceneLimits::kMaxCoordinate)
            Fail(path, fmt::format("{} is outside the range -{} to {}", Dump(v), SceneLimits::kMaxCoordinate,
                                   SceneLimits::kMaxCoordinate));
        return static_cast<float>(d);
    }

    float NonNegative(const json& v, const std::string& path) const {
        const float f = Float(v, path);
        if (f < 0) Fail(path, Dump(v) + " is negative");
        return f;
    }

    // Accepts only numbers stored as integers, so 2.0 is refused. Unsigned values are compared as
    // unsigned, because 18446744073709551615 read as a signed number would turn into -1. That
    // branch tests only hi, so it relies on lo being at most 0 and hi not being negative, as holds
    // for the callers here. Both bounds must also fit an int for the final cast.
    int Integer(const json& v, const std::string& path, long long lo, long long hi) const {
        if (!v.is_number_integer()) Fail(path, "expected a whole number, got " + Describe(v));
        const bool inRange = v.is_number_unsigned()
                                 ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                 : v.get<long long>() >= lo && v.get<long long>() <= hi;
        if (!inRange) Fail(path, fmt::format("{} is outside the range {} to {}", Dump(v), lo, hi));
        return static_cast<int>(v.get<long long>());
    }

    bool Bool(const json& v, const std::string& path) const {
        Expect(v, json::value_t::boolean, "true or false", path);
        return v.get<bool>();
    }

    std::string Text(const json& v, const std::string& path) const {
        Expect(v, json::value_t::string, "a string", path);
        // The limit counts bytes, not characters, so text with multi-byte UTF-8 reaches it sooner.
        const auto& s = v.get_ref<const std::string&>();
        if (s.size() > SceneLimits::kMaxText)
            Fail(path, fmt::format("longer than {} bytes", SceneLimits::kMaxText));
        return s;
    }

    glm::vec3 Vec(const json& v, const std::string& path) const {
        if (!v.is_array() || v.size() != 3) Fail(path, "expected an array of 3 numbers, got " + Describe(v));
        return {Float(v[0], Index(path, 0)), Float(v[1], Index(path, 1)), Float(v[2], Index(path, 2))};
    }

    // Vec has already proved that v holds three numbers, so v[i] can be indexed for the message.
    // Zero is allowed, and the path names the single negative component, such as "size[1]".
    glm::vec3 NonNegativeVec(const json& v, const std::string& path) const {
        const glm::vec3 r = Vec(v, path);
        for (int i = 0; i < 3; ++i)
            if (r[i] < 0)
                Fail(Index(path, static_cast<std::size_t>(i)),
                     Dump(v[static_cast<std::size_t>(i)]) + " is negative");
        return r;
    }

    // Names the kind of a value for "expected ..., got ..." messages. Strings are not echoed;
    // numbers are what is left after the other tests, and they are shown.
    static std::string Describe(const json& v) {
        if (v.is_array()) return fmt::format("an array of {}", v.size());
        if (v.is_object()) return "an object";
        if (v.is_string()) return "a string";
        if (v.is_boolean()) return "a boolean";
        if (v.is_null()) return "null";
        return "the number " + Dump(v);
    }

private:
    // Used on numbers only, so the cut after 40 bytes cannot split a multi-byte character.
    static std::string Dump(const json& v) {
        std::string s = v.dump();
        return s.size() > 40 ? s.substr(0, 40) + "..." : s;
    }
    // Puts each key in quotes with commas between: the keys type and Step give "type", "Step".
    static std::string Join(std::initializer_list<std::string_view> keys) {
        std::string out;
        for (std::string_view k : keys)
            out += (out.empty() ? "\"" : ", \"") + std::string(k) + "\"";
        return out;
    }

    std::string file_;  // Named in every message.
};

// Both handlers end in Fail, so a depth, syntax or number error leaves as a SceneError at path "$"
// and callers need not know the library's exceptions.
json ParseJson(std::string_view text, const Reader& reader) {
    try {
        return engine::ParseBoundedJson(text, SceneLimits::kMaxDepth);
    } catch (const engine::JsonDepthError& e) {
        reader.Fail("$", e.what());
    } catch (const json::exception& e) {
        // A syntax error or a number too large for a double; the library's
        // text after its own "[json.exception...] " prefix.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        reader.Fail("$", "not valid JSON: " + what);
    }
}

// Reads "type" before checking the other keys, because the allowed set depends on it: "radius" is
// fine on a sphere and an unknown key on a box.
ColliderDesc ReadCollider(const Reader& r, const json& v, const std::string& path) {
    using Type = ColliderDesc::Type;
    r.Expect(v, json::value_t::object, "an object", path);
    if (!v.contains("type")) r.Fail(path, "missing \"type\" (box, sphere, capsule, convex or mesh)");
    const std::string type = r.Text(v.at("type"), Reader::Key(path, "type"));
    ColliderDesc c;
    if (type == "box") {
        c.type = Type::Box;
        r.Object(v, path, {"type", "trigger", "enabled", "center", "size"});
    } else if (type == "sphere") {
        c.type = Type::Sphere;
        r.Object(v, path, {"type", "trigger", "enabled", "center", "radius"});
    } else if (type == "capsule") {
        c.type = Type::Capsule;
        r.Object(v, path, {"type", "trigger", "enabled", "center", "radius", "height"});
    } else if (type == "convex") {
        c.type = Type::Convex;
        r.Object(v, path, {"type", "trigger", "enabled", "vertices"});
    } else if (type == "mesh") {
        c.type = Type::Mesh;
        r.Object(v, path, {"type", "trigger", "enabled", "vertices", "triangles"});
    } else {
        r.Fail(Reader::Key(path, "type"),
               "unknown collider type \"" + type + "\" (expected box, sphere, capsule, convex or mesh)");
    }
    // These reads need no test of the type, since a key that does not belong to it has been
    // refused above. An absent key keeps the default from ColliderDesc.
    if (v.contains("trigger")) c.trigger = r.Bool(v.at("trigger"), Reader::Key(path, "trigger"));
    if (v.contains("enabled")) c.enabled = r.Bool(v.at("enabled"), Reader::Key(path, "enabled"));
    if (v.contains("center")) c.center = r.Vec(v.at("center"), Reader::Key(path, "center"));
    if (v.contains("size")) c.size = r.NonNegativeVec(v.at("size"), Reader::Key(path, "size"));
    if (v.contains("radius")) c.radius = r.NonNegative(v.at("radius"), Reader::Key(path, "radius"));
    if (v.contains("height")) c.height = r.NonNegative(v.at("height"), Reader::Key(path, "height"));
    if (c.type == Type::Convex || c.type == Type::Mesh) {
        const std::string vpath = Reader::Key(path, "vertices");
        if (!v.contains("vertices")) r.Fail(path, "missing \"vertices\"");
        const json& vertices = r.Array(v.at("vertices"), vpath, SceneLimits::kMaxVertices, "vertices");
        c.vertices.reserve(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i)
            c.vertices.push_back(r.Vec(vertices[i], Reader::Index(vpath, i)));
    }
    if (c.type == Type::Mesh) {
        const std::string tpath = Reader::Key(path, "triangles");
        if (!v.contains("triangles")) r.Fail(path, "missing \"triangles\"");
        const json& triangles =
            r.Array(v.at("triangles"), tpath, SceneLimits::kMaxTriangleIndices, "triangle indices");
        // Seven indices are refused and six make two triangles. An empty list passes, as 0 is a
        // multiple of 3.
        if (triangles.size() % 3 != 0)
            r.Fail(tpath, fmt::format("{} indices are not whole triangles (three each)", triangles.size()));
        // Signed, so that no vertices gives -1 instead of wrapping to a huge index; four vertices
        // give 3 as the highest valid index.
        const long long last = static_cast<long long>(c.vertices.size()) - 1;
        c.triangles.reserve(triangles.size());
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const std::string ipath = Reader::Index(tpath, i);
            // Must come before Integer, whose unsigned comparison would turn an upper bound of -1
            // into the largest value and let every index through.
            if (last < 0) r.Fail(ipath, "a triangle needs vertices, and there are none");
            c.triangles.push_back(r.Integer(triangles[i], ipath, 0, last));
        }
    }
    return c;
}

constexpr const char* kComponentTypes =
    "GridCreator, DynamicCreator, DynamicCreator_StepSetting, Group, Cube, Cylinder, RandomMapCreator or "
    "RandomMapCreator_JointSetting";

// A component, with its object reference left as text for a second pass.
// A shape baker's optional "CreateConfig": its cell size and walkable angle.
void ReadCreateConfig(const Reader& r, const json& v, const std::string& path, float& step, float& walkableAngle) {
    // The caller's values stay untouched, so the defaults of its description struct hold.
    if (!v.contains("CreateConfig")) return;
    const std::string cpath = Reader::Key(path, "CreateConfig");
    const json& cfg = r.Object(v.at("CreateConfig"), cpath, {"Step", "WalkableAngle"});
    if (cfg.contains("Step")) step = r.Float(cfg.at("Step"), Reader::Key(cpath, "Step"));
    if (cfg.contains("WalkableAngle"))
        walkableAngle = r.Float(cfg.at("WalkableAngle"), Reader::Key(cpath, "WalkableAngle"));
    // Tests the float after narrowing, which also catches a positive number too small for a float.
    // It runs when "Step" is absent too, where the caller's default of 0.5 passes.
    if (!(step > 0)) r.Fail(Reader::Key(cpath, "Step"), "the cell size must be above 0");
}

// Picks the description struct by "type", with a separate list of allowed keys for each one. Only
// a GridCreator writes terrainId, and its terrain index stays unset here: the named object may not
// have been read yet, so ParseSceneDescription fills it in later.
ComponentDesc ReadComponent(const Reader& r, const json& v, const std::string& path, std::string& terrainId) {
    r.Expect(v, json::value_t::object, "an object", path);
    if (!v.contains("type")) r.Fail(path, "missing \"type\" (" + std::string(kComponentTypes) + ")");
    const std::string type = r.Text(v.at("type"), Reader::Key(path, "type"));
    if (type == "DynamicCreator") {
        r.Object(v, path, {"type", "CreateConfig", "ShowColliderName"});
        DynamicCreatorDesc d;
        if (v.contains("ShowColliderName"))
            d.ShowColliderName = r.Text(v.at("ShowColliderName"), Reader::Key(path, "ShowColliderName"));
        ReadCreateConfig(r, v, path, d.Step, d.WalkableAngle);
        return d;
    }
    if (type == "DynamicCreator_StepSetting") {
        r.Object(v, path, {"type", "Step"});
        StepSettingDesc d;
        if (v.contains("Step")) d.Step = r.Float(v.at("Step"), Reader::Key(path, "Step"));
        if (!(d.Step > 0)) r.Fail(Reader::Key(path, "Step"), "the cell size must be above 0");
        return d;
    }
    if (type == "RandomMapCreator") {
        r.Object(v, path, {"type", "CreateConfig", "AutoAlignJointPoint"});
        RandomMapCreatorDesc d;
        if (v.contains("AutoAlignJointPoint"))
            d.AutoAlignJointPoint = r.Bool(v.at("AutoAlignJointPoint"), Reader::Key(path, "AutoAlignJointPoint"));
        ReadCreateConfig(r, v, path, d.Step, d.WalkableAngle);
        return d;
    }
    if (type == "RandomMapCreator_JointSetting") {
        r.Object(v, path, {"type", "SupportJointMode"});
        JointSettingDesc d;
        // The upper bound protects the builder, which casts this number to an enum without a
        // check.
        if (v.contains("SupportJointMode"))
            d.SupportJointMode = r.Integer(v.at("SupportJointMode"), Reader::Key(path, "SupportJointMode"), 0, 2);
        return d;
    }
    if (type == "Group" || type == "Cube" || type == "Cylinder") {
        r.Object(v, path, {"type"});
        MapMarkerDesc d;
        d.kind = type == "Group" ? MapMarkerDesc::Kind::Group
                 : type == "Cube" ? MapMarkerDesc::Kind::Cube
                                  : MapMarkerDesc::Kind::Cylinder;
        return d;
    }
    // GridCreator is the last known name, so any other text reaching this point is an unknown
    // component.
    if (type != "GridCreator")
        r.Fail(Reader::Key(path, "type"),
               "unknown component \"" + type + "\" (expected " + std::string(kComponentTypes) + ")");
    r.Object(v, path, {"type", "Terrain", "CreateConfig"});
    GridCreatorDesc g;
    if (v.contains("Terrain")) terrainId = r.Text(v.at("Terrain"), Reader::Key(path, "Terrain"));
    if (v.contains("CreateConfig")) {
        const std::string cpath = Reader::Key(path, "CreateConfig");
        const json& cfg = r.Object(v.at("CreateConfig"), cpath,
                                   {"StartX", "StartZ", "xLen", "zLen", "Step", "WalkableAngle"});
        // Overwrites a field only if its key is present, leaving the struct's default otherwise.
        auto number = [&](const char* key, float& out) {
            if (cfg.contains(key)) out = r.Float(cfg.at(key), Reader::Key(cpath, key));
        };
        number("StartX", g.StartX);
        number("StartZ", g.StartZ);
        number("xLen", g.xLen);
        number("zLen", g.zLen);
        number("Step", g.Step);
        number("WalkableAngle", g.WalkableAngle);
        // Must precede the cell count below, which divides by Step.
        if (!(g.Step > 0)) r.Fail(Reader::Key(cpath, "Step"), "the cell size must be above 0");
        // Estimates the grid from the settings alone. The defaults give 200 / 0.5 = 400 cells a
        // side, 160000 in all, well under the limit of 16777216; 4000 by 4000 at Step 0.5 gives
        // 64000000 and is refused. Negative lengths count as 0, otherwise two of them would
        // multiply to a positive count. The division is done in double, so a tiny Step cannot
        // overflow it.
        const double cells = (std::max(0.0f, g.xLen) / static_cast<double>(g.Step)) *
                             (std::max(0.0f, g.zLen) / static_cast<double>(g.Step));
        if (cells > SceneLimits::kMaxGridCells)
            r.Fail(cpath,
                   "xLen and zLen at this Step allow " + engine::FixedText(cells, 0) + " cells; at most " +
                       engine::FixedText(SceneLimits::kMaxGridCells, 0) + " can be baked");
    }
    return g;
}

// Object ids seen so far: an index, or kAmbiguous for an id two objects carry.
constexpr std::size_t kAmbiguous = static_cast<std::size_t>(-1);

// Turns an id into an object index or fails at the place of the reference. The word in which goes
// into the message before "object": parents pass "earlier " because the map then holds only the
// objects read so far, and terrain references pass nothing because it is complete.
std::size_t Resolve(const Reader& r, const std::map<std::string, std::size_t, std::less<>>& ids,
                    const std::string& id, const std::string& path, const char* which) {
    auto it = ids.find(id);
    if (it == ids.end()) r.Fail(path, fmt::format("no {}object has the id \"{}\"", which, id));
    if (it->second == kAmbiguous)
        r.Fail(path, fmt::format("more than one {}object has the id \"{}\"; give them distinct \"id\"s",
                                 which, id));
    return it->second;
}

}  // namespace

SceneDescription ParseSceneDescription(std::string_view text, const std::string& fileName) {
    const Reader r(fileName);
    // Repeated here although the file loader checks it too, because text can also be passed in
    // directly. It comes before parsing so that oversized text costs no parse.
    if (text.size() > SceneLimits::kMaxFileBytes)
        r.Fail("$", fmt::format("larger than {} bytes", SceneLimits::kMaxFileBytes));
    const json root = ParseJson(text, r);
    r.Object(root, "$", {"name", "objects"});

    SceneDescription scene;
    // The stem drops folders and the last extension, so "maps/town.json" gives "town". A "name"
    // key replaces it, and the emptiness check then covers both sources.
    scene.name = std::filesystem::path(fileName).stem().string();
    if (root.contains("name")) scene.name = r.Text(root.at("name"), "$.name");
    if (scene.name.empty()) r.Fail("$.name", "a scene needs a name");
    if (!root.contains("objects")) r.Fail("$", "missing \"objects\"");
    const json& objects = r.Array(root.at("objects"), "$.objects", SceneLimits::kMaxObjects, "objects");

    std::map<std::string, std::size_t, std::less<>> ids;
    struct TerrainRef {
        std::size_t object, component;  // Where the reference sits.
        std::string id, path;           // What it names, and where in the file.
    };
    // Places are kept as indices because each object is moved into scene.objects after its
    // components have been read, so a pointer into the local one would not last.
    std::vector<TerrainRef> terrainRefs;
    scene.objects.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string path = Reader::Index("$.objects", i);
        const json& v = r.Object(objects[i], path,
                                 {"id", "name", "tag", "layer", "active", "parent", "position", "rotation",
                                  "scale", "colliders", "components"});
        ObjectDesc o;
        if (v.contains("name")) o.name = r.Text(v.at("name"), Reader::Key(path, "name"));
        // Objects without an id or name share the id "GameObject". That is no error in itself; it
        // fails only if something refers to that id.
        o.id = v.contains("id") ? r.Text(v.at("id"), Reader::Key(path, "id")) : o.name;
        if (v.contains("tag")) o.tag = r.Text(v.at("tag"), Reader::Key(path, "tag"));
        if (v.contains("layer")) o.layer = r.Integer(v.at("layer"), Reader::Key(path, "layer"), 0, 31);
        if (v.contains("active")) o.active = r.Bool(v.at("active"), Reader::Key(path, "active"));
        // Resolved before this object's own id is added, so an object cannot be its own parent and
        // parent links cannot form a cycle. The index found is lower than i, as the builder needs.
        if (v.contains("parent"))
            o.parent = Resolve(r, ids, r.Text(v.at("parent"), Reader::Key(path, "parent")),
                               Reader::Key(path, "parent"), "earlier ");
        if (v.contains("position")) o.position = r.Vec(v.at("position"), Reader::Key(path, "position"));
        if (v.contains("rotation")) o.rotation = r.Vec(v.at("rotation"), Reader::Key(path, "rotation"));
        if (v.contains("scale")) o.scale = r.Vec(v.at("scale"), Reader::Key(path, "scale"));
        if (v.contains("colliders")) {
            const std::string cpath = Reader::Key(path, "colliders");
            const json& colliders =
                r.Array(v.at("colliders"), cpath, SceneLimits::kMaxColliders, "colliders");
            for (std::size_t k = 0; k < colliders.size(); ++k)
                o.colliders.push_back(ReadCollider(r, colliders[k], Reader::Index(cpath, k)));
        }
        if (v.contains("components")) {
            const std::string cpath = Reader::Key(path, "components");
            const json& components =
                r.Array(v.at("components"), cpath, SceneLimits::kMaxComponents, "components");
            for (std::size_t k = 0; k < components.size(); ++k) {
                const std::string kpath = Reader::Index(cpath, k);
                std::string terrainId;
                o.components.push_back(ReadComponent(r, components[k], kpath, terrainId));
                // Depends on the key being present, not on what its text says, so a written
                // reference is always resolved. The other component types refuse this key, so a
                // recorded place holds a GridCreatorDesc.
                if (v.at("components").at(k).contains("Terrain"))
                    terrainRefs.push_back({i, k, terrainId, Reader::Key(kpath, "Terrain")});
            }
        }
        // emplace keeps an existing entry, so a repeated id is marked ambiguous and stays so for
        // further repeats. A parent link resolved before the repeat keeps its index; later
        // references to that id fail.
        auto [it, fresh] = ids.emplace(o.id, i);
        if (!fresh) it->second = kAmbiguous;
        scene.objects.push_back(std::move(o));
    }
    // Runs once the ids of the whole file are known, so a terrain may come after its baker, and an
    // id repeated anywhere in the file is caught as ambiguous.
    for (const TerrainRef& ref : terrainRefs)
        std::get<GridCreatorDesc>(scene.objects[ref.object].components[ref.component]).terrain =
            Resolve(r, ids, ref.id, ref.path, "");
    return scene;
}

SceneDescription LoadSceneDescription(const std::filesystem::path& file) {
    const std::string name = file.string();
    // Binary mode keeps the bytes as stored, so the size limit applies to the real file size.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(name + ": cannot be opened");
    std::string text;
    // One byte more than allowed is requested: if that byte arrives the file is too large, and
    // this is known without reading the rest or asking for its size.
    text.resize(SceneLimits::kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case, so
    // only bad counts as a read error. gcount then gives the true length.
    if (in.bad()) throw SceneError(name + ": cannot be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > SceneLimits::kMaxFileBytes)
        throw SceneError(fmt::format("{}: larger than {} bytes", name, SceneLimits::kMaxFileBytes));
    return ParseSceneDescription(text, name);
}

}  // namespace GridEditor
