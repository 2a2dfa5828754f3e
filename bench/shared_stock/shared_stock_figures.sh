#!/usr/bin/env bash
# Runs the shared-stock figures against a private cluster started for them
# (the tests' cluster script), then stops it by its PID.
# Usage: bench/shared_stock/shared_stock_figures.sh [BUILD_FOLDER] [ROUNDS] [DRAWS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
folder=$(mktemp -u /tmp/pomu-pgbench-XXXXXX)
"$root/tests/shared_stock/pg_test_cluster.sh" start "$folder"
trap '"$root/tests/shared_stock/pg_test_cluster.sh" stop "$folder"' EXIT
uptime
cd "$build"
"$build/bench/shared_stock_figures" "$folder" "${2:-5}" "${3:-100}"
uptime
