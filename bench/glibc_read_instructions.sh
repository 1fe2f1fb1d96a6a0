#!/bin/sh
# glibc's instructions for loading a catalog, beside the engine's reading:
# every distinct header of the catalog data and the headers of
# bench/glibc_headers.h. Needs valgrind, and glibc's symbols (Debian:
# libc6-dbg) for __gettext_extract_plural, glibc's parse of a Plural-Forms
# value, which is not exported. Prints one line a header (glibc's parse,
# glibc's load: first call minus second), the parse's median and maximum,
# and a table of the named headers beside the engine's PluralsReadGettext
# of them (counted by bench/read_instructions.sh).
#   bench/glibc_read_instructions.sh BUILD_DIR [DATA_TSV]
set -eu
build=$1
here=$(dirname "$0")
data=${2:-$here/../data/catalog-plural-forms.tsv}
prog=$build/bench/plurals_glibc_read_instructions
out=$(mktemp -d "$build/callgrind.XXXXXX")
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --toggle-collect=__gettext_extract_plural \
  --callgrind-out-file="$out/parse.%p" "$prog" parse "$data" >/dev/null 2>"$out/parse.log"
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/load.%p" \
  "$prog" load "$data" >/dev/null 2>"$out/load.log"
grep -h 'refuses\|did not' "$out"/*.log >&2 || true
# kind TAB what TAB step TAB instructions, one line a dump
# (callgrind numbers the dumps of a run: taken in that order)
for f in $(ls "$out" | grep -v '\.log$' | sort -t. -k1,1 -k3n); do
  f=$out/$f
  desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$f")
  [ -n "$desc" ] && printf '%s\t%s\n' "$desc" "${total:-0}"
done >"$out/dumps.tsv"
if ! awk -F'\t' '$3 == "parse" && $4 > 0 { found = 1 } END { exit !found }' "$out/dumps.tsv"; then
  echo "callgrind found no __gettext_extract_plural: glibc's symbols are missing (libc6-dbg)" >&2
  exit 1
fi
echo "glibc parse	glibc load	kind	header"
awk -F'\t' '{ v[$1 "\t" $2, $3] = $4; if (!(($1 "\t" $2) in seen)) { seen[$1 "\t" $2] = 1; order[n++] = $1 "\t" $2 } }
  END { for (i = 0; i < n; i++) { k = order[i]; printf "%d\t%d\t%s\n", v[k, "parse"], v[k, "first"] - v[k, "second"], k } }' \
  "$out/dumps.tsv" | tee "$out/table.tsv"
# The load grows with the catalogs loaded before it (glibc searches its
# list of loaded files), by about 5,000 over the hundred loaded here: only
# the named headers, loaded first, have a load figure worth comparing.
awk -F'\t' '$3 == "header"' "$out/table.tsv" | cut -f1 | sort -n | awk '{ v[n++] = $1 } END {
  if (n) printf "glibc parse (__gettext_extract_plural), %d distinct headers: median %d, max %d\n", n, v[int((n - 1) / 2)], v[n - 1] }'
"$prog" named >"$out/named.tsv"
"$here/read_instructions.sh" "$build" "$out/named.tsv" | awk -F'\t' '$2 == "header"' >"$out/ours.tsv"
echo "ours (PluralsReadGettext)	glibc parse	glibc load	named header"
awk -F'\t' 'FILENAME ~ /named/ && FNR > 1 { text[$1] = "nplurals=" $2 "; plural=" $3 ";"; next }
  FILENAME ~ /ours/ { ours[$3] = $1; next }
  $3 == "named" { t = ($4 in text) ? text[$4] : ""; printf "%s\t%d\t%d\t%s\n", (t in ours) ? ours[t] : "-", $1, $2, $4 }' \
  "$out/named.tsv" "$out/ours.tsv" "$out/table.tsv"
