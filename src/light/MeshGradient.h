#pragma once

#include "light/Palette.h"

#include <QColorSpace>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

// A mesh gradient of any grid: a smooth bicubic surface through the control
// points, its colours blended in Oklab, premultiplied so that a clear point
// fades its neighbours' colours out without turning them grey. The aura draws
// a 3 × 3 mesh, the interior light a 4 × 3 one.
namespace MeshGradient {

struct Stop
{
    Lab color;
    double alpha = 1;
    static Stop clear() { return {Lab{}, 0}; }
    bool operator==(const Stop&) const = default;
};

struct Mesh
{
    int columns = 3;
    int rows = 3;
    std::vector<QPointF> points; // unit coordinates (y down), row by row
    std::vector<Stop> colors;    // row by row
    bool valid() const;
};

enum class Output {
    linearFloat, // RGBA32FPx4_Premultiplied in linear Display P3, extended range kept
    p3Bytes      // RGBA8888_Premultiplied in Display P3
};

// The mesh drawn over `pixels`; a null image when the mesh is malformed or
// the memory cannot be had. Pixels the surface does not cover stay clear.
QImage render(const Mesh& mesh, const QSize& pixels, Output output);

// The mesh's colour and alpha at a unit point, and whether the surface covers it.
struct Sample
{
    Lab color;
    double alpha = 0;
    bool covered = false;
};
Sample sample(const Mesh& mesh, const QPointF& p);

// The colour space a float render is tagged with.
QColorSpace linearP3();

} // namespace MeshGradient
