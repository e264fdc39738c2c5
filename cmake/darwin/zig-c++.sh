#!/bin/sh
# A C++ compiler driver for Darwin targets on a Linux host: zig compiles
# against Darwin's own headers, LLVM's ld64.lld links, since zig's own Mach-O
# linker refuses -exported_symbols_list. The toolchain file writes a wrapper
# that sets the variables below and runs this script.
#
#   ZARVO_ZIG        the zig executable
#   ZARVO_ZIG_TARGET zig's target, e.g. x86_64-macos.11
#   ZARVO_LD64       ld64.lld
#   ZARVO_ARCH       Mach-O architecture, e.g. x86_64 or arm64
#   ZARVO_MACOS      minimum and SDK version, e.g. 11.7.1
#   ZARVO_STUBS      a folder holding libSystem.tbd
#
# Anything that compiles goes to zig unchanged. A link keeps the linker's
# own options (-Wl,..., -Xlinker, -install_name and the versions), the
# inputs and the outputs, and drops the compiler options CMake repeats on
# the link line. zig ships no stub for the C++ runtime, so its symbols are
# left to be bound when the image loads (-undefined dynamic_lookup); the
# image check lists them and fails on any other symbol bound that way.
set -eu

# A source on the command line means compiling. Without -c it is CMake
# identifying the compiler, which reads the object as well as a program:
# compiling only spares building zig's C++ runtime for a link never used.
# Linker options mean nothing to a compile, and zig refuses some (-Wl,-v).
compiling=0
only=
for arg in "$@"; do
  case $arg in
  -c | -E | -S | -M | -MM) only=yes ;;
  --version | -dumpversion | *.c | *.cc | *.cpp | *.cxx) compiling=1 ;;
  esac
done
if [ $compiling -eq 1 ] || [ -n "$only" ]; then
  n=$#
  i=0
  while [ $i -lt $n ]; do
    arg=$1
    shift
    i=$((i + 1))
    case $arg in
    -Wl,*) ;;
    *) set -- "$@" "$arg" ;;
    esac
  done
  if [ -z "$only" ] && [ $compiling -eq 1 ]; then
    set -- -c "$@"
  fi
  exec "$ZARVO_ZIG" c++ -target "$ZARVO_ZIG_TARGET" "$@"
fi

# Rebuild the argument list in place: "set --" after the loop.
n=$#
i=0
skip=
while [ $i -lt $n ]; do
  arg=$1
  shift
  i=$((i + 1))
  if [ -n "$skip" ]; then
    [ "$skip" = keep ] && set -- "$@" "$arg"
    skip=
    continue
  fi
  case $arg in
  -Wl,*)
    rest=${arg#-Wl,}
    old_ifs=$IFS
    IFS=,
    # shellcheck disable=SC2086
    set -- "$@" $rest
    IFS=$old_ifs
    ;;
  -Xlinker) skip=keep ;;
  -dynamiclib | -shared) set -- "$@" -dylib ;;
  -o | -install_name | -compatibility_version | -current_version | -framework | -rpath)
    set -- "$@" "$arg"
    skip=keep
    ;;
  -L* | -l* | -dylib | -bundle) set -- "$@" "$arg" ;;
  -target | -arch | -isysroot | -isystem | -I | -D | -include | -x)
    skip=drop
    ;;
  -*) ;;
  *) set -- "$@" "$arg" ;;
  esac
done

exec "$ZARVO_LD64" -arch "$ZARVO_ARCH" \
  -platform_version macos "$ZARVO_MACOS" "$ZARVO_MACOS" \
  -L "$ZARVO_STUBS" -lSystem -undefined dynamic_lookup "$@"
