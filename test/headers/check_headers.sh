#!/usr/bin/env bash
# Compiles the public headers the way a strict consumer would: every header
# alone (included twice, so a missing guard shows), all of them together,
# and each program test/headers/use_*.cpp, with g++ and clang++ (and clang++
# with its own libc++, the one with std::format), at -O0, -O2 and -O3, in
# C++17, C++20 and C++23, under warnings as errors. The
# flow-based warnings (-Wformat-truncation and the like) fire only in
# optimised builds of code that uses the inline functions, hence the
# programs and the levels (a header alone has no such code to analyse, so
# it is compiled at -O2 only).
#
# Headers are found under include/, so a new one is checked without any
# change here. A header or program that needs an optional library is
# compiled with that library's flags when pkg-config finds it, and skipped,
# with the reason printed, when not.
#
# Headers outside zarvo/orvel/ (error reporting, exception transport) must
# not reach one inside it.
#
# Usage: test/headers/check_headers.sh   (JOBS=n to set the parallelism)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

strict=(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wold-style-cast -Wnon-virtual-dtor -Wundef -Wformat=2 -Werror)
# GCC's checks of snprintf and sprintf at their strictest level, which
# counts every length the argument types allow rather than the likely ones.
gcc_strict=(-Wformat-truncation=2 -Wformat-overflow=2)
compilers=(g++ clang++)  # g++ first: the macro check below uses its record
levels=(-O0 -O2 -O3)
standards=(c++17 c++20 c++23)

# Files (relative to the root) that need a library, and its pkg-config name.
# A program may instead say so itself in a line "// check_headers needs: M".
declare -A needs=(
  [include/zarvo/orvel/fmt.hpp]=fmt
)

jobs="${JOBS:-$(nproc)}"
[ "$jobs" -le 4 ] || jobs=4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# clang with its own libc++ and the experimental library, found as the
# libc++ preset finds it: the one standard library here whose <format>
# works, so that <zarvo/orvel/format.hpp> declares its formatters.
if libcxx_clang="$(cmake -P cmake/linux/clang-libcxx.cmake 2>/dev/null)" &&
    [ -n "$libcxx_clang" ]; then
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nexec "%s" -stdlib=libc++ -fexperimental-library "$@"\n' \
      "$libcxx_clang" >"$work/bin/clang++-libc++"
  chmod +x "$work/bin/clang++-libc++"
  compilers+=("$work/bin/clang++-libc++")
else
  echo "skipped clang++ with libc++: none installed (Debian 12:" \
    "clang-16, libc++-16-dev, libc++abi-16-dev)"
fi

# The pkg-config flags a file needs: prints them and succeeds, or prints the
# reason to skip it and fails.
requirement_flags() {
  local file=$1 module
  module="${needs[$file]:-}"
  if [ -z "$module" ]; then
    module="$(sed -nE 's|^// check_headers needs: *([^ ]+).*|\1|p' "$file" |
              head -n 1)"
  fi
  [ -n "$module" ] || return 0
  if pkg-config --exists "$module" 2>/dev/null; then
    pkg-config --cflags "$module"
    return 0
  fi
  echo "$module not found by pkg-config"
  return 1
}

# Units to compile, one per line: file, then its extra flags. No line ends
# in a blank, which xargs -L would read as continued on the next.
units="$work/units"
: >"$units"
skipped=0
all_tu="$work/all_headers.cpp"
: >"$all_tu"
all_flags=()
# Listed apart from the loop, so that a failing find fails the check.
headers="$(find include -name '*.hpp' | LC_ALL=C sort)"
if [ -z "$headers" ]; then
  echo "no header under include/" >&2
  exit 1
fi
while IFS= read -r header; do
  rel="${header#include/}"
  if ! extra="$(requirement_flags "$header")"; then
    echo "skipped $rel: $extra"
    skipped=$((skipped + 1))
    continue
  fi
  tu="$work/alone_$(echo "$rel" | tr '/.' '__').cpp"
  printf '#include <%s>\n#include <%s>\n' "$rel" "$rel" >"$tu"
  echo "$tu${extra:+ $extra}" >>"$units"
  echo "#include <$rel>" >>"$all_tu"
  # shellcheck disable=SC2206
  all_flags+=($extra)
done < <(printf '%s\n' "$headers")
echo "$all_tu${all_flags[*]:+ ${all_flags[*]}}" >>"$units"
for program in test/headers/use_*.cpp; do
  if ! extra="$(requirement_flags "$program")"; then
    echo "skipped $program: $extra"
    skipped=$((skipped + 1))
    continue
  fi
  echo "$root/$program${extra:+ $extra}" >>"$units"
done

# The record of the library's standard library and string ABI that an
# installed copy carries, written as a library built by this compiler would
# have it, so that error_code.hpp's comparison is compiled too.
write_library_abi() {
  local cxx=$1 dir=$2 macros with_libstdcxx=0 cxx11_abi=0
  macros="$(echo '#include <string>' | "$cxx" -E -dM -x c++ - 2>/dev/null)"
  grep -q '^#define __GLIBCXX__ ' <<<"$macros" && with_libstdcxx=1
  grep -q '^#define _GLIBCXX_USE_CXX11_ABI 1' <<<"$macros" && cxx11_abi=1
  mkdir -p "$dir/zarvo/system/detail"
  sed -e "s/@ZARVO_ORVEL_WITH_LIBSTDCXX@/$with_libstdcxx/" \
      -e "s/@ZARVO_ORVEL_CXX11_ABI@/$cxx11_abi/" \
      cmake/library_abi.hpp.in >"$dir/zarvo/system/detail/library_abi.hpp"
}

