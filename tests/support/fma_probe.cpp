// A fused multiply-add on purpose, for the test that shows the check for
// them (check_no_fma.sh) finds one.
[[gnu::target("fma")]] double orve_fma_probe(double a, double b, double c) {
    return __builtin_fma(a, b, c);
}
