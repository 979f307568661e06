#pragma once
// e to the power x, the same to the last bit on every machine.
//
// The C library's exp is not: glibc picks one of several builds of it by
// the processor's features, and on this machine the build that uses fused
// multiply-adds and the plain build disagree in the last bit for about one
// argument in 1500. A training run computes millions of them, so a network
// trained on one processor would not be the file trained on another. This
// one uses only additions, multiplications and exact scaling, each in the
// order written (the build has -ffp-contract=off), so every IEEE double
// machine gets the same bits. Like the library's, it is within a little
// more than half a unit in the last place of the true value.

#include <bit>
#include <cmath>
#include <cstdint>

namespace portable_math {

// 2^(j/32) for j = 0 ... 31 as the double nearest to it and what that
// double misses of the true value.
struct TWO_TO_J_32 {
    double high, low;
};
inline constexpr TWO_TO_J_32 two_to_j_32[32] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
};

// The constants of the reduction, shared by both forms below.
namespace detail {
// x = (32k + j) ln2/32 + r with |r| <= ln2/64, so e^x = 2^k 2^(j/32) e^r.
// ln2/32 is split in two so that n times the first part is exact.
inline constexpr double inv_step = 0x1.71547652b82fep+5; // 32 / ln2
inline constexpr double step_hi = 0x1.62e42fee00000p-6;  // ln2/32, first 32 bits
inline constexpr double step_lo = 0x1.a39ef35793c76p-38; // ln2/32 - step_hi
// Adding and taking away 1.5 * 2^52 rounds to the nearest whole number
// (ties to even) without a call.
inline constexpr double round_shift = 0x1.8p52;
} // namespace detail

inline double exp(double x) {
    using namespace detail;
    if (x != x)
        return x; // not a number
    if (x > 709.8)
        return HUGE_VAL; // beyond the largest double
    if (x < -745.2)
        return 0.0; // below the smallest subnormal
    const double n = (x * inv_step + round_shift) - round_shift;
    const double r = (x - n * step_hi) - n * step_lo;
    // e^r - 1 by its series to r^6; what is left (r^7/7!) is below a
    // hundredth of a unit in the last place. Grouped in pairs so that the
    // terms are worked out side by side rather than one after the other.
    const double r2 = r * r;
    const double low = 0.5 + r * (1.0 / 6.0);
    const double high = (1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0);
    const double p = r + r2 * (low + r2 * high);
    const int whole = static_cast<int>(n);
    const int j = whole & 31;
    const int k = (whole - j) / 32;
    // 2^(j/32) e^r = t (1 + p), with the table's missing part added to the
    // small term before the one rounding that matters.
    const TWO_TO_J_32& t = two_to_j_32[j];
    const double m = t.high + (t.low + t.high * p);
    // Scaling by 2^k is exact while the result stays a normal number; build
    // the power of two from its bits then, and leave the edges to ldexp.
    if (k > -1022 && k < 1023)
        return m * std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
    return std::ldexp(m, k);
}

// Doubles side by side: two lanes of one SSE2 register on x86-64 (the
// compiler's generic vectors elsewhere), four of one AVX register.
using double2 = double __attribute__((vector_size(16)));
using int64x2 = std::int64_t __attribute__((vector_size(16)));   // what comparisons give
using uint64x2 = std::uint64_t __attribute__((vector_size(16))); // bits, wrapping
using double4 = double __attribute__((vector_size(32)));
using int64x4 = std::int64_t __attribute__((vector_size(32)));
using uint64x4 = std::uint64_t __attribute__((vector_size(32)));

namespace detail {

// exp of every lane at once, each lane the same bits that exp gives it
// alone: the same operations in the same order, lane by lane. Lanes with
// |x| below 700 take exp's main road, where 2^k stays a normal number; the
// rest (the edges, infinities and not-a-numbers) go through exp itself.
// Always inlined, so that it takes the instructions of the function it is
// used in (the four-lane form lives only in AVX2 code). In place, and with
// the builtin casts, so that no vector crosses a call by value where the
// registers' width is not known.
template <typename V, typename I, typename U, int lanes>
[[gnu::always_inline]] inline void exp_lanes(V& x) {
    const V shifted = x * inv_step + round_shift;
    const V n = shifted - round_shift;
    const V r = (x - n * step_hi) - n * step_lo;
    const V r2 = r * r;
    const V low = 0.5 + r * (1.0 / 6.0);
    const V high = (1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0);
    const V p = r + r2 * (low + r2 * high);
    // n as a whole number: shifted is exactly 1.5 * 2^52 + n, so n stands in
    // its low bits (in two's complement; unsigned, since the lanes that leave
    // the main road may hold anything).
    const U whole = __builtin_bit_cast(U, shifted) - std::bit_cast<std::uint64_t>(round_shift);
    const U j = whole & 31;
    V t_high, t_low;
    for (int lane = 0; lane < lanes; ++lane) {
        t_high[lane] = two_to_j_32[j[lane]].high;
        t_low[lane] = two_to_j_32[j[lane]].low;
    }
    const V m = t_high + (t_low + t_high * p);
    // The bits of 2^k, k = (whole - j) / 32: whole - j is a multiple of 32,
    // so shifting it by 52 - 5 puts k in the exponent field.
    const U power = ((whole - j) << 47) + (std::uint64_t(1023) << 52);
    V result = m * __builtin_bit_cast(V, power);
    const U magnitude = __builtin_bit_cast(U, x) & ~(std::uint64_t(1) << 63);
    const I main_road = __builtin_bit_cast(V, magnitude) < 700.0;
    std::int64_t all = -1;
    for (int lane = 0; lane < lanes; ++lane)
        all &= main_road[lane];
    if (!all) [[unlikely]] {
        for (int lane = 0; lane < lanes; ++lane)
            if (!main_road[lane])
                result[lane] = portable_math::exp(x[lane]);
    }
    x = result;
}

} // namespace detail

// exp of two lanes at once, each lane the bits exp gives it.
[[gnu::always_inline]] inline double2 exp(double2 x) {
    detail::exp_lanes<double2, int64x2, uint64x2, 2>(x);
    return x;
}

// The same for four lanes, in AVX2 code only.
[[gnu::always_inline, gnu::target("avx2")]] inline double4 exp(double4 x) {
    detail::exp_lanes<double4, int64x4, uint64x4, 4>(x);
    return x;
}

} // namespace portable_math
