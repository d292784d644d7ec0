// Triangle geometry on the processor side (positions, normals, uvs, colours, indices in sub-meshes),
// which the backend uploads when its version changes; plus the procedural shapes the game builds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace engine {

class Mesh : public GpuResource {
public:
    struct SubMesh {
        std::uint32_t start = 0;  // first index
        std::uint32_t count = 0;  // number of indices, a multiple of 3
    };

    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    // A copy is a new mesh with the same contents; the backend uploads it separately.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    const std::string& Name() const { return name_; }

    // Each setter copies into storage kept from earlier calls, so a dynamic mesh of steady size
    // allocates nothing after its first frame. Normals, uvs and colours are optional; when present
    // their count must match the positions (a mismatch is logged and the stream is dropped).
    void SetVertices(std::span<const glm::vec3> positions);
    void SetNormals(std::span<const glm::vec3> normals);
    void SetUVs(std::span<const glm::vec2> uvs);
    void SetColors(std::span<const Color> colors);
    // Replaces every sub-mesh with one; indices past the vertex count are logged and the list dropped.
    void SetIndices(std::span<const std::uint32_t> indices);
    // Index ranges drawn one a material (the renderer's material i draws sub-mesh i).
    void SetSubMeshes(std::span<const SubMesh> subMeshes);
    void Clear();

    // The optional streams a dynamic mesh fills, for Reserve.
    enum Stream : unsigned { NormalStream = 1, UVStream = 2, ColorStream = 4 };
    // Room for this many vertices (positions and the streams named) and indices, so a mesh rebuilt each
    // frame (the particles' quads) never grows in a frame once it is under those counts. Never shrinks.
    void Reserve(std::size_t vertices, std::size_t indices, unsigned streams = 0);

    const std::vector<glm::vec3>& Vertices() const { return positions_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<glm::vec2>& UVs() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<SubMesh>& SubMeshes() const { return subMeshes_; }
    int VertexCount() const { return static_cast<int>(positions_.size()); }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // Local-space box around the vertices, kept up to date by SetVertices.
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();

    // A unit square in the xy plane facing -z (towards a camera looking down +z), uvs 0..1.
    static Mesh Quad(float width = 1, float height = 1);
    // An axis-aligned box centred on the origin, flat-shaded, 24 vertices.
    static Mesh Box(const glm::vec3& size = glm::vec3(1.f));
    // A capped cylinder along y, base at y = 0.
    static Mesh Cylinder(float radius, float height, int segments = 24);
    // Turns a profile about the y axis: each point is (radius, height), from bottom to top. Smooth
    // normals, u around (0..1, seam duplicated), v along the profile's length (0..1). Segments below 3
    // are raised to 3; a profile of fewer than two points gives an empty mesh and a log line.
    static Mesh Lathe(std::span<const glm::vec2> profile, int segments = 24);
    // The outward normals Lathe gives each profile point, in (radius, height): the average of the
    // neighbouring segments' normals, except across a repeated point, which marks a hard edge.
    static std::vector<glm::vec2> LatheNormals(std::span<const glm::vec2> profile);

private:
    std::string name_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
};

}  // namespace engine
