/*
 * Keeps colliders in a Bullet collision world and answers ray casts, box overlaps and
 * collider-against-collider overlaps on them. Each collider is a heap-held Entry, keyed by id,
 * that owns its Bullet object and the geometry baked from its shape and scale; the object's user
 * pointer leads Bullet's callbacks back to it. A change of shape or scale goes through BuildShape,
 * which detaches the object, rebuilds it, places it and attaches it again, while a plain move only
 * updates the transform and bounds. Queries let Bullet's broadphase pick candidates, then test
 * solids against rays and boxes exactly here; rays against triangle meshes and overlap pairs
 * without a box go to Bullet's own tests. Results are sorted, so the broadphase's order does not
 * show.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxOverlap.h"

#include <btBulletCollisionCommon.h>

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// How far a point may sit outside a solid and still count as inside it, and
// how far apart two shapes may be and still count as touching.
constexpr float kSurfaceTolerance = 1e-5f;
constexpr float kTouchTolerance = 1e-4f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet's constructor takes x, y, z, w, while Quat's takes w first (the identity is Quat(1, 0, 0,
// 0)), so the parts are passed by name rather than by position.
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Decides the path a ray takes in RayCollector: solids are intersected by IntersectSolid, the rest
// goes on to Bullet's triangle test.
bool IsSolid(ShapeType t) {
    return t != ShapeType::TriangleMesh;
}

}  // namespace

// The factories set just the fields their type reads and leave the others at their defaults. They
// check nothing: Impl::Validate looks at mesh indices later, and BuildShape takes absolute values,
// so a negative size or radius acts like its positive twin.
ColliderShape ColliderShape::Box(const Vec3& size, const Vec3& center) {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.size = size;
    s.center = center;
    return s;
}

ColliderShape ColliderShape::Sphere(float radius, const Vec3& center) {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// The height includes both caps; BuildShape converts it to the cap-to-cap distance that Bullet
// expects.
ColliderShape ColliderShape::Capsule(float radius, float height, const Vec3& center) {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}

// The list is taken by value and moved in, so a caller that passes a temporary pays for no copy.
ColliderShape ColliderShape::ConvexMesh(std::vector<Vec3> vertices) {
    ColliderShape s;
    s.type = ShapeType::ConvexMesh;
    s.vertices = std::move(vertices);
    return s;
}

ColliderShape ColliderShape::TriangleMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    ColliderShape s;
    s.type = ShapeType::TriangleMesh;
    s.vertices = std::move(vertices);
    s.triangles = std::move(triangles);
    return s;
}

namespace physics_detail {

// One collider and its Bullet object.
struct Entry {
    ColliderId id = kNoCollider;  // Key in the table.
    ColliderShape shape;          // As given, unscaled.
    Pose pose;                    // As given.
    int layer = 0;                // 0..31.
    bool enabled = true;          // Disabled colliders are out of the Bullet world.
    bool trigger = false;         // Recorded; queries treat triggers like other colliders.
    void* owner = nullptr;        // Opaque, handed back in hits.
    bool inWorld = false;         // Currently added to the Bullet world.

    // Declared before btShape because the triangle-mesh shape keeps a pointer to this data:
    // members are destroyed in reverse order, so the object goes first, then the shape, then the
    // triangles.
    std::unique_ptr<btTriangleMesh> mesh;       // Triangle data behind a triangle-mesh shape.
    std::unique_ptr<btCollisionShape> btShape;  // Null when the shape has nothing to hit.
    btCollisionObject object;                   // Carries the shape and the world transform.

    // Baked geometry for the point-inside test, in the object's frame.
    Vec3 halfExtents{0.0f};    // Box.
    float radius = 0.0f;       // Sphere and capsule.
    float halfSegment = 0.0f;  // Capsule: half the distance between the cap centres.
    std::vector<Vec4> planes;  // Box and convex mesh: outward planes (n, d), n.p + d <= 0 inside.
    // For primitives this includes the rotated centre offset, so it can differ from pose.position.
    // World points must be taken relative to this value before they meet the baked geometry.
    Vec3 origin{0.0f};         // World origin of the object frame.
    // Convex mesh, for box overlaps: the hull's corners, face normals and
    // edge directions (one per direction).
    std::vector<Vec3> hullVertices;
    std::vector<Vec3> hullNormals;
    std::vector<Vec3> hullEdges;

    bool ContainsPoint(const Vec3& p) const;
    // Exact first entry of a ray (unit direction, world space) into a solid
    // whose inside does not hold the origin; t is the distance along the ray.
    bool IntersectSolid(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal) const;
};

}  // namespace physics_detail

using physics_detail::Entry;

struct PhysicsWorld::Impl {
    // The declaration order matters: the dispatcher takes the address of the configuration, and
    // the world takes the addresses of all three members above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::map<ColliderId, std::unique_ptr<Entry>> entries;
    // Starts at 1 because 0 is kNoCollider. Removing a collider does not give its id back.
    ColliderId nextId = 1;

    // Bounds are brought up to date one object at a time, by Attach and Refresh, so Bullet need
    // not recompute them for objects that have not moved.
    Impl() { world.setForceUpdateAllAabbs(false); }
    // The entries are destroyed before the world, whose own destructor still walks the objects
    // registered with it. Taking them out here keeps it from reaching freed entries.
    ~Impl() {
        for (auto& [id, e] : entries)
            if (e->inWorld) world.removeCollisionObject(&e->object);
    }

    Entry* Find(ColliderId id) const {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.get();
    }

    // The inWorld flag makes a second call do nothing, so callers need not know whether the object
    // is registered.
    void Detach(Entry& e) {
        if (e.inWorld) world.removeCollisionObject(&e.object);
        e.inWorld = false;
    }

    // Puts the object in the world only if it is enabled and has a shape. Adding computes the
    // broadphase bounds from the current transform and shape, so both must be set before this
    // call.
    void Attach(Entry& e) {
        if (!e.inWorld && e.enabled && e.btShape) {
            world.addCollisionObject(&e.object);
            e.inWorld = true;
        }
    }

    // Must run before the collider is changed: Add and SetShape call it first, so a throw leaves
    // the world as it was. Seven indices fail the first check (7 % 3 is 1); with four vertices the
    // valid indices are 0 to 3. Empty index lists pass.
    static void Validate(const ColliderShape& shape) {
        if (shape.type != ShapeType::TriangleMesh) return;
        if (shape.triangles.size() % 3 != 0)
            throw std::invalid_argument("triangle mesh: index count " +
                                        std::to_string(shape.triangles.size()) +
                                        " is not a multiple of three");
        for (int index : shape.triangles)
            if (index < 0 || static_cast<size_t>(index) >= shape.vertices.size())
                throw std::invalid_argument("triangle mesh: index " + std::to_string(index) +
                                            " out of range for " + std::to_string(shape.vertices.size()) +
                                            " vertices");
    }

    // Does not touch the broadphase, so a collider already in the world needs Refresh afterwards,
    // as SetPose does.
    void PlaceObject(Entry& e) {
        // The scale keeps its sign here, unlike in the sizes: with scale -1 on x, a centre at (1,
        // 0, 0) moves to (-1, 0, 0), while the extents stay positive.
        const Vec3 s = e.pose.scale;
        const bool primitive = e.shape.type == ShapeType::Box || e.shape.type == ShapeType::Sphere ||
                               e.shape.type == ShapeType::Capsule;
        // With centre (1, 0, 0), scale 2 and a quarter turn about y, the offset is the turned (2,
        // 0, 0), which is (0, 0, -2). Meshes get none, since their vertices are already relative
        // to the pose.
        const Vec3 offset = primitive ? e.pose.rotation * (e.shape.center * s) : Vec3(0.0f);
        e.origin = e.pose.position + offset;
        e.object.setWorldTransform(btTransform(ToBt(glm::normalize(e.pose.rotation)), ToBt(e.origin)));
    }

    // Rebuilds all that is derived from shape and scale. The object leaves the world first,
    // because Bullet must not hold one whose shape is being freed, and the old shape is released
    // before the triangles it points to. The cases that break early leave btShape null, which
    // keeps the collider in the table but out of the world.
    void BuildShape(Entry& e) {
        Detach(e);
        e.btShape.reset();
        e.mesh.reset();
        e.planes.clear();
        e.hullVertices.clear();
        e.hullNormals.clear();
        e.hullEdges.clear();
        const Vec3 s = glm::abs(e.pose.scale);
        const ColliderShape& sh = e.shape;
        switch (sh.type) {
            case ShapeType::Box: {
                // The size holds full edge lengths, so (2, 4, 6) at scale 1 gives half extents (1,
                // 2, 3), and the first plane below is (1, 0, 0, -1). The planes serve ray casts;
                // ContainsPoint uses the extents.
                e.halfExtents = glm::abs(sh.size) * 0.5f * s;
                for (int axis = 0; axis < 3; ++axis) {
                    Vec3 n(0.0f);
                    n[axis] = 1.0f;
                    e.planes.emplace_back(n, -e.halfExtents[axis]);
                    e.planes.emplace_back(-n, -e.halfExtents[axis]);
                }
                auto box = std::make_unique<btBoxShape>(ToBt(e.halfExtents));
                // A zero margin keeps edges and corners sharp for ray casts.
                box->setMargin(0.0f);
                e.btShape = std::move(box);
                break;
            }
            case ShapeType::Sphere:
                // A sphere cannot become an ellipsoid, so under uneven scale the largest axis
                // wins: radius 0.5 with scale (1, 3, 2) gives 1.5.
                e.radius = std::fabs(sh.radius) * std::max({s.x, s.y, s.z});
                e.btShape = std::make_unique<btSphereShape>(e.radius);
                break;
            case ShapeType::Capsule: {
                e.radius = std::fabs(sh.radius) * std::max(s.x, s.z);
                // The height is raised to at least the two caps, so halfSegment cannot go
                // negative; ContainsPoint needs that for its clamp. Radius 0.5 and height 2 give a
                // halfSegment of 0.5. With x scaled by 2 the radius is 1 and the halfSegment 0,
                // which leaves a sphere.
                const float height = std::max(std::fabs(sh.height) * s.y, 2.0f * e.radius);
                e.halfSegment = height * 0.5f - e.radius;
                // Bullet's height argument leaves the caps out, so it gets the distance between
                // the cap centres.
                e.btShape = std::make_unique<btCapsuleShape>(e.radius, 2.0f * e.halfSegment);
                break;
            }
            case ShapeType::ConvexMesh: {
                if (sh.vertices.empty()) break;
                std::vector<Vec3> scaled(sh.vertices.size());
                for (size_t i = 0; i < scaled.size(); ++i)
                    scaled[i] = sh.vertices[i] * e.pose.scale;
                // The hull drops interior points and supplies the faces and edges the exact tests
                // need. Vertices are scaled beforehand, sign included, so a mirrored mesh gets a
                // hull of its mirrored points.
                btConvexHullComputer hull;
                hull.compute(&scaled[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(scaled.size()),
                             0.0f, 0.0f);
                auto shape = std::make_unique<btConvexHullShape>();
                Vec3 centroid(0.0f);
                for (int i = 0; i < hull.vertices.size(); ++i) {
                    // The false puts off recomputing the bounds for each point added;
                    // recalcLocalAabb does it once after the loop.
                    shape->addPoint(hull.vertices[i], false);
                    centroid += FromBt(hull.vertices[i]);
                }
                if (hull.vertices.size() == 0) break;
                shape->recalcLocalAabb();
                shape->setMargin(0.0f);
                // The mean of the corners lies within the hull, which makes it a reference for
                // telling which side of a face is the inside.
                centroid /= static_cast<float>(hull.vertices.size());
                for (int f = 0; f < hull.faces.size(); ++f) {
                    const btConvexHullComputer::Edge* edge = &hull.edges[hull.faces[f]];
                    const Vec3 a = FromBt(hull.vertices[edge->getSourceVertex()]);
                    const Vec3 b = FromBt(hull.vertices[edge->getTargetVertex()]);
                    // Three successive corners of the face give its plane. The result does not
                    // rely on the winding, since the normal is turned away from the centroid
                    // below.
                    const Vec3 c = FromBt(hull.vertices[edge->getNextEdgeOfFace()->getTargetVertex()]);
                    Vec3 n = Normalize(glm::cross(b - a, c - a));
                    if (n == Vec3(0.0f)) continue;
                    if (glm::dot(n, centroid - a) > 0.0f) n = -n;
                    // Chosen so that n.p + d is zero at corner a, negative on the inner side and
                    // positive outside, as ContainsPoint and IntersectPlanes expect.
                    e.planes.emplace_back(n, -glm::dot(n, a));
                    e.hullNormals.push_back(n);
                }
                for (int i = 0; i < hull.vertices.size(); ++i)
                    e.hullVertices.push_back(FromBt(hull.vertices[i]));
                // Each hull edge is stored as two half-edges running opposite ways, and parallel
                // edges share a direction. The cross product of unit vectors is near zero for both
                // parallel and opposite pairs, so one of them is kept: a box-shaped hull has
                // twelve edges but three entries here.
                for (int i = 0; i < hull.edges.size(); ++i) {
                    const btConvexHullComputer::Edge& edge = hull.edges[i];
                    const Vec3 d = Normalize(FromBt(hull.vertices[edge.getTargetVertex()]) -
                                             FromBt(hull.vertices[edge.getSourceVertex()]));
                    if (d == Vec3(0.0f)) continue;
                    const bool known =
                        std::any_of(e.hullEdges.begin(), e.hullEdges.end(),
                                    [&](const Vec3& k) { return glm::length(glm::cross(k, d)) < 1e-6f; });
                    if (!known) e.hullEdges.push_back(d);
                }
                e.btShape = std::move(shape);
                break;
            }
            case ShapeType::TriangleMesh: {
                // An empty index list leaves btShape null, so no tree is built over zero
                // triangles.
                if (sh.triangles.empty()) break;
                e.mesh = std::make_unique<btTriangleMesh>();
                for (size_t i = 0; i < sh.triangles.size(); i += 3) {
                    e.mesh->addTriangle(ToBt(sh.vertices[sh.triangles[i]] * e.pose.scale),
                                        ToBt(sh.vertices[sh.triangles[i + 1]] * e.pose.scale),
                                        ToBt(sh.vertices[sh.triangles[i + 2]] * e.pose.scale));
                }
                e.btShape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
                break;
            }
        }
        // The pointer is null when there is nothing to hit; Attach then keeps the object out of
        // the world. The transform has to be placed before attaching, because the bounds are
        // computed from it.
        e.object.setCollisionShape(e.btShape.get());
        PlaceObject(e);
        Attach(e);
    }

    // Skipped for a detached collider, which has no broadphase entry to update; Attach computes
    // its bounds when it returns.
    void Refresh(Entry& e) {
        if (e.inWorld) world.updateSingleAabb(&e.object);
    }

    std::vector<PhysicsHit> CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    uint32_t layerMask, bool nearestOnly) const;

    // Colliders whose bounds come within the touch tolerance of the given
    // bounds. Bounds that only touch must not be culled here: the broadphase
    // alone would drop a collider lying against the box within float noise.
    std::vector<Entry*> Candidates(const Vec3& lo, const Vec3& hi, uint32_t layerMask,
                                   const Entry* self) const;
    // Enabled colliders that the box touches, in ascending id order.
    std::vector<ColliderId> TouchingBox(const physics_detail::OrientedBox& box, uint32_t layerMask,
                                        const Entry* self) const;
};

// Works in the object's frame, where the geometry is axis-aligned and centred on the origin for
// primitives. Scale needs no undoing because it is baked in. A surface point counts as inside,
// which is why a ray starting on a solid does not hit it.
bool physics_detail::Entry::ContainsPoint(const Vec3& p) const {
    if (!btShape) return false;
    const Vec3 local = glm::inverse(glm::normalize(pose.rotation)) * (p - origin);
    switch (shape.type) {
        case ShapeType::Box:
            return std::fabs(local.x) <= halfExtents.x + kSurfaceTolerance &&
                   std::fabs(local.y) <= halfExtents.y + kSurfaceTolerance &&
                   std::fabs(local.z) <= halfExtents.z + kSurfaceTolerance;
        case ShapeType::Sphere:
            return glm::length(local) <= radius + kSurfaceTolerance;
        case ShapeType::Capsule: {
            // The nearest point of the capsule's inner segment. With halfSegment and radius both
            // 0.5, the point (0.3, 0.9, 0) clamps to (0, 0.5, 0); the rest is (0.3, 0.4, 0), of
            // length 0.5, so the point lies on the surface and counts as inside.
            const Vec3 axis(0.0f, std::clamp(local.y, -halfSegment, halfSegment), 0.0f);
            return glm::length(local - axis) <= radius + kSurfaceTolerance;
        }
        case ShapeType::ConvexMesh:
            // Without this check the loop below would reject nothing, and a hull with no planes
            // would hold every point.
            if (planes.empty()) return false;
            for (const Vec4& pl : planes)
                if (glm::dot(Vec3(pl), local) + pl.w > kSurfaceTolerance) return false;
            return true;
        case ShapeType::TriangleMesh:
            return false;
    }
    return false;
}

namespace {

// Ray against a convex polytope given by outward planes (n.p + w <= 0 inside).
bool IntersectPlanes(const std::vector<Vec4>& planes, const Vec3& o, const Vec3& d, float maxT, float& t,
                     Vec3& normal) {
    // Clips the ray to the span where it is behind every plane: the latest entry and the earliest
    // exit. For a box of half extent 1 and a ray from (-3, 0, 0) along +x, the plane facing -x
    // gives dist 2, denom -1 and an entry at 2; the one facing +x gives dist -4, denom 1 and an
    // exit at 4. The hit is at 2 with normal (-1, 0, 0).
    float enter = -kInfinity;
    float exit = kInfinity;
    Vec3 enterNormal(0.0f);
    for (const Vec4& pl : planes) {
        const Vec3 n(pl);
        const float dist = glm::dot(n, o) + pl.w;
        const float denom = glm::dot(n, d);
        if (std::fabs(denom) < 1e-12f) {
            if (dist > 0.0f) return false;  // parallel and outside this face
            continue;
        }
        const float tp = -dist / denom;
        if (denom < 0.0f) {
            if (tp > enter) {
                enter = tp;
                enterNormal = n;
            }
        } else {
            exit = std::min(exit, tp);
        }
    }
    // An entry past the exit means the ray misses. A negative entry means that the solid is behind
    // the ray or already holds its start. With no planes, enter stays at minus infinity and the
    // result is a miss.
    if (enter > exit || enter < 0.0f || enter > maxT) return false;
    t = enter;
    normal = enterNormal;
    return true;
}

// Ray against a sphere at c; the origin is outside it.
bool IntersectSphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
    const Vec3 oc = o - c;
    // Solves the quadratic with a leading coefficient of 1, so d must have unit length. For radius
    // 1 at the origin and a ray from (0, 0, -3) along +z, b is -3, disc is 9 - 8 = 1, and t is 3 -
    // 1 = 2. A grazing ray has disc 0 and counts as a hit.
    const float b = glm::dot(oc, d);
    const float disc = b * b - (glm::dot(oc, oc) - r * r);
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

}  // namespace

bool physics_detail::Entry::IntersectSolid(const Vec3& ow, const Vec3& dw, float maxT, float& t,
                                           Vec3& normal) const {
    // The ray is moved into the object's frame by a rotation and a shift, which keep lengths, so t
    // needs no conversion back; the normal needs only the rotation. Use t and normal only after a
    // true result. The caller must set t beforehand, since the sphere case reads it even after a
    // miss.
    const Quat q = glm::normalize(pose.rotation);
    const Quat inv = glm::inverse(q);
    const Vec3 o = inv * (ow - origin);
    const Vec3 d = inv * dw;
    Vec3 n(0.0f);
    bool hit = false;
    switch (shape.type) {
        case ShapeType::Box:
        case ShapeType::ConvexMesh:
            hit = IntersectPlanes(planes, o, d, maxT, t, n);
            break;
        case ShapeType::Sphere:
            hit = IntersectSphere(Vec3(0.0f), radius, o, d, t) && t <= maxT;
            n = o + d * t;
            break;
        case ShapeType::Capsule: {
            // The capsule is a side wall and two cap spheres; the first entry
            // into the whole is the first entry into any part.
            float best = kInfinity;
            // Squared length of the direction across the axis. When it is near zero the ray runs
            // along the capsule, the wall equation would divide by almost nothing, and only the
            // caps can be entered.
            const float a = d.x * d.x + d.z * d.z;
            if (a > 1e-12f) {
                const float b = o.x * d.x + o.z * d.z;
                const float disc = b * b - a * (o.x * o.x + o.z * o.z - radius * radius);
                if (disc >= 0.0f) {
                    const float ts = (-b - std::sqrt(disc)) / a;
                    const float y = o.y + ts * d.y;
                    // The quadratic describes an endless cylinder, so a root beyond the cap
                    // centres is not on the wall and the caps decide. With radius and halfSegment
                    // 0.5, a ray from (-3, 0, 0) along +x gives b -3 and disc 0.25, so ts is 2.5
                    // at y 0, with n (-0.5, 0, 0).
                    if (ts >= 0.0f && std::fabs(y) <= halfSegment) {
                        best = ts;
                        n = Vec3(o.x + ts * d.x, 0.0f, o.z + ts * d.z);
                    }
                }
            }
            for (float cy : {-halfSegment, halfSegment}) {
                float tc;
                // tc is read only after a hit, because IntersectSphere can leave it unset on a
                // miss.
                if (IntersectSphere(Vec3(0.0f, cy, 0.0f), radius, o, d, tc) && tc < best) {
                    best = tc;
                    n = o + d * tc - Vec3(0.0f, cy, 0.0f);
                }
            }
            // maxT has to be finite: best stays infinite when nothing was entered, and comparing
            // it with an infinite limit would turn that miss into a hit.
            hit = best <= maxT;
            t = best;
            break;
        }
        case ShapeType::TriangleMesh:
            return false;
    }
    if (!hit) return false;
    normal = Normalize(q * n);
    return true;
}

namespace {

// Collects the nearest hit of each collider the ray meets.
struct RayCollector : btCollisionWorld::RayResultCallback {
    Vec3 origin;                                                // Ray start.
    Vec3 direction;                                             // Unit direction.
    float length = 0.0f;                                        // Segment length handed to Bullet.
    uint32_t layerMask = 0;                                     // Layers the ray sees.
    bool nearestOnly = false;                                   // Shrink the ray to the best hit so far.
    mutable std::map<ColliderId, std::pair<float, Vec3>> hits;  // Collider -> (fraction, world normal).

    // Bullet finds the candidates; solids are intersected here exactly (its
    // own convex casts are iterative and land off the surface by up to a
    // hundredth of a unit), triangle meshes go on to Bullet's exact test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* e = static_cast<const Entry*>(obj->getUserPointer());
        // The shift relies on Add and SetLayer clamping the layer to 0..31.
        if (!e || !(layerMask & (1u << e->layer))) return false;
        if (!IsSolid(e->shape.type)) return true;
        // A ray that starts inside a solid does not hit it.
        if (e->ContainsPoint(origin)) return false;
        float t = 0.0f;
        Vec3 n(0.0f);
        // Stored as a fraction of the segment, the unit Bullet uses for mesh hits, so CastRay can
        // treat both alike. A solid hit does not shorten the ray, so even a nearestOnly cast may
        // collect several.
        if (e->IntersectSolid(origin, direction, length, t, n)) hits[e->id] = {t / length, n};
        return false;
    }

    // Called for triangle hits, possibly several per mesh, so an earlier hit is replaced only by a
    // nearer one. The returned fraction is Bullet's new cut-off: it stays at its old value when
    // all colliders are wanted, and shrinks for nearestOnly.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const auto* e = static_cast<const Entry*>(r.m_collisionObject->getUserPointer());
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        auto it = hits.find(e->id);
        if (it == hits.end() || r.m_hitFraction < it->second.first)
            hits[e->id] = {static_cast<float>(r.m_hitFraction), FromBt(n)};
        if (nearestOnly) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

// Gathers the colliders whose broadphase bounds meet a query's bounds.
struct BoundsCollector : btBroadphaseAabbCallback {
    std::vector<Entry*> found;  // In no particular order.

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (auto* e = static_cast<Entry*>(obj->getUserPointer())) found.push_back(e);
        return true;
    }
};

// Stops at the first triangle that touches the box.
struct TriangleProbe : btTriangleCallback {
    const physics_detail::OrientedBox* box = nullptr;  // In the mesh's frame.
    bool hit = false;                                  // A triangle touches it.

    // Bullet keeps handing over triangles after a hit, since this returns nothing to stop it; the
    // flag just spares the remaining tests.
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && physics_detail::BoxTouchesTriangle(*box, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]),
                                                       kTouchTolerance))
            hit = true;
    }
};

// Whether Bullet finds the two objects touching or overlapping.
struct PairContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;  // A contact no farther apart than the touch tolerance.

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The distance is negative when the objects penetrate. The check is needed because Bullet
        // can also report points that are still some way apart.
        if (cp.getDistance() <= kTouchTolerance) hit = true;
        return 0;
    }
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Half extents may be negative, as their absolute values are used. The rotation is normalized so
// that the axes have unit length and do not stretch the box.
physics_detail::OrientedBox WorldBox(const Vec3& center, const Vec3& half, const Quat& rotation) {
    physics_detail::OrientedBox box;
    const Quat q = glm::normalize(rotation);
    box.center = center;
    box.axis[0] = q * Vec3(1, 0, 0);
    box.axis[1] = q * Vec3(0, 1, 0);
    box.axis[2] = q * Vec3(0, 0, 1);
    box.half = glm::abs(half);
    return box;
}

// The box collider as a box in world space.
physics_detail::OrientedBox BoxOf(const Entry& e) {
    return WorldBox(e.origin, e.halfExtents, e.pose.rotation);
}

// Whether the collider touches or overlaps a box given in world space, by the
// engine's rules: solids are solid, a triangle mesh is its surface alone.
bool BoxTouches(const Entry& e, const physics_detail::OrientedBox& world) {
    using namespace physics_detail;
    if (!e.btShape) return false;
    // The query box is carried into the collider's frame, where the baked geometry can be used as
    // it stands. Its half extents are measured along its own axes, so they do not change.
    const Quat inv = glm::inverse(glm::normalize(e.pose.rotation));
    OrientedBox box;
    box.center = inv * (world.center - e.origin);
    for (int j = 0; j < 3; ++j)
        box.axis[j] = inv * world.axis[j];
    box.half = world.half;
    switch (e.shape.type) {
        case ShapeType::Box:
            return BoxTouchesBox(box, e.halfExtents, kTouchTolerance);
        case ShapeType::Sphere:
            return BoxTouchesSphere(box, e.radius, kTouchTolerance);
        case ShapeType::Capsule:
            return BoxTouchesCapsule(box, e.halfSegment, e.radius, kTouchTolerance);
        case ShapeType::ConvexMesh:
            return BoxTouchesHull(box, e.hullVertices, e.hullNormals, e.hullEdges, kTouchTolerance);
        case ShapeType::TriangleMesh: {
            // Widened by the tolerance so that a triangle lying just against the box is still
            // handed to the probe.
            const Vec3 reach = box.BoundsHalf() + Vec3(kTouchTolerance);
            TriangleProbe probe;
            probe.box = &box;
            // The cast holds because BuildShape makes this type for triangle meshes, and a null
            // shape was turned away at the top.
            static_cast<const btBvhTriangleMeshShape*>(e.btShape.get())
                ->processAllTriangles(&probe, ToBt(box.center - reach), ToBt(box.center + reach));
            return probe.hit;
        }
    }
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::Add(const ColliderShape& shape, const Pose& pose, int layer, void* owner) {
    Impl::Validate(shape);
    auto e = std::make_unique<Entry>();
    e->id = impl_->nextId++;
    e->shape = shape;
    e->pose = pose;
    e->layer = std::clamp(layer, 0, kLayerCount - 1);
    e->owner = owner;
    // The entry lives on the heap, so this address stays the same when the owning pointer moves
    // into the table. Bullet's callbacks depend on it to get from object to entry.
    e->object.setUserPointer(e.get());
    // Taken before the move below, after which e is empty.
    Entry& ref = *e;
    impl_->entries.emplace(ref.id, std::move(e));
    impl_->BuildShape(ref);
    return ref.id;
}

void PhysicsWorld::Remove(ColliderId id) {
    auto it = impl_->entries.find(id);
    if (it == impl_->entries.end()) return;
    // The world holds a pointer to the object inside the entry, so it must let go before the entry
    // is freed.
    impl_->Detach(*it->second);
    impl_->entries.erase(it);
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    Entry* e = impl_->Find(id);
    if (!e) return;
    Impl::Validate(shape);
    e->shape = shape;
    impl_->BuildShape(*e);
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
    Entry* e = impl_->Find(id);
    if (!e) return;
    // Scale is baked into the geometry, so a change to it needs a full rebuild, hull or triangle
    // tree included. The comparison is exact: even a tiny drift in scale costs a rebuild, while
    // moving and turning stay cheap.
    const bool rescale = pose.scale != e->pose.scale;
    e->pose = pose;
    if (rescale) {
        impl_->BuildShape(*e);
    } else {
        impl_->PlaceObject(*e);
        impl_->Refresh(*e);
    }
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    // Takes effect on the next query without touching the world, since queries read the layer from
    // the entry. Layer 40 becomes 31 and -1 becomes 0.
    if (Entry* e = impl_->Find(id)) e->layer = std::clamp(layer, 0, kLayerCount - 1);
}

// The flag is stored as well as applied, so a shape or scale change made while disabled does not
// bring the collider back. An enabled collider with nothing to hit still reports as enabled but
// stays out of the world.
void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Entry* e = impl_->Find(id);
    if (!e || e->enabled == enabled) return;
    e->enabled = enabled;
    if (enabled)
        impl_->Attach(*e);
    else
        impl_->Detach(*e);
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    if (Entry* e = impl_->Find(id)) e->trigger = trigger;
}

void PhysicsWorld::SetOwner(ColliderId id, void* owner) {
    if (Entry* e = impl_->Find(id)) e->owner = owner;
}

bool PhysicsWorld::Contains(ColliderId id) const {
    return impl_->Find(id) != nullptr;
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const Entry* e = impl_->Find(id);
    // An unknown id gives 0, which is also a real layer; Contains tells the two apart.
    return e ? e->layer : 0;
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Entry* e = impl_->Find(id);
    return e && e->enabled;
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Entry* e = impl_->Find(id);
    return e && e->trigger;
}

void* PhysicsWorld::GetOwner(ColliderId id) const {
    const Entry* e = impl_->Find(id);
    return e ? e->owner : nullptr;
}

size_t PhysicsWorld::Count() const {
    // Counts disabled colliders and those with nothing to hit too, so it can exceed the number of
    // objects in the Bullet world.
    return impl_->entries.size();
}

// Runs the ray through Bullet and turns fractions back into distances.
std::vector<PhysicsHit> PhysicsWorld::Impl::CastRay(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, uint32_t layerMask,
                                                    bool nearestOnly) const {
    std::vector<PhysicsHit> out;
    const Vec3 dir = Normalize(direction);
    if (dir == Vec3(0.0f) || !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z))
        return out;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // distances. Infinity passes.
    if (!(maxDistance > 0.0f) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
        !std::isfinite(origin.z))
        return out;
    if (world.getNumCollisionObjects() == 0) return out;

    // Bullet needs a finite segment: end it just past the far corner of
    // everything in the world, or just past maxDistance when that is nearer,
    // so that a hit exactly at maxDistance is not lost to rounding.
    btVector3 bmin, bmax;
    broadphase.getBroadphaseAabb(bmin, bmax);
    float reach = 0.0f;
    // The bits of i choose min or max per axis: i = 5 is max x, min y, max z. No point in the
    // bounds is farther away than the farthest corner, so the segment reaches past every collider.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? bmax.x() : bmin.x(), (i & 2) ? bmax.y() : bmin.y(),
                          (i & 4) ? bmax.z() : bmin.z());
        reach = std::max(reach, glm::length(corner - origin));
    }
    const float slack = 1e-3f + maxDistance * 1e-6f;
    // With the far corner 20 away, a maxDistance of 5 gives a length of about 5.001, while an
    // infinite one gives 21.
    const float length = std::min(reach + 1.0f, maxDistance + slack);

    RayCollector cb;
    cb.origin = origin;
    cb.direction = dir;
    cb.length = length;
    cb.layerMask = layerMask;
    cb.nearestOnly = nearestOnly;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    world.rayTest(from, to, cb);

    // Tighter than the slack above, so hits found only because the segment was lengthened are
    // dropped. For maxDistance 5 the limit is about 5.0001: a hit at 5.0005 is within the segment
    // but is not returned.
    const float limit = maxDistance + 1e-4f + maxDistance * 1e-6f;
    for (const auto& [id, fn] : cb.hits) {
        const float distance = fn.first * length;
        if (distance > limit) continue;
        const Entry* e = Find(id);
        PhysicsHit h;
        h.distance = distance;
        h.point = origin + dir * distance;
        h.normal = Normalize(fn.second);
        // A mesh surface can be hit from either side, so a normal pointing along the ray is turned
        // to face its start.
        if (glm::dot(h.normal, dir) > 0.0f) h.normal = -h.normal;
        h.collider = id;
        h.owner = e->owner;
        out.push_back(h);
    }
    // The hits come out of the map in ascending id order and the sort is stable, so colliders at
    // equal distance stay in id order.
    std::stable_sort(out.begin(), out.end(),
                     [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, PhysicsHit& hit, float maxDistance,
                           uint32_t layerMask) const {
    // Several hits may come back even when only the nearest is asked for, so this relies on
    // CastRay's sort. On a miss the caller's hit is left untouched.
    const std::vector<PhysicsHit> hits = impl_->CastRay(origin, direction, maxDistance, layerMask, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<PhysicsHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask) const {
    return impl_->CastRay(origin, direction, maxDistance, layerMask, false);
}

std::vector<Entry*> PhysicsWorld::Impl::Candidates(const Vec3& lo, const Vec3& hi, uint32_t layerMask,
                                                   const Entry* self) const {
    BoundsCollector cb;
    const Vec3 margin(kTouchTolerance);
    // The cast is there because aabbTest is not a const method in Bullet, while the queries here
    // are.
    const_cast<btDbvtBroadphase&>(broadphase).aabbTest(ToBt(lo - margin), ToBt(hi + margin), cb);
    std::vector<Entry*> out;
    // A null self, as OverlapBox passes, excludes nothing.
    for (Entry* e : cb.found)
        if (e != self && e->inWorld && (layerMask & (1u << e->layer))) out.push_back(e);
    return out;
}

std::vector<ColliderId> PhysicsWorld::Impl::TouchingBox(const physics_detail::OrientedBox& box,
                                                        uint32_t layerMask, const Entry* self) const {
    std::vector<ColliderId> out;
    // NaN or infinite values would make the bounds and the comparisons meaningless, so such a box
    // touches nothing.
    if (!Finite(box.center) || !Finite(box.half) || !Finite(box.axis[0]) || !Finite(box.axis[1]) ||
        !Finite(box.axis[2]))
        return out;
    const Vec3 reach = box.BoundsHalf();
    for (const Entry* e : Candidates(box.center - reach, box.center + reach, layerMask, self))
        if (BoxTouches(*e, box)) out.push_back(e->id);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                 const Quat& rotation, uint32_t layerMask) const {
    return impl_->TouchingBox(WorldBox(center, halfExtents, rotation), layerMask, nullptr);
}

std::vector<ColliderId> PhysicsWorld::Overlapping(ColliderId id, uint32_t layerMask) const {
    Entry* e = impl_->Find(id);
    // A collider that is unknown, disabled or without a shape overlaps nothing; the last also
    // protects the btShape use below.
    if (!e || !e->inWorld) return {};
    // A box collider asks what a box query would: the same exact tests.
    if (e->shape.type == ShapeType::Box) return impl_->TouchingBox(BoxOf(*e), layerMask, e);
    btVector3 lo, hi;
    e->btShape->getAabb(e->object.getWorldTransform(), lo, hi);
    std::vector<ColliderId> out;
    for (Entry* other : impl_->Candidates(FromBt(lo), FromBt(hi), layerMask, e)) {
        bool touches = false;
        if (other->shape.type == ShapeType::Box) {
            // Touching is mutual, so the roles are swapped: the other collider becomes the query
            // box, and the same exact tests apply whichever of the two was asked about.
            touches = BoxTouches(*e, BoxOf(*other));
        } else {
            PairContact cb;
            // Lets Bullet report contacts across a small gap; PairContact then applies the same
            // tolerance. For two triangle meshes Bullet's default configuration has no contact
            // algorithm, so hit stays false.
            cb.m_closestDistanceThreshold = kTouchTolerance;
            impl_->world.contactPairTest(&e->object, &other->object, cb);
            touches = cb.hit;
        }
        if (touches) out.push_back(other->id);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
