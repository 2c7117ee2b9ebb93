/*
 * Generates vertices and triangles for boxes, cylinders, cones, spheres and planes. build settles
 * the segment counts and hands them to the shape's own function, which appends its parts to one
 * mesh through the shared helpers. Each part notes the vertex count before it starts, so its
 * indices point at its own vertices. vertexCount repeats the same arithmetic without building, so
 * a change to a shape's layout must be made in both. finish comes last, because it reads the
 * positions and texture coordinates to fill in the colours and the bounds. Indices are 16 bits
 * wide, so a mesh can address at most 65536 vertices.
 */
#include "tools/scene/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace tools
{
namespace scene
{

namespace
{

const double Pi = 3.14159265358979323846;

struct SVec
{
    float X, Y, Z;
};

SVec operator+(SVec a, SVec b)
{
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

SVec operator*(SVec a, float s)
{
    return {a.X * s, a.Y * s, a.Z * s};
}

// The three lists grow together, so vertex i has its position at 3 * i and its texture coordinates
// at 2 * i.
void vertex(SMeshData& m, SVec p, SVec n, float u, float v)
{
    m.Positions.insert(m.Positions.end(), {p.X, p.Y, p.Z});
    m.Normals.insert(m.Normals.end(), {n.X, n.Y, n.Z});
    m.TexCoords.insert(m.TexCoords.end(), {u, v});
}

//! Two triangles a rows × columns grid of vertices starting at first, laid
//! row by row, so that going along a row and then up turns
//! counter-clockwise.
void grid(SMeshData& m, size_t first, int columns, int rows)
{
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // A row holds columns + 1 vertices, so the one above a is a + columns + 1. With first
            // 0 and two columns, the first quad is 0, 1, 4, 3, split into 0 1 4 and 0 4 3.
            const uint16_t a = static_cast<uint16_t>(first + j * (columns + 1) + i);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + columns + 2);
            const uint16_t d = static_cast<uint16_t>(a + columns + 1);
            m.Indices.insert(m.Indices.end(), {a, b, c, a, c, d});
        }
    }
}

//! A flat face from the corner along u and v (whole edges), its normal
//! u × v, divided into a × b quads.
void face(SMeshData& m, SVec corner, SVec u, SVec v, SVec normal, int a, int b)
{
    // Taken before any vertex is added, as the grid's indices start here.
    const size_t first = m.vertexCount();
    for (int j = 0; j <= b; ++j) {
        for (int i = 0; i <= a; ++i) {
            // Both counts divide here and must not be zero; segments replaces zeros on the way
            // through build. Texture v is flipped, so it is 0 at the far end of the v edge.
            const float s = static_cast<float>(i) / a, t = static_cast<float>(j) / b;
            vertex(m, corner + u * s + v * t, normal, s, 1.f - t);
        }
    }
    grid(m, first, a, b);
}

//! The round side of a cylinder or cone: radius r at the base narrowing to
//! top at height h.
void roundSide(SMeshData& m, float r, float top, float h, int n, int rows)
{
    const size_t first = m.vertexCount();
    // The normal tilts up by the side's slope.
    const float slope = (r - top) / h;
    // Dividing by this length makes the normal a unit vector. A cone of radius 3 and height 4 has
    // slope 0.75 and length 1.25, so its normals point 0.8 outwards and 0.6 up. The height must
    // not be zero.
    const float length = std::sqrt(1.f + slope * slope);
    for (int j = 0; j <= rows; ++j) {
        const float t = static_cast<float>(j) / rows;
        const float radius = r + (top - r) * t;
        // Running to n inclusive repeats the first column at the seam, in the same place but with
        // u at 1 instead of 0, so the texture does not run backwards across the last quad. At a
        // cone's tip the whole row shares one point, yet each vertex keeps its own normal.
        for (int i = 0; i <= n; ++i) {
            const double angle = 2 * Pi * i / n;
            const float s = static_cast<float>(std::sin(angle)),
                        c = static_cast<float>(std::cos(angle));
            vertex(m, {radius * s, h * t, radius * c}, {s / length, slope / length, c / length},
                   static_cast<float>(i) / n, 1.f - t);
        }
    }
    grid(m, first, n, rows);
}

//! A disc of radius r at height y facing up or down.
void cap(SMeshData& m, float r, float y, int n, bool up)
{
    // The cap has its own ring instead of sharing the side's vertices, since its normals and
    // texture coordinates differ. It adds n + 2 vertices: the centre and n + 1 around the rim.
    const uint16_t centre = static_cast<uint16_t>(m.vertexCount());
    const SVec normal = {0.f, up ? 1.f : -1.f, 0.f};
    vertex(m, {0.f, y, 0.f}, normal, 0.5f, 0.5f);
    for (int i = 0; i <= n; ++i) {
        const double angle = 2 * Pi * i / n;
        const float s = static_cast<float>(std::sin(angle)),
                    c = static_cast<float>(std::cos(angle));
        vertex(m, {r * s, y, r * c}, normal, 0.5f + 0.5f * s, 0.5f + 0.5f * c);
    }
    for (int i = 0; i < n; ++i) {
        const uint16_t a = static_cast<uint16_t>(centre + 1 + i);
        const uint16_t b = static_cast<uint16_t>(a + 1);
        // The angle runs from +Z towards +X, which is counter-clockwise seen from above; the cap
        // facing down swaps two corners to face the other way.
        if (up)
            m.Indices.insert(m.Indices.end(), {centre, a, b});
        else
            m.Indices.insert(m.Indices.end(), {centre, b, a});
    }
}

//! The shape's segment counts, its defaults filling what it leaves out.
void segments(const SShapeDef& shape, int& n, int& m)
{
    n = shape.Segments[0];
    m = shape.Segments[1];
    // A zero count means the shape leaves it out.
    switch (shape.Shape) {
    case ESH_CYLINDER:
    case ESH_CONE:
        n = n ? n : 16;
        m = m ? m : 1;
        break;
    case ESH_SPHERE:
        // m is settled before n gets its default, because it depends on whether n was given: 12
        // around gives 6 up, 3 gives the minimum of 2, and none gives 16 and 8.
        m = m ? m : (n ? std::max(2, n / 2) : 8);
        n = n ? n : 16;
        break;
    default:
        n = n ? n : 1;
        // n is already filled in here, so a lone count of 4 divides both ways by 4.
        m = m ? m : n;
        break;
    }
}

} // namespace

