// Three doubles with the few operations the transitions and the glass
// lighting need. Tests: tests/test_transitions_3d.cpp.
#pragma once

#include <cmath>

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vector3 operator+(Vector3 a, Vector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 ScaleVec3(double s, Vector3 v)
{
    return {s * v.x, s * v.y, s * v.z};
}
inline double Dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vector3 v)
{
    return std::sqrt(Dot(v, v));
}
// A zero vector stays zero.
inline Vector3 Normalise(Vector3 v)
{
    const double len = Length(v);
    return len > 0.0 ? ScaleVec3(1.0 / len, v) : v;
}
// About the unit axis a: v cos t + (v x a) sin t + a (a . v)(1 - cos t).
inline Vector3 Rotate(Vector3 v, Vector3 a, double theta)
{
    const double c = std::cos(theta), s = std::sin(theta);
    return ScaleVec3(c, v) + ScaleVec3(s, Cross(v, a)) + ScaleVec3(Dot(a, v) * (1.0 - c), a);
}
