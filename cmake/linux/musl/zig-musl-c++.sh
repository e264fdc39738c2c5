#!/usr/bin/env bash
# A C++ compiler driver for the musl build: zig compiles for the target, and
# every link takes the shared C++ run time (libc++.so.1, cxx_runtime.cmake)
# in place of the hidden copy zig would link into each image. The
# toolchain file writes a wrapper that sets the variables below and runs
# this script.
#
#   ZARVO_ZIG         the zig executable
#   ZARVO_ZIG_TARGET  zig's target, x86_64-linux-musl
#   ZARVO_RUNTIME     the folder holding libc++.so.1
#
# Everything is position-independent, programs included: a program's own
# copy of a run-time object (a copy relocation) would be a second object
# beside the one the run time itself uses.
set -euo pipefail
zig=("$ZARVO_ZIG" c++ -target "$ZARVO_ZIG_TARGET" -fPIC)

# A syntax check: zig's driver always writes an object, so one is written
# and thrown away.
for arg in "$@"; do
  if [ "$arg" = -fsyntax-only ]; then
    object=$(mktemp)
    trap 'rm -f "$object"' EXIT
    args=()
    for a in "$@"; do
      [ "$a" = -fsyntax-only ] || args+=("$a")
    done
    "${zig[@]}" "${args[@]}" -c -o "$object"
    exit
  fi
done

# Compiling only, or nothing to link.
for arg in "$@"; do
  case $arg in
  -c | -E | -S | -M | -MM | --version | -dumpversion | -v)
    exec "${zig[@]}" "$@"
    ;;
  esac
done

# A link, of objects or (compiler checks, a one-line build) of sources as
# well: the sources are compiled first, with the same options but the
# linker's, since -nostdlib++ also takes away the C++ library's headers.
compile=()
sources=()
link=()
shared=no
skip=no
for arg in "$@"; do
  if [ "$skip" = yes ]; then
    link+=("$arg")
    skip=no
    continue
  fi
  case $arg in
  -o) link+=("$arg"); skip=yes ;;
  -shared) shared=yes; link+=("$arg") ;;
  *.c | *.cc | *.cpp | *.cxx) sources+=("$arg") ;;
  -Wl,* | -l* | -L* | -rdynamic | -pthread) link+=("$arg") ;;
  *) compile+=("$arg"); link+=("$arg") ;;
  esac
done
if [ ${#sources[@]} -gt 0 ]; then
  objects=$(mktemp -d)
  trap 'rm -rf "$objects"' EXIT
  k=0
  for source in "${sources[@]}"; do
    k=$((k + 1))
    "${zig[@]}" "${compile[@]}" -c "$source" -o "$objects/$k.o"
    link+=("$objects/$k.o")
  done
fi
pie=(-pie)
[ "$shared" = no ] || pie=()
"${zig[@]}" "${pie[@]}" -nostdlib++ "${link[@]}" \
  "$ZARVO_RUNTIME/libc++.so.1" -Wl,-rpath,"$ZARVO_RUNTIME"
