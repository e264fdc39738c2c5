#!/usr/bin/env bash
# Installs the library where the system looks for it, as a packager or an
# administrator would, then builds and runs the consumer from there with no
# hints at all (no prefix path, no PKG_CONFIG_PATH, no LD_LIBRARY_PATH),
# through the CMake package and through pkg-config, in C++17 and C++20.
# The installation is removed again on every exit, a failure included.
# Needs root. BUILD_DIR is a configured top-level build of the library; for
# deb, one configured for /usr (the deb preset).
#
#   deb        cpack -G DEB; lintian on both packages, no error and no
#              warning but those cmake/packaging.cmake overrides; versioned
#              run-time dependencies; dpkg -i both; the library in Debian's
#              multiarch directory and a .pc whose flags pkg-config reduces
#              to -lzarvo_orvel; the consumers from /usr; dpkg -r
#   usr-local  cmake --install to /usr/local, ldconfig, the consumers,
#              the installed files removed and ldconfig again
#
# Usage: test/packaging/system_install.sh deb|usr-local BUILD_DIR
set -euo pipefail
mode=$1
build="$(cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
runtime=libzarvo-orvel0
development=libzarvo-orvel-dev

work="$(mktemp -d)"
installed=""
cleanup() {
  local status=$?
  case "$installed" in
    deb)
      # -r removes the files; -P then clears the record dpkg keeps of the
      # runtime package's maintainer scripts, so nothing is left behind.
      dpkg -r "$development" "$runtime" || status=1
      dpkg -P "$development" "$runtime" || status=1
      ;;
    usr-local)
      xargs -d '\n' rm -f -- <"$build/install_manifest.txt" || status=1
      # The directories the install made, deepest first.
      while read -r dir; do
        rmdir "$dir" || status=1
      done < <(sort -r "$work/new_dirs")
      ldconfig
      ;;
  esac
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# A copy left behind by an earlier run would let the consumers pass without
# the one under test.
if dpkg -s "$runtime" >/dev/null 2>&1 || dpkg -s "$development" >/dev/null 2>&1 ||
   [ -e /usr/local/lib/cmake/zarvo_orvel ] ||
   [ -e /usr/lib/cmake/zarvo_orvel ]; then
  echo "zarvo_orvel is already installed system-wide; remove it first" >&2
  exit 1
fi

case "$mode" in
  deb)
    rm -rf "$build/packages"
    (cd "$build" && cpack -G DEB)
    shopt -s nullglob
    rt=("$build"/packages/"$runtime"_*.deb)
    dev=("$build"/packages/"$development"_*.deb)
    all=("$build"/packages/*.deb)
    if [ ${#rt[@]} -ne 1 ] || [ ${#dev[@]} -ne 1 ] || [ ${#all[@]} -ne 2 ]; then
      echo "expected exactly $runtime and $development, got: ${all[*]}" >&2
      exit 1
    fi
    version="$(dpkg-deb -f "${rt[0]}" Version)"
    depends="$(dpkg-deb -f "${dev[0]}" Depends)"
    if [ "$depends" != "$runtime (= $version)" ]; then
      echo "$development depends on '$depends', not $runtime (= $version)" >&2
      exit 1
    fi
    # Every run-time dependency with its version, as dpkg-shlibdeps gives.
    rt_depends="$(dpkg-deb -f "${rt[0]}" Depends)"
    if [ -z "$rt_depends" ] ||
       grep -qvE '^[a-z0-9.+-]+ \(>= [^)]+\)$' <(tr ',' '\n' <<<"$rt_depends" |
                                              sed 's/^ *//'); then
      echo "$runtime depends on '$rt_depends': not every one versioned" >&2
      exit 1
    fi
    # Infos are shown, not counted; the overridden tags are explained in
    # cmake/packaging.cmake.
    lintian --fail-on error,warning --display-info --tag-display-limit 0 \
      "${rt[0]}" "${dev[0]}"
    installed=deb
    dpkg -i "${rt[0]}" "${dev[0]}"
    multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
    if ! dpkg -L "$runtime" | grep -qx "/usr/lib/$multiarch/libzarvo_orvel.so.0"; then
      echo "$runtime does not install into /usr/lib/$multiarch" >&2
      exit 1
    fi
    # /usr/include and Debian's library directory are the system's own,
    # which pkg-config leaves out when the .pc names them as they are.
    read -r -a flags < <(env -u PKG_CONFIG_PATH \
      pkg-config --cflags --libs zarvo_orvel)
    if [ "${flags[*]}" != "-lzarvo_orvel" ]; then
      echo "pkg-config gives '${flags[*]}' for the package, not -lzarvo_orvel" >&2
      exit 1
    fi
    ;;
  usr-local)
    # The directories the install will make, found by a staged install
    # first, so that the clean-up removes exactly what was added.
    DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >/dev/null
    (cd "$work/stage" && find usr/local -type d) | while read -r dir; do
      [ -e "/$dir" ] || echo "/$dir"
    done >"$work/new_dirs"
    installed=usr-local
    cmake --install "$build" --prefix /usr/local
    ldconfig
    ;;
  *)
    echo "usage: $0 deb|usr-local BUILD_DIR" >&2
    exit 2
    ;;
esac

for std in 17 20; do
  for route in cmake pkg-config; do
    echo "--- consumer through $route, C++$std"
    env -u CMAKE_PREFIX_PATH -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH \
      cmake -DSTEP="$route" -DSTD="$std" -DSOURCE_DIR="$root" \
        -DWORK_DIR="$work" -DCXX="${CXX:-c++}" -P "$root/test/packaging/consumer.cmake" |
      tee "$work/log"
    # Here nothing may be skipped: CI installs pkg-config.
    if grep -q 'SKIPPED:' "$work/log"; then
      exit 1
    fi
  done
done
echo "consumers built and run from the system-wide installation ($mode)"
