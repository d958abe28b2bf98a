#!/usr/bin/env bash
# Writes the seed corpora of the cipher fuzz targets from encodings made by
# rokuza-cli (path as the first argument, default build/rokuza-cli).  The
# seeds are committed; run this again only when the format changes.
set -euo pipefail
cd "$(dirname "$0")"
CLI=${1:-../build/rokuza-cli}
texts=(
  ""
  "a"
  $'\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n'  # a Japanese greeting, CR LF
  "$(printf 'The quick brown fox %.0s' {1..10})"   # 200 bytes, past the short-block limits
)
seed() {  # seed DIR NAME TYPE TEXT
  mkdir -p "corpus/$1"
  printf '%s' "$4" | "$CLI" cipher encode --type "$3" > "corpus/$1/$2"
}
for i in "${!texts[@]}"; do
  for t in 1 2 3 4 5 6 7 8; do seed "fuzz_secdecode_type$t" "text$i" "$t" "${texts[$i]}"; done
  seed fuzz_groupadd_dec "text$i" 1 "${texts[$i]}"
  seed fuzz_shuffle_dec "text$i" 4 "${texts[$i]}"
  seed fuzz_randoffset_dec "text$i" 5 "${texts[$i]}"
  mkdir -p corpus/fuzz_cipher_roundtrip
  printf '%s%s' "$(printf "\\x$(printf %02x $((i + 1)))")" "${texts[$i]}" > "corpus/fuzz_cipher_roundtrip/text$i"
done
# Whole encrypted text files: a header seed with an encoded text after it, a
# file without header and one with a bad type byte.
mkdir -p corpus/fuzz_textfile
for t in 1 4 8; do
  { cat "corpus/fuzz_sectitle/type$t"; printf '%s' "${texts[2]}line"$'\r\n' | "$CLI" cipher encode --type "$t"; } \
    > "corpus/fuzz_textfile/type$t"
done
{ printf '\x03'; printf 'plain body, no header' | "$CLI" cipher encode --type 3; } > corpus/fuzz_textfile/noheader3
printf '\x0aabc' > corpus/fuzz_textfile/badtype

# The Type9 reader builds its own files: odd first byte, a content length
# (3 bytes), where to change (4), the change (1), cut instead (1), the seed.
t9=corpus/fuzz_type9_read
mkdir -p "$t9"
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$t9/empty"
printf '\x01\x05\x00\x00\x10\x00\x00\x00\x00\x00hello' > "$t9/short"
printf '\x01\x00\x00\x02\x60\x00\x01\x00\x04\x00abc\x00def' > "$t9/three_chunks_flip"
printf '\x01\x01\x00\x01\xa0\x00\x01\x00\x00\x01xyz' > "$t9/two_chunks_cut"
# Even first byte: a whole file as it stands.
printf '\x00\x09QKFR%sQKTO%s' "$(printf 'a%.0s' {1..60})" "$(printf 'b%.0s' {1..80})" > "$t9/raw_file"
