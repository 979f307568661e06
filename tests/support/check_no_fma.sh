#!/bin/bash
# Fails when machine code carries a fused multiply-add instruction (FMA3's
# vfmadd231pd and the like, FMA4's vfmaddpd): the training arithmetic must
# round after every multiplication, as every processor does.
# Usage: check_no_fma.sh OBJDUMP FILE [wide]
# With `wide`, the file must also carry AVX instructions on 256-bit registers
# (the AVX2 kernels), so the check is seen to read the code it is about.
set -euo pipefail
objdump="$1" file="$2" wide="${3:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$objdump" -d --no-show-raw-insn "$file" >"$work/code"
instructions=$(grep -cE '^ +[0-9a-f]+:' "$work/code" || true)
[ "$instructions" -gt 0 ] || { echo "no instructions read from $file"; exit 2; }

grep -E '^ +[0-9a-f]+:' "$work/code" |
    grep -E '\svfn?m(add|sub|addsub|subadd)[0-9]*[ps][sd]\s' >"$work/fused" || true
if [ -s "$work/fused" ]; then
    echo "$file carries $(wc -l <"$work/fused") fused multiply-add instructions, for example:"
    head -n 5 "$work/fused"
    exit 1
fi
wide_count=$(grep -cE '\sv(mul|add)pd\s.*%ymm' "$work/code" || true)
if [ "$wide" = wide ] && [ "$wide_count" -eq 0 ]; then
    echo "$file: no AVX arithmetic on 256-bit registers found (are the AVX2 kernels in it?)"
    exit 2
fi
echo "$file: no fused multiply-add in $instructions instructions ($wide_count AVX multiplications and additions on 256-bit registers)"
