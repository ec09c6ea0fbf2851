// The same float results on x86-64 and arm64. glibc's float tangent and inverse trigonometric
// functions are separate implementations on each machine and differ in the last bit for about one
// input in a hundred to one in three thousand; the physics integrates those bits into visibly
// different positions within a run. These definitions replace the C library's for the whole program
// (Bullet's calls included: the dynamic linker binds a library's references to the program's own
// definitions first). Each rounds the double-precision function, whose results agree on both
// machines, to float. sin, cos, exp, pow, log and sqrt already agree and are left alone.
#include <cmath>

extern "C" {
float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinf(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosf(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanf(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float atan2f(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
}
