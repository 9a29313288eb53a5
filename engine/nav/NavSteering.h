#pragma once
// Internal: the rules both motion qualities share, so a crowd agent and a corridor follower brake and
// measure their way alike.
#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A crawl at least while short of the stopping point, so an agent always gets there.
inline constexpr float kCrawlSpeed = 0.5f;

// With autoBraking, no faster than lets the agent halt stoppingDistance short of its path's end at
// its acceleration.
inline float BrakingSpeed(float speed, float acceleration, float stoppingDistance, bool autoBraking, float remaining) {
    if (!autoBraking || !std::isfinite(remaining)) return speed;
    const float left = std::max(0.0f, remaining - stoppingDistance);
    return std::min(speed, std::max(kCrawlSpeed, std::sqrt(2 * acceleration * left)));
}

// Length of the straightened path from `from` through the corners to `end`, the path's real end
// (only the first few corners are looked up, so they may stop short of it).
inline float AlongCorners(const glm::vec3& from, const float* corners, const unsigned char* flags, int n, const float* end) {
    float d = 0;
    glm::vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += glm::length(glm::vec3(end[0], end[1], end[2]) - prev);
    return d;
}

// Whether p lies over the (convex) polygon seen from above: the same crossing test, term for term, as
// the library's own, read straight from the tile's vertices instead of a copy of them.
inline bool InsidePoly(const dtMeshTile* tile, const dtPoly* poly, const float* p) {
    if (poly->getType() != DT_POLYTYPE_GROUND) return false;
    const float* v = tile->verts;
    const int n = poly->vertCount;
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float* vi = &v[poly->verts[i] * 3];
        const float* vj = &v[poly->verts[j] * 3];
        if (((vi[2] > p[2]) != (vj[2] > p[2])) && (p[0] < (vj[0] - vi[0]) * (p[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            in = !in;
    }
    return in;
}

// Farther than this inside every edge, a point passes the crossing test whatever its rounding.
inline constexpr float kInsideMargin = 0.01f;

// The edges of a convex ground polygon seen from above as half-planes, each moved kInsideMargin inwards:
// a point inside all of them is over the polygon, with a few products instead of the crossing test.
struct InnerPlanes {
    int n = 0;  // 0: none (not a ground polygon, or degenerate): the crossing test decides
    float nx[DT_VERTS_PER_POLYGON] = {}, nz[DT_VERTS_PER_POLYGON] = {}, c[DT_VERTS_PER_POLYGON] = {};

    bool Contains(const float* p) const {
        for (int i = 0; i < n; ++i)
            if (nx[i] * p[0] + nz[i] * p[2] < c[i]) return false;
        return n > 0;
    }
};

inline InnerPlanes MakeInnerPlanes(const dtMeshTile* tile, const dtPoly* poly) {
    InnerPlanes h;
    if (poly->getType() != DT_POLYTYPE_GROUND || poly->vertCount < 3) return h;
    const float* v = tile->verts;
    const int n = poly->vertCount;
    float cx = 0, cz = 0;
    for (int i = 0; i < n; ++i) {
        cx += v[poly->verts[i] * 3];
        cz += v[poly->verts[i] * 3 + 2];
    }
    cx /= float(n);
    cz /= float(n);
    int side = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float* a = &v[poly->verts[j] * 3];
        const float* b = &v[poly->verts[i] * 3];
        const float ex = b[0] - a[0], ez = b[2] - a[2];
        const float len = std::sqrt(ex * ex + ez * ez);
        if (!(len > 0)) return {};
        // The mean of the vertices lies strictly on the inner side of every edge, or there is none.
        const float cross = ex * (cz - a[2]) - ez * (cx - a[0]);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (side != 0 && s != side)) return {};
        side = s;
        const float nx = -ez * float(s) / len, nz = ex * float(s) / len;
        h.nx[i] = nx;
        h.nz[i] = nz;
        h.c[i] = nx * a[0] + nz * a[2] + kInsideMargin;
    }
    h.n = n;
    return h;
}

// Most floors are flat: a ground polygon whose vertices and detail vertices share one height has that
// height everywhere over it (the detail triangles give it exactly), with no search of them.
inline bool FlatHeight(const dtMeshTile* tile, const dtPoly* poly, float& h) {
    if (poly->getType() != DT_POLYTYPE_GROUND) return false;
    const float y = tile->verts[poly->verts[0] * 3 + 1];
    bool flat = true;
    for (int i = 1; i < poly->vertCount; ++i) flat &= tile->verts[poly->verts[i] * 3 + 1] == y;
    if (flat && tile->detailMeshes) {
        const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
        for (int j = 0; j < pd.vertCount; ++j) flat &= tile->detailVerts[(pd.vertBase + j) * 3 + 1] == y;
    }
    if (flat) h = y;
    return flat;
}

// The height of polygon ref at p, which lies over it.
inline bool PolyHeight(const dtNavMeshQuery& q, dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* p,
                       float& h) {
    return FlatHeight(tile, poly, h) || dtStatusSucceed(q.getPolyHeight(ref, p, &h));
}

}  // namespace engine
