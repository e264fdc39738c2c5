# shellcheck shell=bash
# The CI stage wrapper, sourced by .ci/run (and by .ci/self-test, which
# shows it failing):
#
# stage NAME COMMAND...: runs COMMAND with its output shown and kept. A stage
# counts the tests ctest reports ("... tests failed out of N"), less those it
# lists as skipped, which are counted apart and each printed with the reason
# its output gives (.ci/skip-reasons; a skip without one fails the stage); a
# stage that runs no ctest counts as one check, and any CMake warning in its
# output fails it. The first failing stage ends
# the run, after the table.
#
# COMMAND may be a shell function: it runs in a subshell with errexit on, so
# that any of its commands that fails fails the stage, not only its last one
# (called on the left of "||", bash would run it with errexit off).
stage_names=()
stage_counts=()
stage_secs=()
stage_skips=()
total_passed=0
total_skipped=0
ci_log_dir="$(mktemp -d)"
trap 'rm -rf "$ci_log_dir"' EXIT

summary() {
  local failed=$1
  echo
  printf '%-40s %8s %8s %8s\n' "stage" "passed" "skipped" "seconds"
  local i
  for i in "${!stage_names[@]}"; do
    printf '%-40s %8s %8s %8s\n' "${stage_names[$i]}" "${stage_counts[$i]}" \
        "${stage_skips[$i]}" "${stage_secs[$i]}"
  done
  echo "$total_passed passed, $failed failed, $total_skipped skipped"
}

# cmake_warnings LOG: fails, showing them, where LOG holds a CMake warning
# (dev, deprecation or plain, from a configure or a script): each one is a
# fault to mend, not noise to scroll past. A log it cannot read fails too.
cmake_warnings() {
  local status=0
  grep -nE 'CMake (Deprecation )?Warning' "$1" || status=$?
  case $status in
    0) echo "CMake warnings in the output (above)" >&2; return 1 ;;
    1) return 0 ;;
    *) echo "cmake_warnings: cannot read $1" >&2; return 1 ;;
  esac
}

stage() {
  local name=$1
  shift
  echo "=== $name"
  local log="$ci_log_dir/${#stage_names[@]}.log"
  local start=$SECONDS
  local ok=1 status
  # errexit off for the pipeline alone, so that its status can be read
  # here, and on again inside it, for the command.
  set +e
  (set -e; "$@") 2>&1 | tee "$log"
  status=$?
  set -e
  [ "$status" -eq 0 ] || ok=0
  cmake_warnings "$log" || ok=0
  local n f s
  n="$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "$log" |
       awk '{s += $1} END {print s + 0}')"
  f="$(sed -nE 's/.* ([0-9]+) tests failed out of [0-9]+.*/\1/p' "$log" |
       awk '{s += $1} END {print s + 0}')"
  s="$(grep -c ' (Skipped)$' "$log" || true)"
  if [ "$s" -gt 0 ] && ! .ci/skip-reasons "$log"; then
    ok=0
  fi
  [ "$n" -gt 0 ] || n=1
  n=$((n - s))
  stage_names+=("$name")
  stage_skips+=("$s")
  total_skipped=$((total_skipped + s))
  stage_secs+=($((SECONDS - start)))
  if [ "$ok" -eq 1 ]; then
    stage_counts+=("$n")
    total_passed=$((total_passed + n))
    return 0
  fi
  [ "$f" -gt 0 ] || f=1
  stage_counts+=("$((n - f))/$n")
  total_passed=$((total_passed + n - f))
  echo "stage '$name' failed" >&2
  summary "$f"
  exit 1
}
