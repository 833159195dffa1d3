#!/usr/bin/env bash
# Runs one libFuzzer target as ./test --fuzz does: run_target.sh BINARY CORPUS ARTIFACTS LOG
# SECONDS [DICTIONARY]. The corpus folder holds its seeds already; a hang of 25 s is a
# finding; every crash leaves its input in ARTIFACTS; libFuzzer's output, with its final
# statistics, goes to LOG. The exit status is the target's (0 when nothing was found).
set -u
binary="$1" corpus="$2" artifacts="$3" log="$4" seconds="$5" dict=()
[ -n "${6:-}" ] && dict=(-dict="$6")
mkdir -p "$corpus" "$artifacts"
status=0
"$binary" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "${dict[@]}" "$corpus" >"$log" 2>&1 || status=$?
exit "$status"