SMeshData PrimitiveMesh::build(const SShapeDef& shape)
{
    int n, m;
    segments(shape, n, m);
    const float* size = shape.Size;
    switch (shape.Shape) {
    case ESH_BOX:
        return box(size[0], size[1], size[2], n, m);
    case ESH_CYLINDER:
        return cylinder(size[0], size[1], n, m);
    case ESH_CONE:
        return cone(size[0], size[1], n, m);
    case ESH_SPHERE:
        return sphere(size[0], n, m);
    // Every shape without a case of its own is built as a plane.
    default:
        return plane(size[0], size[1], n, m);
    }
}

size_t PrimitiveMesh::vertexCount(const SShapeDef& shape)
{
    int n, m;
    segments(shape, n, m);
    // The vertices of one n × m grid, edges included. A box with n 2 and m 1 has four sides of 6
    // and two ends of 9, 42 in all; a cylinder with 16 and 1 has 34 on the side and 18 in each
    // cap, 70 in all.
    const size_t grid = size_t(n + 1) * size_t(m + 1);
    switch (shape.Shape) {
    case ESH_BOX:
        return 4 * grid + 2 * size_t(n + 1) * size_t(n + 1);
    case ESH_CYLINDER:
        return grid + 2 * size_t(n + 2);
    case ESH_CONE:
        return grid + size_t(n + 2);
    default:
        return grid;
    }
}

// Faces share no vertices, so each has its own flat normal and full texture. The edges are ordered
// so that u × v points outwards, which also makes the winding right; swapping a pair would turn
// that face inside out. m divides only the height.
SMeshData PrimitiveMesh::box(float w, float h, float d, int n, int m)
{
    SMeshData mesh;
    const float x = w / 2, z = d / 2;
    const SVec X = {w, 0, 0}, Y = {0, h, 0}, Z = {0, 0, d};
    face(mesh, {-x, 0, z}, X, Y, {0, 0, 1}, n, m);         // front
    face(mesh, {x, 0, -z}, X * -1.f, Y, {0, 0, -1}, n, m); // back
    face(mesh, {x, 0, z}, Z * -1.f, Y, {1, 0, 0}, n, m);   // right
    face(mesh, {-x, 0, -z}, Z, Y, {-1, 0, 0}, n, m);       // left
    face(mesh, {-x, h, z}, X, Z * -1.f, {0, 1, 0}, n, n);  // top
    face(mesh, {-x, 0, -z}, X, Z, {0, -1, 0}, n, n);       // bottom
    return mesh;
}

