/*
 * Bakes each piece under the component's object into columns of solid cubes and pairs it by name
 * with the joints marked inside it. CreateAndSave runs the steps in their required order:
 * CreateAll fills the two maps, sampling measures the ground around the joints, alignment moves
 * them onto it, and both files are written. ReadBoth fills the same maps from disk instead. The
 * gizmo pass reads these maps, first chaining pieces through their joints with DebugRadomCombine
 * and then drawing the cubes at the resulting poses.
 */
#include "tools/world/randommap/RandomMapCreator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "config/framework/CSV.h"
#include "engine/gui/GUI.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/log/Progress.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/NumberText.h"
#include "grid/model/CoordinateUtils.h"
#include "grid/model/GridCoords.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ColliderBounds.h"
#include "tools/world/common/CloseSpaceRemover.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/common/Stopwatch.h"
#include "tools/world/common/Text.h"
#include "tools/world/dynamic/AddMeshColliderUtils.h"
#include "tools/world/dynamic/DynamicCreator.h"
#include "tools/world/dynamic/DynamicPersistenceUtils.h"
#include "tools/world/panel/DebugUtils.h"

namespace GridEditor {

using engine::GameObject;
using engine::Log;
using engine::Vec3;

namespace {

constexpr float kDegToRad = 0.017453292f;
// This is 4194304 cells, so a square grid may measure up to 2048 x 2048.
constexpr std::int64_t kMaxPieceCells = 1 << 22;     // A larger grid comes from a stray collider.
constexpr std::size_t kMaxJointListBytes = 16u << 20;  // Largest joint list read back.

struct Piece {
    GameObject* object;  // The piece.
    float step;          // Its cell size.
};

// Turns objects back on, however the bake ends.
class Reactivate {
public:
    // Keeps a reference to the list, not a copy, so objects added after construction are turned on
    // too. The list must be declared before the guard so that it outlives it.
    explicit Reactivate(std::vector<GameObject*>& objects) : objects_(objects) {}
    ~Reactivate() {
        for (GameObject* go : objects_)
            go->SetActive(true);
    }
    Reactivate(const Reactivate&) = delete;
    Reactivate& operator=(const Reactivate&) = delete;

private:
    std::vector<GameObject*>& objects_;  // What to turn on.
};

// EnterAndExit satisfies both this test and IsExit, so one joint may serve either way.
bool IsEntry(EJointMode m) { return m == EJointMode::EnterAndExit || m == EJointMode::EnterOnly; }
bool IsExit(EJointMode m) { return m == EJointMode::EnterAndExit || m == EJointMode::ExitOnly; }

// The angle is in radians and measured from +Z towards +X: forward (0, 0, 1) gives 0 and (1, 0, 0)
// gives about 1.57. The Y part is ignored.
float Yaw(const Vec3& forward) { return std::atan2(forward.x, forward.z); }

// Rounds towards zero, so -1.2 at step 0.5 gives -2, not -3; Create's extra border cell makes up
// for that.
int CellIndex(float offset, float step, const std::string& piece) {
    const float cell = std::trunc(offset / step);
    // Written as a negated comparison so that NaN is refused as well. The limit also keeps the
    // offsets that Create narrows to 16 bits in range.
    if (!(std::fabs(cell) <= 32000.0f))
        throw BakeError(piece + ": the colliders reach " + Number(offset) + " from the piece");
    return static_cast<int>(cell);
}

std::string VectorText(const Vec3& v) {
    return engine::FloatText(v.x) + ";" + engine::FloatText(v.y) + ";" + engine::FloatText(v.z);
}

// The number must fill the whole text apart from spaces at either end, so "1.5x" and an empty part
// both fail. The cell argument serves only the error message.
float ParseNumber(std::string_view s, const std::string& cell) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    float f = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw BakeError("partialjointlist.csv: \"" + cell + "\" is not a number");
    return f;
}

// The parts are views into the cell, which outlives them here. The text after the last semicolon
// is added separately, so "1;2;" yields three parts and then fails on the empty third one.
Vec3 ParseVector(const std::string& cell) {
    std::vector<std::string_view> parts;
    std::string_view rest = cell;
    for (std::size_t at; (at = rest.find(';')) != std::string_view::npos; rest.remove_prefix(at + 1))
        parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    if (parts.size() != 3) throw BakeError("partialjointlist.csv: \"" + cell + "\" is not x;y;z");
    return Vec3(ParseNumber(parts[0], cell), ParseNumber(parts[1], cell), ParseNumber(parts[2], cell));
}

}  // namespace

