#pragma once

#include <vector>

// A curve drawn with one point per pixel column, thinned before it is stroked: Cairo's cost for a
// thin antialiased polyline grows much faster than its number of points, and long flat or straight
// stretches (a band's response far from its frequency) need only their two ends.
struct CurvePoint
{
  float x;
  float y;
};

// Writes into kept the points of curve (x rising) that a polyline needs so that every point left
// out lies within tolerance pixels, vertically, of the polyline. The first and last points are
// always kept. kept keeps its capacity from call to call.
void ThinCurve(const std::vector<CurvePoint>& curve, float tolerance, std::vector<CurvePoint>& kept);
