// Mesh storage and the procedural shapes: quad, box, cylinder and lathe.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Log.h"

namespace engine {

// Keeps vertex streams and triangle indices in vectors and builds the procedural shapes through
// the same public setters. Positions go in first, because the stream setters and SetIndices check
// against their count; SetSubMeshes comes after SetIndices, which resets the ranges to one. Edits
// to the streams, indices or ranges end in MarkChanged, so a backend comparing versions sees them.
// Cylinder is a profile handed to Lathe, which takes its normals from LatheNormals. Shapes return
// by value, and as Mesh has no move constructor, a return that is not elided copies every vector.
Mesh::Mesh(const Mesh& other)
    : GpuResource(other),
      name_(other.name_),
      positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      indices_(other.indices_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

// Released here rather than in the base destructor, which runs only after the Mesh part is gone.
Mesh::~Mesh() {
    ReleaseFromBackend(true);
}

void Mesh::SetVertices(std::span<const glm::vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
    RecalculateBounds();
    MarkChanged();
}

namespace {
template <class T>
void AssignStream(std::vector<T>& dst, std::span<const T> src, std::size_t vertices, const char* what,
                  const std::string& mesh) {
    // An empty source is let through and leaves the stream empty, which is how an optional stream
    // is removed.
    if (!src.empty() && src.size() != vertices) {
        Log::Warning(std::string("mesh ") + mesh + ": " + what +
                     " count does not match the vertices; dropped");
        dst.clear();
        return;
    }
    dst.assign(src.begin(), src.end());
}
}  // namespace

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    AssignStream(normals_, normals, positions_.size(), "normal", name_);
    MarkChanged();
}

void Mesh::SetUVs(std::span<const glm::vec2> uvs) {
    AssignStream(uvs_, uvs, positions_.size(), "uv", name_);
    MarkChanged();
}

void Mesh::SetColors(std::span<const Color> colors) {
    AssignStream(colors_, colors, positions_.size(), "colour", name_);
    MarkChanged();
}

void Mesh::SetIndices(std::span<const std::uint32_t> indices) {
    const std::size_t n = positions_.size();
    bool bad = indices.size() % 3 != 0;
    // An index equal to the vertex count is already out of range: with 4 vertices the highest
    // valid index is 3.
    for (std::uint32_t i : indices) bad = bad || i >= n;
    if (bad) {
        Log::Warning("mesh " + name_ + ": indices out of range or not whole triangles; dropped");
        indices_.clear();
    } else {
        indices_.assign(indices.begin(), indices.end());
    }
    // One range over the whole list, even when the list was dropped; its count is then 0.
    subMeshes_.resize(1);
    subMeshes_[0] = {0, static_cast<std::uint32_t>(indices_.size())};
    MarkChanged();
}

void Mesh::SetSubMeshes(std::span<const SubMesh> subMeshes) {
    subMeshes_.clear();
    for (const SubMesh& s : subMeshes) {
        if (s.start + s.count > indices_.size() || s.count % 3 != 0) {
            Log::Warning("mesh " + name_ + ": sub-mesh outside the indices; dropped");
            continue;
        }
        subMeshes_.push_back(s);
    }
    MarkChanged();
}

// Changes capacity only, so there is no MarkChanged. The streams are bits: UVStream | ColorStream
// is 6 and leaves the normals unreserved. One sub-mesh is enough room for what SetIndices makes.
void Mesh::Reserve(std::size_t vertices, std::size_t indices, unsigned streams) {
    positions_.reserve(vertices);
    if (streams & NormalStream) normals_.reserve(vertices);
    if (streams & UVStream) uvs_.reserve(vertices);
    if (streams & ColorStream) colors_.reserve(vertices);
    indices_.reserve(indices);
    subMeshes_.reserve(1);
}

void Mesh::Clear() {
    // The vectors keep their capacity, so refilling to the same size does not allocate.
    positions_.clear(), normals_.clear(), uvs_.clear(), colors_.clear(), indices_.clear();
    subMeshes_.clear();
    bounds_ = {};
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = positions_[0], hi = positions_[0];
    for (const auto& p : positions_) lo = glm::min(lo, p), hi = glm::max(hi, p);
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // Left unnormalised: the cross product's length is twice the triangle's area, so larger
        // triangles pull the shared vertex normal further their way.
        glm::vec3 n = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        normals_[a] += n, normals_[b] += n, normals_[c] += n;
    }
    for (auto& n : normals_) {
        float len = glm::length(n);
        // A vertex in no triangle, or one whose normals cancel out, has no direction to normalise;
        // it gets +y instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

// Triangles wind counter-clockwise about their outward normal (glm's cross product gives it).

Mesh Mesh::Quad(float width, float height) {
    Mesh m("Quad");
    float w = width * 0.5f, h = height * 0.5f;
    const glm::vec3 p[] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    const glm::vec3 n[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // From corner 0, the edges to corners 2 and 1 cross to -z, in agreement with the normals; the
    // order 0, 1, 2 would face +z.
    const std::uint32_t idx[] = {0, 2, 1, 0, 3, 2};
    m.SetVertices(p);
    m.SetNormals(n);
    m.SetUVs(uv);
    m.SetIndices(idx);
    return m;
}

Mesh Mesh::Box(const glm::vec3& size) {
    Mesh m("Box");
    glm::vec3 e = size * 0.5f;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.f, -1.f}) {
            glm::vec3 n = axes[a] * sign;
            // Taking the next two axes in cyclic order makes cross(u, v) the positive axis: for a
            // = 1 they are z and x, and z cross x is y.
            glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            if (sign < 0) std::swap(u, v);  // keeps cross(u, v) along n
            auto base = static_cast<std::uint32_t>(pos.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                // With size (2, 4, 6), e is (1, 2, 3), and the first corner of the +x face is (1,
                // -1, -1) * e = (1, -2, -3).
                pos.push_back((n + u * c[0] + v * c[1]) * e);
                nrm.push_back(n);
                uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
        }
    m.SetVertices(pos);
    m.SetNormals(nrm);
    m.SetUVs(uv);
    m.SetIndices(idx);
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    // The rim points appear twice so that caps and side keep separate normals, and the end points
    // at radius 0 close the caps.
    const glm::vec2 profile[] = {{0, 0},           {radius, 0},      {radius, 0},
                                 {radius, height}, {radius, height}, {0, height}};
    Mesh m = Lathe(profile, segments);
    m.name_ = "Cylinder";
    return m;
}

std::vector<glm::vec2> Mesh::LatheNormals(std::span<const glm::vec2> profile) {
    const int rows = static_cast<int>(profile.size());
    std::vector<glm::vec2> pn(profile.size(), glm::vec2(1, 0));
    auto segNormal = [&](int i) {  // of the segment i..i+1
        glm::vec2 d = profile[i + 1] - profile[i];
        // The direction turned a quarter clockwise: a wall going up, (0, 2), gives (2, 0), away
        // from the axis. A profile listed from top to bottom would get inward normals.
        glm::vec2 n(d.y, -d.x);
        float len = glm::length(n);
        return len > 1e-9f ? n / len : glm::vec2(0.f);
    };
    for (int i = 0; i < rows; ++i) {
        // A repeated point adds nothing from its twin's side, so each copy keeps the normal of its
        // own segment: in Cylinder, row 1 gets (0, -1) from the cap and row 2 gets (1, 0) from the
        // wall.
        glm::vec2 before = i > 0 && profile[i - 1] != profile[i] ? segNormal(i - 1) : glm::vec2(0.f);
        glm::vec2 after = i + 1 < rows && profile[i + 1] != profile[i] ? segNormal(i) : glm::vec2(0.f);
        // Both parts have unit length, so segment length carries no weight: (0, -1) and (1, 0)
        // meet at about (0.71, -0.71).
        glm::vec2 n = before + after;
        float len = glm::length(n);
        pn[i] = len > 1e-9f ? n / len : glm::vec2(1, 0);
    }
    return pn;
}

Mesh Mesh::Lathe(std::span<const glm::vec2> profile, int segments) {
    Mesh m("Lathe");
    if (profile.size() < 2) {
        Log::Warning("lathe profile needs at least two points; empty mesh");
        return m;
    }
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    const int cols = segments + 1;  // the seam column is repeated so u runs 0..1

    // v follows the arc length of the profile so a texture is not stretched on long spans.
    std::vector<float> along(profile.size(), 0.f);
    for (int i = 1; i < rows; ++i) along[i] = along[i - 1] + glm::distance(profile[i], profile[i - 1]);
    // If all the points coincide the length is 0; dividing by 1 instead keeps v at 0.
    const float total = along.back() > 0 ? along.back() : 1.f;

    const std::vector<glm::vec2> pn = LatheNormals(profile);

    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    pos.reserve(static_cast<std::size_t>(rows * cols));
    nrm.reserve(pos.capacity());
    uv.reserve(pos.capacity());
    for (int i = 0; i < rows; ++i)
        for (int s = 0; s < cols; ++s) {
            float u = static_cast<float>(s) / segments;
            float a = u * glm::two_pi<float>();
            float c = std::cos(a), sn = std::sin(a);
            pos.push_back({profile[i].x * c, profile[i].y, profile[i].x * sn});
            nrm.push_back(glm::normalize(glm::vec3(pn[i].x * c, pn[i].y, pn[i].x * sn)));
            // For a cylinder of radius 1 and height 2 the length is 4, so the rows get v = 0,
            // 0.25, 0.25, 0.75, 0.75 and 1.
            uv.push_back({u, along[i] / total});
        }
    std::vector<std::uint32_t> idx;
    for (int i = 0; i + 1 < rows; ++i) {
        if (profile[i] == profile[i + 1]) continue;  // the repeated point of a hard edge
        // Stops at segments, not cols: the seam column serves only as the right edge of the last
        // strip.
        for (int s = 0; s < segments; ++s) {
            // Vertices lie row by row: with 24 segments a row has 25, so row 1, s = 0 gives a =
            // 25, b = 26, c = 50, d = 51.
            auto a = static_cast<std::uint32_t>(i * cols + s);
            auto b = a + 1, c = a + cols, d = a + cols + 1;
            // Angle grows from +x towards +z, which seen from outside runs clockwise about the
            // outward normal; wind (a, c, b) so the triangles face out.
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    }
    m.SetVertices(pos);
    m.SetNormals(nrm);
    m.SetUVs(uv);
    m.SetIndices(idx);
    return m;
}

}  // namespace engine
