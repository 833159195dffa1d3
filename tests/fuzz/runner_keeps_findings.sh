#!/usr/bin/env bash
# The fuzz runner, given a target whose input reaches a planted fatal assertion or an
# unknown user error, must end with a finding and keep that input as its artifact.
# runner_keeps_findings.sh RUNNER TARGET WORK
set -u
runner="$1" target="$2" work="$3"
failed=0
for input in fatal unknown; do
  rm -rf "$work/$input"
  mkdir -p "$work/$input/corpus"
  printf '%s' "$input" >"$work/$input/corpus/seed"
  status=0
  "$runner" "$target" "$work/$input/corpus" "$work/$input/artifacts" "$work/$input/log" 60 || status=$?
  saved=""
  for artifact in "$work/$input/artifacts"/crash-*; do
    [ -f "$artifact" ] && [ "$(cat "$artifact")" = "$input" ] && saved="$artifact"
  done
  if [ "$status" -eq 0 ] || [ -z "$saved" ] || ! grep -q "deadly signal" "$work/$input/log"; then
    echo "the planted '$input' finding was not kept (status $status); the runner's log:"
    cat "$work/$input/log"
    failed=1
  fi
done
exit "$failed"