// Replaces whatever path was set before the component started; a different path has to be assigned
// afterwards.
void RandomMapCreator::Start() { SavePath = std::string(kSavePath); }

float RandomMapCreator::toM(std::int32_t bytes) { return static_cast<float>(bytes) * (1.0f / 1048576.0f); }

// The pointer leads into the map itself and is null for an unknown name or before the first bake
// or read. Don't keep it across either of those, since they replace the map.
const DynamicCollider* RandomMapCreator::GetCollider(std::string_view name) const {
    if (!ColliderMap_) return nullptr;
    auto it = ColliderMap_->find(std::string(name));
    return it == ColliderMap_->end() ? nullptr : &it->second;
}

// Returns a copy, empty for an unknown name, so a piece without joints needs no special case in
// the preview.
std::vector<PartialJoint> RandomMapCreator::GetJointList(std::string_view name) const {
    auto it = jointMap_.find(std::string(name));
    return it == jointMap_.end() ? std::vector<PartialJoint>() : it->second;
}

void RandomMapCreator::AddJoint(JointMap& map, const std::string& name, const PartialJoint& joint) {
    map[name].push_back(joint);
}

void RandomMapCreator::AddMeshColliders(GameObject* go) { AddMeshColliderUtils::AddMeshColliders(go); }

std::vector<DynamicCube>& RandomMapCreator::CreateCubeListByDescendOrder(
    const std::vector<GridCreator::ColliderItem>& slabs, std::vector<DynamicCube>& cubes) {
    for (const GridCreator::ColliderItem& slab : slabs) {
        if (cubes.empty()) {
            cubes.emplace_back(slab.TopY, slab.BottomY);
            continue;
        }
        DynamicCube& current = cubes.back();
        if (current.BottomY() < slab.TopY)
            throw BakeError("slabs overlap in a column: a bottom at " + Number(current.BottomY()) +
                            " lies below a top at " + Number(slab.TopY));
        if (current.BottomY() - slab.TopY < 2.0f)
            current.SetBottomY(slab.BottomY);
        else
            cubes.emplace_back(slab.TopY, slab.BottomY);
    }
    return cubes;
}

// Estimates memory at 8 bytes per cell, 20 more per non-empty cell and 72 per cube. A 100 x 100
// grid with 4000 empty cells and 7000 cubes comes to 80000 + 120000 + 504000 bytes, about 0.67 M.
void RandomMapCreator::statistics(DebugWriter& writer, const std::string& name,
                                  const CubeGrid<DynamicCube>& columns) {
    const std::int32_t lenX = columns.countX, lenZ = columns.countZ;
    std::int32_t empty = 0, cubes = 0;
    for (const auto& column : columns.columns) {
        if (column.empty()) ++empty;
        cubes += static_cast<std::int32_t>(column.size());
    }
    const float terrain = toM(lenX * lenZ * 8), valid = toM((lenX * lenZ - empty) * 20), cube = toM(cubes * 2 * 36);
    const float total = cube + (terrain + valid);
    DebugUtils::Log(writer, name + " MemoryTerrainArea:" + Number(terrain) + "M, MemoryValidGrid:" + Number(valid) +
                                "M, MemoryCube: " + Number(cube) + "M, MemoryTotal: " + Number(total) + "M ");
    DebugUtils::Log(writer, name + " lenX * lenZ = " + std::to_string(lenX) + "*" + std::to_string(lenZ) +
                                ", MemoryTotal = " + Number(total) + "M");
}