SMeshData PrimitiveMesh::cylinder(float r, float h, int n, int m)
{
    SMeshData mesh;
    roundSide(mesh, r, r, h, n, m);
    cap(mesh, r, h, n, true);
    cap(mesh, r, 0.f, n, false);
    return mesh;
}

SMeshData PrimitiveMesh::cone(float r, float h, int n, int m)
{
    SMeshData mesh;
    // A top radius of 0 closes the side at the tip, so only the base needs a cap.
    roundSide(mesh, r, 0.f, h, n, m);
    cap(mesh, r, 0.f, n, false);
    return mesh;
}

SMeshData PrimitiveMesh::sphere(float r, int n, int m)
{
    SMeshData mesh;
    for (int j = 0; j <= m; ++j) {
        // Latitude runs from -90 to 90 degrees. With 8 rows, row 0 lies at y = 0, row 4 at y = r
        // and row 8 at y = 2r.
        const double latitude = Pi * j / m - Pi / 2;
        const float ring = static_cast<float>(std::cos(latitude));
        const float up = static_cast<float>(std::sin(latitude));
        for (int i = 0; i <= n; ++i) {
            const double angle = 2 * Pi * i / n;
            const SVec normal = {ring * static_cast<float>(std::sin(angle)), up,
                                 ring * static_cast<float>(std::cos(angle))};
            // The unit normal scaled by r is also the offset from the centre, which is raised by r
            // so that the sphere rests on y = 0.
            vertex(mesh, SVec{0, r, 0} + normal * r, normal, static_cast<float>(i) / n,
                   1.f - static_cast<float>(j) / m);
        }
    }
    grid(mesh, 0, n, m);
    return mesh;
}

SMeshData PrimitiveMesh::plane(float w, float d, int n, int m)
{
    SMeshData mesh;
    // The v edge points to -Z, so the normal comes out as +Y and texture v is 0 at the far edge.
    face(mesh, {-w / 2, 0, d / 2}, {w, 0, 0}, {0, 0, -d}, {0, 1, 0}, n, m);
    return mesh;
}

void PrimitiveMesh::finish(SMeshData& mesh, const uint8_t bottom[4], const uint8_t top[4],
                           const float offset[3])
{
    // For an empty mesh neither loop runs, and the bounds keep their earlier values.
    const size_t count = mesh.vertexCount();
    float low = 0.f, high = 0.f;
    for (size_t i = 0; i < count; ++i) {
        const float y = mesh.Positions[3 * i + 1];
        low = i == 0 ? y : std::min(low, y);
        high = i == 0 ? y : std::max(high, y);
    }
    // A mesh without height would divide by zero below, so it takes its gradient from texture v,
    // turned round so that v = 0 gets the top colour.
    const bool flat = high - low <= 0.f;
    mesh.Colours.resize(4 * count);
    for (size_t i = 0; i < count; ++i) {
        const float t = flat ? 1.f - mesh.TexCoords[2 * i + 1]
                             : (mesh.Positions[3 * i + 1] - low) / (high - low);
        // A quarter of the way up from 100 to 200 gives 125. The difference is taken as an int, so
        // a top darker than the bottom works too.
        for (int k = 0; k < 4; ++k)
            mesh.Colours[4 * i + k] =
                static_cast<uint8_t>(std::lround(bottom[k] + (top[k] - bottom[k]) * t));
        // The height range was measured before the offset, so each vertex is moved only after its
        // colour is worked out. The bounds are of the moved positions, and a second call would add
        // the offset again.
        for (int k = 0; k < 3; ++k) {
            float& p = mesh.Positions[3 * i + k];
            p += offset[k];
            mesh.Box[k] = i == 0 ? p : std::min(mesh.Box[k], p);
            mesh.Box[3 + k] = i == 0 ? p : std::max(mesh.Box[3 + k], p);
        }
    }
}

} // namespace scene
} // namespace tools
