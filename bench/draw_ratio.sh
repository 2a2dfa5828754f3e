#!/bin/sh
# The draw against its bare baseline, on disk (/0) and in memory (/1): six
# processes, each a ratio of medians of three interleaved repetitions, with
# the load average before each. Run from the source folder after building
# engine_bench in build/.
for i in 1 2 3 4 5 6; do
  uptime
  build/bench/engine_bench --benchmark_filter='BM_Draw/|BM_BareThreeFlushes/' \
    --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep median
done