// Samples the collider bounds plus a border of one cell on each side. With step 0.5 and bounds
// from -1.2 to 2.2 relative to the piece, x0 is -2 and x1 is 5, so the loop covers cells -3 to 5
// and countX is 9. Cell -3 spans -1.5 to -1.0 and catches the edge at -1.2 that truncation left
// out.
DynamicCollider RandomMapCreator::Create(GameObject* piece, float step) {
    const std::string& name = piece->name();
    // The negated test refuses NaN and infinity as well as zero and negative steps, before
    // anything is divided by the step.
    if (!(std::isfinite(step) && step > 0)) throw BakeError(name + ": Step = " + Number(step));
    const engine::Bounds bounds = EnabledCollidersBounds(piece);
    const Vec3 mn = bounds.min(), mx = bounds.max();
    const Vec3 L = piece->transform()->localPosition();
    const int x0 = CellIndex(mn.x - L.x, step, name), x1 = CellIndex(mx.x - L.x, step, name) + 1;
    const int z0 = CellIndex(mn.z - L.z, step, name), z1 = CellIndex(mx.z - L.z, step, name) + 1;
    const int countX = x1 - x0 + 2, countZ = z1 - z0 + 2;
    // Multiplied in 64 bits because each count can reach 64003, and the product of two such counts
    // overflows an int.
    if (static_cast<std::int64_t>(countX) * countZ > kMaxPieceCells)
        throw BakeError(name + ": a grid of " + std::to_string(countX) + " x " + std::to_string(countZ) +
                        " cells is too large for a piece");
    CubeGrid<DynamicCube> grid(countX, countZ);
    std::vector<GridCreator::ColliderItem> slabs;
    for (int i = x0 - 1; i <= x1; ++i) {
        for (int j = z0 - 1; j <= z1; ++j) {
            slabs.clear();
            // Each column is probed at the centre of its cell, from the top of the bounds down
            // through their full height.
            GridCreator::CollectColliders(L.x + static_cast<float>(i) * step + step / 2,
                                          L.z + static_cast<float>(j) * step + step / 2, mx.y, mx.y - mn.y, step,
                                          slabs);
            std::vector<DynamicCube> cubes;
            try {
                CreateCubeListByDescendOrder(slabs, cubes);
            } catch (const std::invalid_argument& e) {
                // The message from a single column doesn't tell which piece it belongs to, so the
                // name is put in front.
                throw BakeError(name + ": " + e.what());
            }
            // Columns are stored from the bottom up. SamplingTopYNearByJoint relies on this when
            // it takes back() as the topmost cube.
            std::reverse(cubes.begin(), cubes.end());
            grid.at(i - x0 + 1, j - z0 + 1) = std::move(cubes);
        }
    }
    // The offsets are the indices of the cell that starts at the piece's origin: with x0 = -2 the
    // offset is 3, and stored column 3 covers 0 to one step.
    return DynamicCollider(name, step, static_cast<std::int16_t>(1 - x0), static_cast<std::int16_t>(1 - z0), L.y,
                           std::move(grid));
}

// Turns each marker's world pose into the piece's frame, so the joint stays valid wherever the
// piece is placed later. The direction loses its Y part and is not normalised again.
void RandomMapCreator::CreateJointPoint(JointMap& map, GameObject* piece,
                                        const std::vector<RandomMapCreator_JointSetting*>& markers) {
    engine::Transform* frame = piece->transform();
    for (RandomMapCreator_JointSetting* marker : markers) {
        engine::Transform* t = marker->gameObject()->transform();
        const Vec3 position = frame->InverseTransformPoint(t->position());
        const Vec3 d = frame->InverseTransformDirection(t->forward());
        const Vec3 direction(d.x, 0.0f, d.x == 1.0f ? 0.0f : d.z);
        AddJoint(map, piece->name(), PartialJoint(marker->SupportJointMode, position, direction));
    }
}

