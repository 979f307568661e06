// The exp behind the logistic transfer: within a unit in the last place of
// the true value, with the edges the transfer relies on.
#include "core/portable_exp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(PortableExp, StaysWithinAUnitInTheLastPlace) {
    // The true values, rounded to the nearest double.
    const struct {
        double x, e;
    } cases[] = {
        {1.0, 0x1.5bf0a8b145769p+1},       {-1.0, 0x1.78b56362cef38p-2},
        {0.5, 0x1.a61298e1e069cp+0},       {-0.5, 0x1.368b2fc6f960ap-1},
        {2.0, 0x1.d8e64b8d4ddaep+2},       {-2.0, 0x1.152aaa3bf81ccp-3},
        {10.0, 0x1.5829dcf950560p+14},     {-10.0, 0x1.7cd79b5647c9bp-15},
        {0.1, 0x1.1aec7b35a00d4p+0},       {100.0, 0x1.3494a9b171bf5p+144},
        {-100.0, 0x1.a8c1f14e2af5dp-145},  {700.0, 0x1.d945df4f8ec8ep+1009},
        {-700.0, 0x1.14f2b0fb9307fp-1010}, {1e-10, 0x1.000000006df38p+0},
        {-1e-10, 0x1.ffffffff24190p-1},    {0.6931471805599453, 0x1.0000000000000p+1},
        {20.0, 0x1.ceb088b68e804p+28},     {-20.0, 0x1.1b48655f37267p-29},
        {709.0, 0x1.d422d2be5dc9bp+1022},  {-740.0, 0x0.0000000000055p-1022},
    };
    for (const auto& c : cases) {
        double got = portable_math::exp(c.x);
        double ulp = std::nextafter(c.e, INFINITY) - c.e;
        EXPECT_LE(std::fabs(got - c.e), ulp)
            << "exp(" << c.x << ") = " << std::hexfloat << got << ", not " << c.e;
    }
}

TEST(PortableExp, EdgesOfTheTransfer) {
    EXPECT_EQ(portable_math::exp(0.0), 1.0); // so the logistic of 0 is exactly 0.5
    EXPECT_EQ(portable_math::exp(-0.0), 1.0);
    EXPECT_EQ(portable_math::exp(800.0), INFINITY); // the logistic of -800 is exactly 0
    EXPECT_EQ(portable_math::exp(-800.0), 0.0);     // and of 800 exactly 1
    EXPECT_EQ(portable_math::exp(INFINITY), INFINITY);
    EXPECT_EQ(portable_math::exp(-INFINITY), 0.0);
    EXPECT_TRUE(std::isnan(portable_math::exp(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isfinite(portable_math::exp(709.78)));
    EXPECT_GT(portable_math::exp(-745.0), 0.0); // the smallest subnormals are reached
    EXPECT_EQ(1.0 / (portable_math::exp(-0.0) + 1.0), 0.5);
}

TEST(PortableExp, GrowsWithItsArgument) {
    // No step backwards where the table index or the power of two changes.
    double previous = portable_math::exp(-30.0);
    for (double x = -30.0 + 1.0 / 64; x <= 30.0; x += 1.0 / 64) {
        double now = portable_math::exp(x);
        ASSERT_GT(now, previous) << x;
        previous = now;
    }
}

} // namespace
