/*
 * Tests spheres, capsules and oriented boxes in world space against each other and against rays.
 * Spheres and capsules are both treated as a segment with a radius, so a round pair comes down to
 * a distance between segments, and a round shape against a box to the distance from segment to
 * box. Two boxes go through a separating axis test instead. Overlap tests compare squared
 * distances and count touching as overlap, while ray tests report no hit for a ray that starts
 * inside. The math relies on box axes that are unit length and perpendicular, and on unit ray
 * directions.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::shapes {
namespace {

// A sphere or capsule as a segment with a radius (a sphere's segment is a point).
void AsSegment(const WorldShape& s, glm::vec3& a, glm::vec3& b) {
    a = s.a;
    b = s.type == ShapeType::Capsule ? s.b : s.a;
}

// Whether p is finite and p + p does not overflow: then p - p is zero and (p + p) * 0.5 is p, and
// the segment tests on a point p take their short paths with the very same results.
bool Halvable(const glm::vec3& p) {
    // Doubling 1e38 gives 2e38, still below the float maximum of about 3.4e38. A NaN fails the
    // comparison too, so it also takes the general path.
    constexpr float kLimit = 1e38f;
    return std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit && std::fabs(p.z) < kLimit;
}

// Closest points between a segment and a box by alternating projection; both sets are convex,
// so a few rounds converge to well below collider tolerances.
float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const WorldShape& box) {
    glm::vec3 p = (a + b) * 0.5f;
    glm::vec3 q = ClosestOnBox(p, box);
    for (int i = 0; i < 6; ++i) {
        p = ClosestOnSegment(q, a, b);
        glm::vec3 nq = ClosestOnBox(p, box);
        // Stops once the box point moves less than 1e-5 units. The newer q is kept, so the
        // distance is always measured from p to its own closest box point.
        if (glm::dot(nq - q, nq - q) < 1e-10f) {
            q = nq;
            break;
        }
        q = nq;
    }
    glm::vec3 d = p - q;
    return glm::dot(d, d);
}

bool BoxBox(const WorldShape& A, const WorldShape& B) {
    // Separating axis test over the 15 candidate axes.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds B's axes as seen from A, so the extents of both boxes can be projected with
            // plain products.
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            // With nearly parallel edges the cross product is close to zero and rounding could
            // fake a gap; the small bias makes such axes fail to separate.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    glm::vec3 d = B.a - A.a;
    float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const float* a = &A.half.x;
    const float* b = &B.half.x;
    for (int i = 0; i < 3; ++i) {
        // B's reach along A's axis i. For a B with half extents of 1 turned 45 degrees about z,
        // the reach along A's x is about 1.414, so with a[0] = 1 the boxes separate only beyond
        // 2.414.
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    // Cross products of one edge from each box. They are not normalized, which is fine because
    // both sides of the comparison scale by the same length.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

// Solves the ray quadratic for a unit d and writes t only on a hit. From (-5,0,0) along +x to a
// unit sphere at the origin: b = -5, cc = 24, disc = 1, t = 4.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
    glm::vec3 m = o - c;
    float cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    float b = glm::dot(m, d);
    if (b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment this short counts as a point, which avoids dividing by a length near zero.
    if (len2 <= 1e-12f) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

glm::vec3 ClosestOnBox(const glm::vec3& p, const WorldShape& box) {
    glm::vec3 d = p - box.a;
    glm::vec3 q = box.a;
    for (int i = 0; i < 3; ++i) {
        float h = (&box.half.x)[i];
        // Clamps the offset along each box axis, so a point inside comes back as itself. Half
        // extents must not be negative, as std::clamp needs low <= high.
        q += box.axes[i] * std::clamp(glm::dot(d, box.axes[i]), -h, h);
    }
    return q;
}

float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // For parallel segments any s is as good a start, so 0 is taken and t is then fitted
            // to it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to that end, and s must be solved again for
            // the pinned point, or the pair would no longer be the closest.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return BoxBox(a, b);
    if (a.type == ShapeType::Box || b.type == ShapeType::Box) {
        const WorldShape& box = a.type == ShapeType::Box ? a : b;
        const WorldShape& round = a.type == ShapeType::Box ? b : a;
        if (round.type == ShapeType::Sphere && Halvable(round.a)) {
            // What the projections settle on at once for a point: its closest point on the box.
            glm::vec3 d = round.a - ClosestOnBox(round.a, box);
            return glm::dot(d, d) <= round.radius * round.radius;
        }
        glm::vec3 p, q;
        AsSegment(round, p, q);
        return SegmentBoxDistance2(p, q, box) <= round.radius * round.radius;
    }
    if (a.type == ShapeType::Sphere && b.type == ShapeType::Sphere && Halvable(a.a) && Halvable(b.a)) {
        // The segment test on two points, which is exactly their distance.
        float r = a.radius + b.radius;
        glm::vec3 d = a.a - b.a;
        return glm::dot(d, d) <= r * r;
    }
    glm::vec3 p1, q1, p2, q2;
    AsSegment(a, p1, q1);
    AsSegment(b, p2, q2);
    float r = a.radius + b.radius;
    return SegmentSegmentDistance2(p1, q1, p2, q2) <= r * r;
}

bool OverlapSphere(const WorldShape& s, const glm::vec3& center, float radius) {
    if (s.type == ShapeType::Box) {
        glm::vec3 d = ClosestOnBox(center, s) - center;
        return glm::dot(d, d) <= radius * radius;
    }
    glm::vec3 p, q;
    AsSegment(s, p, q);
    glm::vec3 d = ClosestOnSegment(center, p, q) - center;
    float r = radius + s.radius;
    return glm::dot(d, d) <= r * r;
}

// t and normal hold a result only when this returns true; the sphere case can write t and still
// reject it for distance.
bool Raycast(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxDistance, float& t, glm::vec3& normal) {
    switch (s.type) {
    case ShapeType::Sphere:
        if (!RaySphere(o, d, s.a, s.radius, t) || t > maxDistance) return false;
        normal = glm::normalize(o + d * t - s.a);
        return true;
    case ShapeType::Capsule: {
        glm::vec3 closest = ClosestOnSegment(o, s.a, s.b);
        if (glm::dot(o - closest, o - closest) <= s.radius * s.radius) return false;
        // Cylinder body first, then the nearer cap.
        float best = maxDistance;
        bool hit = false;
        glm::vec3 axis = s.b - s.a;
        float len = glm::length(axis);
        if (len > 1e-6f) {
            glm::vec3 n = axis / len;
            glm::vec3 m = o - s.a;
            // Removing the part along the axis turns the body into a circle test. dp is no longer
            // unit length, hence the division by qa below.
            glm::vec3 dp = d - n * glm::dot(d, n);
            glm::vec3 mp = m - n * glm::dot(m, n);
            float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - s.radius * s.radius;
            float disc = qb * qb - qa * qc;
            // A ray parallel to the axis has qa near zero and can enter only through a cap.
            if (qa > 1e-12f && disc >= 0) {
                float tc = (-qb - std::sqrt(disc)) / qa;
                float along = glm::dot(m + d * tc, n);
                // The quadratic describes an endless cylinder; hits beyond either end are left to
                // the cap spheres.
                if (tc >= 0 && tc <= best && along >= 0 && along <= len) {
                    best = tc;
                    hit = true;
                }
            }
        }
        for (const glm::vec3& c : {s.a, s.b}) {
            float tc;
            if (RaySphere(o, d, c, s.radius, tc) && tc <= best) {
                best = tc;
                hit = true;
            }
        }
        if (!hit) return false;
        t = best;
        glm::vec3 p = o + d * t;
        // The nearest axis point gives the right outward direction on both the body and the caps.
        normal = glm::normalize(p - ClosestOnSegment(p, s.a, s.b));
        return true;
    }
    case ShapeType::Box: {
        // Clips the ray against three pairs of faces, keeping the latest entry and the earliest
        // exit. From (-5,0,0) along +x to a box with half extents of 1, x gives 4 to 6, so t = 4
        // and the normal is -x.
        float tmin = 0, tmax = maxDistance;
        int axis = -1;
        float sign = 0;
        glm::vec3 m = o - s.a;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            float h = (&s.half.x)[i];
            float e = glm::dot(m, s.axes[i]);
            float f = glm::dot(d, s.axes[i]);
            if (std::fabs(e) > h) inside = false;
            // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise
            // they set no limit.
            if (std::fabs(f) < 1e-9f) {
                if (std::fabs(e) > h) return false;
                continue;
            }
            float t1 = (-h - e) / f, t2 = (h - e) / f;
            float sg = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                sg = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = sg;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        // With no axis set, no face is entered ahead of the start, so there is no normal to
        // report.
        if (inside || axis < 0) return false;
        t = tmin;
        normal = s.axes[axis] * sign;
        return true;
    }
    }
    return false;
}

}  // namespace engine::shapes
