#!/usr/bin/env bash
# Regenerates abi/libzarvo_orvel.abi, the ABI baseline that .ci/run holds the
# library to. Run it only to accept a change of the exported surface on
# purpose, and commit the new baseline with the change that made it.
#
# The baseline comes from a build of the configuration .ci/run checks, g++
# Debug (the ci-gcc-debug preset here; .ci/run reads the README's test
# command's build, the same configuration). It needs the DWARF types (a Release build has none, and abidiff
# would then compare symbol names only); g++ Debug and RelWithDebInfo, and
# clang++ Debug, all compare clean against it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

command -v abidw >/dev/null || {
  echo "abidw not found: apt-get install abigail-tools" >&2
  exit 1
}

cmake --preset ci-gcc-debug >/dev/null
cmake --build --preset ci-gcc-debug --target zarvo_orvel

# No corpus path, compilation directory or source locations, and the
# translation units named relative to the checkout, so the baseline is the
# same whoever builds it and wherever.
abidw --no-corpus-path --no-comp-dir-path --no-show-locs \
    build/ci-gcc-debug/libzarvo_orvel.so |
  sed "s|path='$root/|path='|" >abi/libzarvo_orvel.abi.new
mv abi/libzarvo_orvel.abi.new abi/libzarvo_orvel.abi

# The fresh library must compare clean against what was just written.
abidiff abi/libzarvo_orvel.abi build/ci-gcc-debug/libzarvo_orvel.so
echo "abi/libzarvo_orvel.abi updated; review the diff and commit it."
