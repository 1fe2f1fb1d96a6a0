#!/bin/sh
# Instructions per reading call: every distinct header of the catalog data,
# headers crafted to be slow (tests/crafted_headers.h), every CLDR rule,
# PluralsCompile of the reference rules. Prints one line a
# call (instructions, kind, what) and a summary per kind.
#   bench/read_instructions.sh BUILD_DIR [DATA_TSV]
set -eu
build=$1
data=${2:-$(dirname "$0")/../data/catalog-plural-forms.tsv}
out=$(mktemp -d "$build/callgrind.XXXXXX")
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/read.%p" \
  "$build/bench/plurals_read_instructions" "$data" >/dev/null 2>"$out/log"
for f in "$out"/read.*; do
  desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$f")
  [ -n "$desc" ] && printf '%s\t%s\n' "$total" "$desc"
done | sort -n >"$out/all.tsv"
cat "$out/all.tsv"
for kind in header crafted cldr compile; do
  awk -F'\t' -v k=$kind '$2 == k { v[n++] = $1 } END {
    if (n) printf "%s: %d calls, median %d, max %d\n", k, n, v[int((n - 1) / 2)], v[n - 1] }' "$out/all.tsv"
done
rm -rf "$out"
