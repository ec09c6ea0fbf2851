// The program's float tangent and inverse trigonometric functions give the double-precision result
// rounded to float, the same on every machine. The inputs are ones where glibc's own float versions
// round the other way on x86-64 or on arm64, so the test fails on either if the C library's are used.
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Through pointers, so the compiler can neither fold the calls nor swap in its built-ins.
float (*volatile tanOf)(float) = tanf;
float (*volatile asinOf)(float) = asinf;
float (*volatile acosOf)(float) = acosf;
float (*volatile atanOf)(float) = atanf;
float (*volatile atan2Of)(float, float) = atan2f;

TEST(PortableMath, FloatTrigIsTheDoubleResultRoundedWhereTheSystemsDiffer) {
  struct Case {
    const char* name;
    float got;
    double want;
  };
  const float t = -0x1.0b0684p+0f, s = 0x1.ae8fcp-1f, c = -0x1.1348ep-2f, a = -0x1.be449cp+1f;
  const float y = -0x1.e2f558p+1f, x = -0x1.68f622p+1f;
  const Case cases[] = {
      {"tanf", tanOf(t), std::tan(double{t})},
      {"asinf", asinOf(s), std::asin(double{s})},
      {"acosf", acosOf(c), std::acos(double{c})},
      {"atanf", atanOf(a), std::atan(double{a})},
      {"atan2f", atan2Of(y, x), std::atan2(double{y}, double{x})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.got, static_cast<float>(k.want));
  }
}

TEST(PortableMath, EdgesKeepTheirMeaning) {
  EXPECT_EQ(atan2Of(0.0f, -1.0f), static_cast<float>(M_PI));
  EXPECT_EQ(atan2Of(-0.0f, 1.0f), -0.0f);
  EXPECT_TRUE(std::signbit(atan2Of(-0.0f, 1.0f)));
  EXPECT_EQ(acosOf(1.0f), 0.0f);
  EXPECT_EQ(asinOf(1.0f), static_cast<float>(M_PI / 2));
  EXPECT_TRUE(std::isnan(asinOf(1.5f)));
  EXPECT_EQ(atanOf(INFINITY), static_cast<float>(M_PI / 2));
}

}  // namespace
