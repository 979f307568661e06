// The exp behind the logistic transfer: within a unit in the last place of
// the true value, with the edges the transfer relies on.
#include "core/portable_exp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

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

// What the lanes are tried on: the edges, every 1/1024 from -760 to 760
// (which crosses every table entry, every power of two and both edges many
// times over), and random bit patterns of all exponents and signs.
std::vector<double> lane_arguments() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> xs = {
        0.0,
        -0.0,
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        1e-300,
        -1e-300,
        1e-17,
        0x1p-54,
        699.9999999999999,
        700.0,
        -700.0,
        -699.9999999999999,
        707.5,
        -707.5,
        708.0,
        709.0,
        709.78,
        709.79,
        709.8,
        709.8000000000001,
        710.0,
        -708.5,
        -709.0,
        -744.0,
        -745.13,
        -745.2,
        -745.2000000000001,
        -746.0,
        1e308,
        -1e308,
        std::numeric_limits<double>::max(),
        inf,
        -inf,
        nan,
        -nan,
        std::bit_cast<double>(std::uint64_t(0x7ff0000000000001)), // signalling
        std::bit_cast<double>(std::uint64_t(0xfff8000000000123))};
    for (int i = -760 * 1024; i <= 760 * 1024; ++i)
        xs.push_back(i / 1024.0);
    std::mt19937_64 bits(13);
    for (int i = 0; i < 200000; ++i)
        xs.push_back(std::bit_cast<double>(bits()));
    return xs;
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each argument in every lane of a `lanes`-lane exp (computed by `many`,
// `lanes` arguments in, as many results out), beside other arguments of the
// list in the other lanes: every lane must give the one-lane bits.
template <int lanes> void expect_lanes_match_one(void (*many)(const double*, double*)) {
    const std::vector<double> xs = lane_arguments();
    int differ = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double in[lanes], out[lanes];
        for (int lane = 0; lane < lanes; ++lane)
            in[lane] = xs[(i + lane * (i * 7919 + 1)) % xs.size()];
        for (int turn = 0; turn < lanes; ++turn) { // each argument in each lane
            many(in, out);
            for (int lane = 0; lane < lanes; ++lane) {
                const double want = portable_math::exp(in[lane]);
                if (!same_bits(out[lane], want) && ++differ <= 5)
                    ADD_FAILURE() << std::hexfloat << "exp of " << in[lane] << " in lane " << lane
                                  << " of " << lanes << ": " << out[lane] << ", alone " << want;
            }
            std::rotate(in, in + 1, in + lanes);
        }
    }
    EXPECT_EQ(differ, 0);
}

void exp_two(const double* in, double* out) {
    portable_math::double2 x;
    std::memcpy(&x, in, sizeof x);
    const portable_math::double2 y = portable_math::exp(x);
    std::memcpy(out, &y, sizeof y);
}

[[gnu::target("avx2")]] void exp_four(const double* in, double* out) {
    portable_math::double4 x;
    std::memcpy(&x, in, sizeof x);
    const portable_math::double4 y = portable_math::exp(x);
    std::memcpy(out, &y, sizeof y);
}

// The lane forms give each lane exactly the bits of the one-lane exp,
// whatever stands in the other lanes.
TEST(PortableExp, TwoLanesGiveEachLaneTheBitsOfOne) {
    expect_lanes_match_one<2>(exp_two);
}

TEST(PortableExp, FourLanesGiveEachLaneTheBitsOfOne) {
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
    expect_lanes_match_one<4>(exp_four);
}

} // namespace
