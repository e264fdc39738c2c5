#!/usr/bin/env bash
# The module zarvo.orvel with each compiler given (default: g++ and
# clang++): the library built with Ninja and ZARVO_ORVEL_MODULE=ON and
# installed into a scratch prefix, then test/module against that package
# (the tour, the examples through the import, the public-name check and its
# negative control, the refusals, import std) and as a subproject of the
# sources (the tour and the examples). Every test runs under ctest.
#
# Usage: test/module/run.sh [COMPILER...]
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
[ $# -gt 0 ] || set -- g++ clang++
jobs=${ZARVO_ORVEL_JOBS:-2}
# In the checkout's build directory, where .ci/skip-reasons reads the
# reasons of the skipped tests after the run.
work=$src/build/module
rm -rf "$work"

for cxx in "$@"; do
  name=$(basename "$cxx")
  lib=$work/$name/library
  prefix=$work/$name/prefix
  echo "--- $name: the library with its module, installed into $prefix"
  cmake -S "$src" -B "$lib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER="$cxx" -DZARVO_ORVEL_MODULE=ON \
      -DZARVO_ORVEL_BUILD_TESTS=OFF -DZARVO_ORVEL_BUILD_EXAMPLES=OFF \
      -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF -DZARVO_ORVEL_WERROR=ON
  cmake --build "$lib" -j "$jobs"
  cmake --install "$lib" --prefix "$prefix"

  for route in package subproject; do
    echo "--- $name: test/module against the $route"
    build=$work/$name/$route
    flags=()
    if [ "$route" = package ]; then
      flags=(-DCMAKE_PREFIX_PATH="$prefix")
    else
      flags=(-DZARVO_ORVEL_SUBPROJECT=ON)
    fi
    cmake -S "$src/test/module" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
        -DZARVO_ORVEL_SOURCE_DIR="$src" "${flags[@]}"
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
  done
done