void RandomMapCreator::CreateAll() {
    GameObject* root = gameObject();
    AddMeshColliderUtils::CheckCombineMesh(root, true);
    CreateConfig.Apply();
    std::vector<Piece> pieces;
    engine::Transform* rootTransform = root->transform();
    for (int i = 0; i < rootTransform->childCount(); ++i) {
        GameObject* child = rootTransform->GetChild(i)->gameObject();
        // A direct child with a StepSetting is a group: its children are the pieces and take its
        // step. Any other child is a piece itself and uses the default step.
        const auto* group = child->GetComponent<DynamicCreator_StepSetting>();
        if (!group) {
            pieces.push_back({child, CreateConfig.Step});
            continue;
        }
        for (int k = 0; k < child->transform()->childCount(); ++k) {
            GameObject* piece = child->transform()->GetChild(k)->gameObject();
            if (piece->GetComponent<DynamicCreator_StepSetting>()) throw BakeError("StepSetting不允许嵌套");
            pieces.push_back({piece, group->Step});
        }
    }
    std::unique_ptr<DebugWriter> writer = DebugUtils::CreateWriter();
    DebugUtils::Log(*writer, "RandomMap Create Begin ...");
    ColliderMap shapes;
    JointMap joints;
    try {
        // Pieces the bake turned off; only those are turned on again.
        std::vector<GameObject*> deactivated;
        Reactivate restorePieces(deactivated);
        // Every piece is turned off first, so that while one is sampled its neighbours' colliders
        // don't end up in its columns.
        for (const Piece& p : pieces)
            if (p.object->activeSelf()) {
                p.object->SetActive(false);
                deactivated.push_back(p.object);
            }
        engine::Progress progress("baking pieces", pieces.size());
        for (const Piece& p : pieces) {
            progress.Update(shapes.size());
            const std::string& name = p.object->name();
            DebugUtils::Log(*writer, "Begin: " + name);
            p.object->SetActive(true);
            // With the identity rotation the piece's own axes line up with the sampling grid.
            p.object->transform()->SetRotation(engine::Quat(1, 0, 0, 0));
            const std::vector<RandomMapCreator_JointSetting*> markers =
                p.object->GetComponentsInChildren<RandomMapCreator_JointSetting>(false);
            {
                // Markers are hidden while Create samples, so colliders on them don't become part
                // of the shape. The guard shows them again at the end of this block, before their
                // joints are recorded.
                std::vector<GameObject*> hidden;
                Reactivate restoreMarkers(hidden);
                for (RandomMapCreator_JointSetting* m : markers)
                    if (m->gameObject()->activeSelf()) {
                        m->gameObject()->SetActive(false);
                        hidden.push_back(m->gameObject());
                    }
                DynamicCollider shape = Create(p.object, p.step);
                // The name is the key in both maps and in the files, so two pieces may not share
                // one, even in different groups.
                if (!shapes.emplace(name, std::move(shape)).second)
                    throw BakeError("An item with the same key has already been added. Key: " + name);
            }
            CreateJointPoint(joints, p.object, markers);
            // Must be off again before the next piece is sampled; the guard later turns on those
            // that were active at the start.
            p.object->SetActive(false);
            DebugUtils::Log(*writer, "End: " + name);
            // The local shape was moved into the map, so the stored one is fetched by reference
            // and edited in place.
            DynamicCollider& shape = shapes.at(name);
            // This is the height a slope at the walkable angle gains across one cell: step 0.5 at
            // 45 degrees gives 0.5.
            const float walkable =
                shape.Step * static_cast<float>(std::tan(static_cast<double>(CreateConfig.WalkableAngle * kDegToRad)));
            CloseSpaceRemover<DynamicCube>(&shape.CubeArrayMap, walkable).RemoveClosedSpace();
            // Counted after the removal, so the figures describe the columns that will be saved.
            statistics(*writer, name, shape.CubeArrayMap);
        }
    } catch (...) {
        // Closes the log on failure too. Its last "Begin" line without an "End" then names the
        // piece that was being sampled.
        writer->Close();
        throw;
    }
    ColliderMap_ = std::move(shapes);
    jointMap_ = std::move(joints);
    DebugUtils::Log(*writer, "ALL End: " + root->name());
    writer->Close();
}

