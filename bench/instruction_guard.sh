#!/usr/bin/env bash
# The instruction-count guard: counts with callgrind the user-space
# instructions of one call of every entry point and of what it is measured
# against, its raw platform calls or its clock's now()
# (orvel_instruction_count), and fails when an entry point exceeds its
# budget in instruction_budgets.txt: that count plus the margin written
# there.
#
#   bench/instruction_guard.sh build/ci-gcc-release/bench/orvel_instruction_count
#
# VALGRIND names the valgrind to run (.ci/self-test gives a stand-in).
set -euo pipefail
counter=${1:?usage: instruction_guard.sh PATH/TO/orvel_instruction_count}
budgets=${2:-"$(dirname "$0")/instruction_budgets.txt"}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

valgrind=${VALGRIND:-valgrind}

# What the counter knows, read before anything is counted: a counter that
# fails or lists nothing would leave every entry point unguarded.
names="$("$counter" --list)"
if [ -z "$names" ]; then
  echo "$counter --list names no entry point" >&2
  exit 1
fi

declare -A counted
count() {
  local name=$1
  if [ -z "${counted[$name]:-}" ]; then
    "$valgrind" -q --tool=callgrind --collect-atstart=no \
        --toggle-collect=orvel_measured \
        --callgrind-out-file="$work/$name.out" "$counter" "$name" >&2
    counted[$name]="$(sed -n 's/^summary: //p' "$work/$name.out")"
    if [ -z "${counted[$name]}" ]; then
      echo "no count for $name" >&2
      exit 1
    fi
  fi
}

failed=0
checked=0
printf '%-26s %7s %-24s %7s %7s\n' "entry point" "count" "measured against" "count" "budget"
while read -r entry raw margin _; do
  case "$entry" in '' | '#'*) continue ;; esac
  count "$entry"
  count "$raw"
  budget=$((counted[$raw] + margin))
  verdict=""
  if [ "${counted[$entry]}" -gt "$budget" ]; then
    verdict="  OVER BUDGET"
    failed=$((failed + 1))
  fi
  printf '%-26s %7s %-24s %7s %7s%s\n' "$entry" "${counted[$entry]}" "$raw" \
      "${counted[$raw]}" "$budget" "$verdict"
  checked=$((checked + 1))
done <"$budgets"

# Every entry point the counter knows has a budget, so that none escapes.
while read -r name; do
  case "$name" in raw_* | std_* | nothing) continue ;; esac
  if ! grep -q "^$name " "$budgets"; then
    echo "$name has no budget in $budgets" >&2
    failed=$((failed + 1))
  fi
done <<<"$names"

echo "$checked entry points counted, $failed over budget or without one"
if [ "$checked" -eq 0 ]; then
  echo "$budgets has no budget" >&2
  exit 1
fi
[ "$failed" -eq 0 ]
