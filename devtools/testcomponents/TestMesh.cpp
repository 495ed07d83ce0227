/*
 * Builds a fan-shaped mesh from a radius, an angle and a segment count, hands it to the mesh
 * filter and draws its edges as gizmos. Update and DrawMesh both ask CreateMesh with the same
 * settings, so they share one cached mesh, and whichever runs first after a change rebuilds it.
 * checkDiff decides on the rebuild through PrecisionSteps, which turns a float difference into
 * whole steps.
 */
#include "devtools/testcomponents/TestMesh.h"

#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

int TestMesh::PrecisionSteps(float a, float b, int precision) {
    const float product = (a - b) * static_cast<float>(precision);
    // Casting NaN or an out-of-range float to int is undefined behaviour, so these cases are
    // settled before the cast.
    if (std::isnan(product)) return 0;
    // Large differences must still count as a change, never wrap to 0.
    if (product >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<int>::min();
    // Truncation drops anything below one step: at precision 1000 a difference of 0.0004 gives 0,
    // and 0.0025 gives 2.
    return static_cast<int>(product);
}

bool TestMesh::SectorMeshCreator::checkDiff(float radius_, float angleDegree_, int segments_,
                                            int angleDegreePrecision, int radiusPrecision) const {
    // The cached count starts at 0, so a first request with any other count builds at once.
    if (segments_ != segments) return true;
    if (PrecisionSteps(angleDegree_, angleDegree, angleDegreePrecision) != 0) return true;
    return PrecisionSteps(radius_, radius, radiusPrecision) != 0;
}

std::shared_ptr<Mesh> TestMesh::SectorMeshCreator::CreateMesh(float radius_, float angleDegree_, int segments_,
                                                              int angleDegreePrecision, int radiusPrecision) {
    if (checkDiff(radius_, angleDegree_, segments_, angleDegreePrecision, radiusPrecision)) {
        if (auto mesh = Create(radius_, angleDegree_, segments_)) {
            cacheMesh = std::move(mesh);
            // The compared values change only together with the mesh. Small changes are thus
            // measured from the last build, and a slow drift still causes a rebuild once it adds
            // up to a full step.
            radius = radius_;
            angleDegree = angleDegree_;
            // Stores the count as requested, not as corrected in Create: with 1 stored for a
            // request of 0, each call would rebuild.
            segments = segments_;
        }
    }
    return cacheMesh;
}

std::shared_ptr<Mesh> TestMesh::SectorMeshCreator::Create(float radius_, float angleDegree_, int segments_) const {
    // Negative counts are treated like 0 so that no array is ever sized from them.
    const int n = segments_ <= 0 ? 1 : segments_;
    const float a = angleDegree_ * 0.017453292f;
    const float step = a / static_cast<float>(n);
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.reserve(static_cast<std::size_t>(n) + 2);
    mesh->vertices.emplace_back(0.0f, 0.0f, 0.0f);
    // The rim runs from +a/2 down to -a/2 around the X axis. 100 degrees in 10 segments go from 50
    // to -50 in steps of 10, which takes 11 rim points besides the centre.
    float theta = a / 2.0f;
    for (int i = 1; i <= n + 1; ++i) {
        mesh->vertices.emplace_back(radius_ * std::cos(theta), 0.0f, radius_ * std::sin(theta));
        theta -= step;
    }
    mesh->triangles.reserve(static_cast<std::size_t>(n) * 3);
    for (int k = 0; k < n; ++k) {
        // Vertex 0 is the centre. The last triangle, k = n - 1, ends at index n + 1, the last rim
        // point. Swapping the two rim indices would flip the winding.
        mesh->triangles.push_back(0);
        mesh->triangles.push_back(k + 1);
        mesh->triangles.push_back(k + 2);
    }
    mesh->uv.reserve(mesh->vertices.size());
    // Texture coordinates are the plain local x and z, not scaled to 0..1, so they grow with the
    // radius.
    for (const Vec3& v : mesh->vertices) mesh->uv.emplace_back(v.x, v.z);
    mesh->RecalculateBounds();
    return mesh;
}

void TestMesh::Awake() { meshFilter = gameObject()->GetComponent<engine::MeshFilter>(); }

void TestMesh::Update() {
    auto mesh = creator.CreateMesh(radius, angleDegree, segments, angleDegreePrecision, radiusPrecision);
    if (meshFilter) meshFilter->SetSharedMesh(std::move(mesh));
}

void TestMesh::OnDrawGizmos() {
    engine::Gizmos::color = engine::Color::gray();
    DrawMesh();
}

void TestMesh::OnDrawGizmosSelected() {
    engine::Gizmos::color = engine::Color::green();
    DrawMesh();
}

void TestMesh::DrawMesh() {
    const auto mesh = creator.CreateMesh(radius, angleDegree, segments, angleDegreePrecision, radiusPrecision);
    if (!mesh) return;
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = convert2World(v.at(static_cast<std::size_t>(t[i])));
        const Vec3 b = convert2World(v.at(static_cast<std::size_t>(t[i + 1])));
        const Vec3 c = convert2World(v.at(static_cast<std::size_t>(t[i + 2])));
        engine::Gizmos::DrawLine(a, b);
        engine::Gizmos::DrawLine(a, c);
        engine::Gizmos::DrawLine(b, c);
    }
}

Vec3 TestMesh::convert2World(const Vec3& point) const { return transform()->TransformPoint(point); }