// Averages the difference between ground and joint height over the 3 x 3 cells around the joint,
// using the topmost cube of each column. Differences of 0.1 and 0.3 from two filled columns give
// 0.2; empty columns and cells outside the grid don't count.
void RandomMapCreator::SamplingTopYNearByJoint(DynamicCollider& shape, PartialJoint& joint, int jointId) {
    // Adding the offset makes the position count from the grid's first column: x = 0.7 with step
    // 0.5 and offset 3 becomes 2.2.
    const int gx = Brisel::GetGridByPosition(joint.Position.x + shape.Step * shape.OriginOffsetIndexX, shape.Step);
    const int gz = Brisel::GetGridByPosition(joint.Position.z + shape.Step * shape.OriginOffsetIndexZ, shape.Step);
    float sum = 0;
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            const int x = gx + dx, z = gz + dz;
            if (x < 0 || z < 0 || x >= shape.CubeArrayMap.countX || z >= shape.CubeArrayMap.countZ) continue;
            std::vector<DynamicCube>& column = shape.CubeArrayMap.at(x, z);
            if (column.empty()) continue;
            sum += column.back().TopY() - joint.Position.y;
            ++count;
            // Makes OnDrawGizmos draw this cube in red.
            column.back().involvedSampling = true;
        }
    }
    // The stored difference is left alone, so for a freshly baked joint it stays 0 and alignment
    // won't move it.
    if (count == 0) {
        Log::Error("连接点高度采样失败：" + shape.Name + ", jointid = " + std::to_string(jointId));
        return;
    }
    const float average = sum / static_cast<float>(count);
    joint.SamplingTopYMinusJointY = std::fabs(average) < 0.0005f ? 0.0f : average;
    Log::Info("连接点于采样的差值：" + engine::FloatText(joint.SamplingTopYMinusJointY) + ", " + shape.Name +
              " , jointid =  " + std::to_string(jointId));
}

// Each name in the joint map needs a shape, or the pass stops with an error. Joint ids count from
// 1 and appear only in the log.
void RandomMapCreator::SamplingTopYNearByJoint() {
    for (auto& [name, joints] : jointMap_) {
        if (!ColliderMap_ || !ColliderMap_->count(name))
            throw BakeError("The given key '" + name + "' was not present in the dictionary.");
        auto it = ColliderMap_->find(name);
        for (std::size_t k = 0; k < joints.size(); ++k)
            SamplingTopYNearByJoint(it->second, joints[k], static_cast<int>(k + 1));
    }
}

// Adds the stored difference without clearing it, so it should run once per sampling: a joint at
// 1.0 with a difference of 0.2 moves to 1.2, and a second call would take it to 1.4.
void RandomMapCreator::AlignJointPoint() {
    for (auto& [name, joints] : jointMap_)
        for (PartialJoint& j : joints)
            j.Position.y += j.SamplingTopYMinusJointY;
}

// The dots are resolved as text: two of them return to the project folder and the third leaves it,
// so config lies beside the project.
std::string RandomMapCreator::GetPartialJointListPath() {
    return (ProjectFolder::Get() / "Assets/StreamingAssets/../../../config/randommap/partialjointlist.csv")
        .lexically_normal()
        .string();
}