# Every compiler in every language mode it has; C++23 is c++2b to older
# compilers.
configs="$work/configs"
: >"$configs"
for i in "${!compilers[@]}"; do
  cxx=${compilers[$i]}
  write_library_abi "$cxx" "$work/abi_$i"
  for std in "${standards[@]}"; do
    flag="-std=$std"
    if ! "$cxx" "$flag" -x c++ -fsyntax-only /dev/null 2>/dev/null; then
      flag="-std=${std/23/2b}"
      "$cxx" "$flag" -x c++ -fsyntax-only /dev/null 2>/dev/null || {
        echo "$cxx accepts neither -std=$std nor $flag" >&2
        exit 1
      }
    fi
    for level in "${levels[@]}"; do
      echo "$cxx $flag $level -I$work/abi_$i" >>"$configs"
    done
  done
done

compile_one() {
  local cxx=$1 std=$2 level=$3 abi=$4 file=$5
  shift 5
  local log flags=${strict_flags}
  case "$("$cxx" --version | head -n 1)" in
  *clang*) ;;
  *) flags="$flags $gcc_strict_flags" ;;
  esac
  # shellcheck disable=SC2086
  if ! log="$("$cxx" "$std" "$level" ${flags} -I"$root/include" -I"$root/test" \
      "$abi" "$@" -c "$file" -o /dev/null 2>&1)"; then
    printf 'FAILED: %s %s %s %s\n%s\n' "$cxx" "$std" "$level" \
        "${file#"$work"/}" "$log"
    return 1
  fi
}
export -f compile_one
export root work
export strict_flags="${strict[*]}" gcc_strict_flags="${gcc_strict[*]}"

# A header alone, or all of them together, declares and defines but runs
# nothing: the optimiser has no code of it to analyse, so its warnings are
# the same at every level, and it is compiled at one (-O2, for the
# __OPTIMIZE__ branches). The programs, which use every inline function,
# are compiled at every level, where the flow-based warnings differ.
commands="$work/commands"
: >"$commands"
while IFS= read -r config; do
  read -r _ _ level _ <<<"$config"
  while IFS= read -r unit; do
    case "$unit" in
    "$work"/alone_* | "$all_tu"*) [ "$level" = -O2 ] || continue ;;
    esac
    echo "$config $unit" >>"$commands"
  done <"$units"
done <"$configs"
total="$(wc -l <"$commands")"

status=0
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 bash -c 'compile_one "$@"' _ <"$commands" || status=1
if [ "$status" -ne 0 ]; then
  echo "header check failed ($total compiles, $skipped skipped)" >&2
  exit 1
fi
# No header leaves a macro of its own to the consumer but its include guard,
# the installed record's and the two feature macros, so helper lists and
# the like must be undefined where their use ends.
while IFS= read -r unit; do
  read -r tu extra <<<"$unit"
  case "$tu" in "$work"/alone_*) ;; *) continue ;; esac
  for std in c++17 c++20; do
    # The macros first, on their own: a failing g++ is a failed check, not
    # a header that leaks nothing.
    # shellcheck disable=SC2086
    if ! macros="$(g++ -std=$std -E -dM -I"$root/include" -I"$work/abi_0" \
        $extra "$tu")"; then
      echo "FAILED: ${tu#"$work"/} ($std): g++ -E -dM failed" >&2
      status=1
      continue
    fi
    leaked="$(sed -nE 's/^#define (ZARVO_[A-Za-z0-9_]*).*/\1/p' <<<"$macros" |
        awk '!/_HPP$|^ZARVO_LIBRARY_|^ZARVO_ORVEL_(THREE_WAY_COMPARISON|STD_FORMAT)$/')"
    if [ -n "$leaked" ]; then
      echo "FAILED: ${tu#"$work"/} ($std) leaves macros defined: $leaked" >&2
      status=1
    fi
  done
done <"$units"
if [ "$status" -ne 0 ]; then
  echo "header check failed: macros leak" >&2
  exit 1
fi
# Error reporting and exception transport stand below the clocks: no
# header outside zarvo/orvel/ but the umbrella <zarvo/orvel.hpp> reaches one
# inside it, so that they can be used, and moved, without the clocks.
lower="$(find include/zarvo -name '*.hpp' ! -path 'include/zarvo/orvel/*' \
    ! -path include/zarvo/orvel.hpp | LC_ALL=C sort)"
while IFS= read -r header; do
  [ -n "$header" ] || continue
  if ! depends="$(g++ -std=c++17 -MM -I"$root/include" -I"$work/abi_0" -x c++ \
      "$header")"; then
    echo "FAILED: ${header#include/}: g++ -MM failed" >&2
    status=1
    continue
  fi
  reached="$(tr ' \\' '\n\n' <<<"$depends" |
      awk '/(^|\/)include\/zarvo\/orvel\//')"
  if [ -n "$reached" ]; then
    echo "FAILED: ${header#include/} includes the clocks' headers:" $reached >&2
    status=1
  fi
done < <(printf '%s\n' "$lower")
if [ "$status" -ne 0 ]; then
  echo "header check failed: layering" >&2
  exit 1
fi
echo "header check: $total compiles clean ($(wc -l <"$configs") configurations" \
  "of $(wc -l <"$units") units, the headers alone at -O2), $skipped skipped"
