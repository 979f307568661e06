#!/bin/bash
# Fails when a program carries a symbol of the window layer's test support:
# one in its namespace (platform::testing), or one that its library defines.
# Usage: check_no_test_code.sh NM PROGRAM TEST_SUPPORT_ARCHIVE
set -euo pipefail
nm="$1" program="$2" archive="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The strong symbols the test support defines (weak ones are inline code
# that the program may well share, such as the standard library's).
"$nm" -C --defined-only "$archive" 2>/dev/null |
    awk '$2 ~ /^[TDBR]$/ { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' | sort -u >"$work/support"
# Every symbol of the program, defined or not.
"$nm" -C "$program" | sed -E 's/^[0-9a-f]* +[A-Za-z] //' | sort -u >"$work/program"

# A check that reads no symbols could never fail: both lists must be there.
[ -s "$work/support" ] || { echo "no symbols read from $archive"; exit 2; }
grep -q 'platform::' "$work/program" || { echo "no platform symbols in $program (stripped?)"; exit 2; }

found=$({ grep -F 'platform::testing::' "$work/program" || true
          grep -Fx -f "$work/support" "$work/program" || true; } | sort -u)
if [ -n "$found" ]; then
    echo "$program carries $(echo "$found" | wc -l) symbols of the test support, for example:"
    echo "$found" | head -n 10
    exit 1
fi
echo "$program: no symbol of the test support ($(wc -l <"$work/program") symbols read)"