// The sampled difference is not written, so joints read back start with 0 there.
void RandomMapCreator::Save(const JointMap& map) {
    for (const auto& [name, joints] : map)
        if (joints.size() > kMaxJointsPerPiece)
            throw BakeError(name + " has " + std::to_string(joints.size()) + " joints; a piece has room for " +
                            std::to_string(kMaxJointsPerPiece));
    ::Config::CSV::Rows rows;
    // Two heading rows come first; Read skips exactly two, so both functions must change together.
    rows.push_back({"Id", "supportmode1(0:enter and exit; 1:enter only; 2:exit only)", "pos1", "dir1",
                    "supportmode2", "pos2", "dir2", "supportmode3", "pos3", "dir3", "supportmode4", "pos4", "dir4"});
    rows.push_back({"Id", "JointList@supportmode1", "pos1", "dir1", "supportmode2", "pos2", "dir2", "supportmode3",
                    "pos3", "dir3", "supportmode4", "pos4", "dir4"});
    for (const auto& [name, joints] : map) {
        if (joints.empty()) continue;
        ::Config::CSV::Row row{name};
        for (const PartialJoint& j : joints) {
            row.push_back(std::to_string(static_cast<int>(j.SupportJointMode)));
            row.push_back(VectorText(j.Position));
            row.push_back(VectorText(j.Direction));
        }
        // One name and four groups of three make 13 cells. Short rows are padded with empty cells,
        // and the check above ensures that resizing never cuts a joint off.
        row.resize(13);
        rows.push_back(std::move(row));
    }
    std::ostringstream out;
    ::Config::CSV::Write(rows, out);
    const std::string path = GetPartialJointListPath();
    engine::WriteFileAtomic(path, out.str());
    Log::Info("成功保存: " + path);
}

JointMap RandomMapCreator::Read() {
    const std::string path = GetPartialJointListPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError("cannot open " + path);
    std::string text;
    char buffer[65536];
    // The final read usually fails because it fills the buffer only partly; testing gcount keeps
    // that last piece.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxJointListBytes) throw BakeError(path + " is too large");
    }
    std::istringstream stream(text);
    const ::Config::CSV::Rows rows = ::Config::CSV::Parse(stream);
    JointMap map;
    for (std::size_t r = 2; r < rows.size(); ++r) {
        const ::Config::CSV::Row& row = rows[r];
        if (row.empty()) continue;
        // The index i stands on a direction cell, with the position one before it and the mode two
        // before it: 3, 6, 9 and 12 in a full row. An empty position means an unused slot, and an
        // incomplete group at the end is ignored.
        for (std::size_t i = 3; i < row.size(); i += 3) {
            if (row[i - 1].empty()) continue;
            const float mode = ParseNumber(row[i - 2], row[i - 2]);
            // The mode is parsed as a float, so "1.0" is accepted while "1.5" and NaN fail the
            // truncation test.
            if (mode != std::trunc(mode) || mode < 0 || mode > 2)
                throw BakeError("partialjointlist.csv: \"" + row[i - 2] + "\" is not a joint mode");
            AddJoint(map, row[0],
                     PartialJoint(static_cast<EJointMode>(static_cast<int>(mode)), ParseVector(row[i - 1]),
                                  ParseVector(row[i])));
        }
    }
    return map;
}

void RandomMapCreator::CreateAndSave() {
    Stopwatch watch;
    CreateAll();
    SamplingTopYNearByJoint();
    if (AutoAlignJointPoint) AlignJointPoint();
    // Checked here as well as in Save because the collider archive is written first. Without this,
    // a piece with too many joints would leave a new archive beside an old joint list.
    for (const auto& [name, joints] : jointMap_)
        if (joints.size() > kMaxJointsPerPiece)
            throw BakeError(name + " has " + std::to_string(joints.size()) + " joints; a piece has room for " +
                            std::to_string(kMaxJointsPerPiece));
    DynamicPersistenceUtils::Save(SavePath, *ColliderMap_);
    Save(jointMap_);
    Log::Info("Create OK!!!  total cost " + std::to_string(watch.ElapsedMilliseconds() / 1000) + " seconds");
}

void RandomMapCreator::ReadBoth() {
    ColliderMap shapes = DynamicPersistenceUtils::Read(SavePath);
    JointMap joints = Read();
    ColliderMap_ = std::move(shapes);
    jointMap_ = std::move(joints);
}

void RandomMapCreator::OnGUI() {
    using engine::GUI;
    using engine::Rect;
    if (GUI::Button(Rect(10, 10, 180, 40), "addMeshCollider")) AddMeshColliders(gameObject());
    if (GUI::Button(Rect(10, 70, 180, 40), "create")) CreateAndSave();
    if (GUI::Button(Rect(10, 130, 180, 40), "read")) ReadBoth();
    // Samples again from the maps in memory; it neither moves the joints nor writes a file.
    if (GUI::Button(Rect(10, 190, 180, 40), "SamplingJointPoint")) SamplingTopYNearByJoint();
}

bool RandomMapCreator::HasEnterJoint(const GameObject* piece) const {
    auto it = jointMap_.find(piece->name());
    if (it == jointMap_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const PartialJoint& j) { return IsEntry(j.SupportJointMode); });
}

// Places a piece so that one of its entry joints meets the open joint, facing the opposite way.
// Its other exit joints are queued one level deeper. With MaxJointDepth 5, joints of depth 1 to 4
// are extended; a piece offered to a deeper one stays where it is.
void RandomMapCreator::joint(const OpenJoint& open, GameObject* piece, std::vector<OpenJoint>& openJoints) {
    if (open.Depth >= DebugRandomMap.MaxJointDepth || !piece) return;
    engine::Transform* P = open.Partial->transform();
    const PartialJoint& J = open.Joint;
    const Vec3 pp = P->position();
    const Vec3 W = Brisel::CoordinateUtils::ToWorldSpace(J.Position.x, J.Position.z, pp.x, pp.z, Yaw(P->forward()));
    const float Y0 = pp.y + J.Position.y;
    const Vec3 D = -Brisel::CoordinateUtils::TransformDirection(P->forward(), J.Direction);
    const std::vector<PartialJoint> shuffled = RandomSort(GetJointList(piece->name()));
    // The list is already shuffled, so the first match is a random choice among the entry joints.
    auto entry = std::find_if(shuffled.begin(), shuffled.end(),
                              [](const PartialJoint& j) { return IsEntry(j.SupportJointMode); });
    if (entry == shuffled.end()) return;
    for (auto it = shuffled.begin(); it != shuffled.end(); ++it)
        if (it != entry && IsExit(it->SupportJointMode)) openJoints.emplace_back(open.Depth + 1, piece, *it);
    const Vec3 F = Brisel::CoordinateUtils::InverseTransformDirection(D, entry->Direction);
    // LookAt takes a point, so the piece has to stand at the origin for F to act as a direction.
    piece->transform()->SetPosition(Vec3(0.0f));
    piece->transform()->LookAt(F);
    const Vec3 E = Brisel::CoordinateUtils::ToWorldSpace(entry->Position.x, entry->Position.z, 0, 0, Yaw(F));
    // E is where the entry joint lies with the piece at the origin, so subtracting it brings the
    // joint onto W: with W.x = 10 and E.x = 3 the piece goes to x = 7.
    piece->transform()->SetPosition(Vec3(W.x - E.x, Y0 - entry->Position.y, W.z - E.z));
}

void RandomMapCreator::DebugRadomCombine() {
    GameObject* root = DebugRandomMap.RootPartial;
    if (!root) return;
    engine::Transform* rt = root->transform();
    const auto now = std::chrono::steady_clock::now();
    if (root == lastRootObject) {
        const Vec3 d = rt->position() - rootPosition;
        const engine::Quat q = rt->rotation();
        // The squared distance limit corresponds to a move of 0.00001, so rounding noise doesn't
        // count as a new pose.
        const bool samePose = glm::dot(d, d) < 1e-10f && glm::dot(q, rootRotate) > 0.999999f;
        if (samePose) {
            // With an interval of 0 an unmoved root keeps its current chain; otherwise the chain
            // is rebuilt once the interval has passed.
            if (DebugRandomMap.RepaintInterval <= 0) return;
            if (now - lastPaintTime < std::chrono::seconds(DebugRandomMap.RepaintInterval)) return;
        }
    }
    if (!GetCollider(root->name())) return;
    if (!rt->parent()) {
        // Candidates are the root's siblings; a root at the top has none to chain.
        Log::Warning(root->name() + " has no parent object: the random-map preview needs the pieces' parent");
        // Recording the pose here keeps the warning from being repeated on each gizmo pass while
        // the root stays put.
        lastRootObject = root;
        lastPaintTime = now;
        rootPosition = rt->position();
        rootRotate = rt->rotation();
        return;
    }
    lastRootObject = root;
    lastPaintTime = now;
    std::vector<OpenJoint> open;
    for (const PartialJoint& j : RandomSort(GetJointList(root->name())))
        if (IsExit(j.SupportJointMode)) open.emplace_back(1, root, j);
    std::vector<GameObject*> candidates;
    for (engine::Transform* sibling : rt->parent()->children()) {
        if (sibling == rt) continue;
        const Vec3 p = sibling->position();
        // Moves the siblings aside first, so those that find no joint don't stand among the
        // chained pieces.
        sibling->SetPosition(Vec3(p.x + 500.0f, 50.0f, p.z));
        candidates.push_back(sibling->gameObject());
    }
    candidates = RandomSort(candidates);
    // Must come before the loop, because joint() reads the owner's position when it attaches a
    // piece.
    rt->SetPosition(Vec3(0.0f));
    std::size_t next = 0;
    // The list works as a queue: next moves forward while joint() appends, so the chain grows
    // level by level. A candidate without an entry joint is dropped without using up an open
    // joint.
    while (next < open.size() && !candidates.empty()) {
        GameObject* candidate = candidates.back();
        candidates.pop_back();
        if (!HasEnterJoint(candidate)) continue;
        // Taken as a copy because joint() appends to the same vector, and growth would invalidate
        // a reference into it.
        const OpenJoint taken = open[next++];
        joint(taken, candidate, open);
    }
    // Stored after the root was moved to the origin, so that this move isn't taken for a change on
    // the next pass.
    rootPosition = rt->position();
    rootRotate = rt->rotation();
}

void RandomMapCreator::OnDrawGizmos() {
    if (!ColliderMap_) return;
    // Runs before the drawing so that the boxes follow the poses just set.
    DebugRadomCombine();
    for (const auto& [key, shape] : *ColliderMap_) {
        if (!ShowColliderName.empty() && ShowColliderName != shape.Name) continue;
        const GameObject* object = GameObject::Find(shape.Name);
        if (!object) continue;
        const Vec3 o = object->transform()->position();
        const float yaw = Yaw(object->transform()->forward());
        const float s = shape.Step;
        for (int i = 0; i < shape.CubeArrayMap.countX; ++i) {
            for (int j = 0; j < shape.CubeArrayMap.countZ; ++j) {
                for (const DynamicCube& cube : shape.CubeArrayMap.at(i, j)) {
                    // Gives the cell's centre in the piece's frame, then applies the piece's yaw
                    // and position: with offset 3 and step 0.5, column 3 has its centre at 0.25.
                    const Vec3 c = Brisel::CoordinateUtils::ToWorldSpace(
                        -shape.OriginOffsetIndexX * s + static_cast<float>(i) * s + s / 2,
                        -shape.OriginOffsetIndexZ * s + static_cast<float>(j) * s + s / 2, o.x, o.z, yaw);
                    engine::Gizmos::color = cube.involvedSampling ? engine::Color::red() : engine::Color::blue();
                    // Baked heights include the piece's height at bake time, so only the change
                    // since then is added: baked at 2 and now at 5, the boxes rise by 3.
                    engine::Gizmos::DrawCube(
                        Vec3(c.x, o.y - shape.OriginOffsetY + (cube.TopY() + cube.BottomY()) / 2, c.z),
                        Vec3(GridSizeRate * s, cube.TopY() - cube.BottomY(), GridSizeRate * s));
                }
            }
        }
    }
}

}  // namespace GridEditor
