# Sourced by the benchmark scripts: N busy processes beside the measured
# runs, as other work on a desktop would be, and the host's figures of a
# round.
#   start_load N   starts N busy loops (0: none); stop_load ends them.
#   load_now       the one-minute load average.
#   steal_ticks    CPU time the host took from this machine, in clock ticks.
LOAD_PIDS=()
start_load() {
  local n=${1:-0} i
  for ((i = 0; i < n; i++)); do
    sh -c 'while :; do :; done' &
    LOAD_PIDS+=($!)
  done
}
stop_load() {
  [ ${#LOAD_PIDS[@]} -eq 0 ] && return 0
  kill "${LOAD_PIDS[@]}" 2> /dev/null || true
  wait "${LOAD_PIDS[@]}" 2> /dev/null || true
  LOAD_PIDS=()
}
load_now() {
  cut -d' ' -f1 /proc/loadavg
}
steal_ticks() {
  awk '/^cpu / { print $9 + 0 }' /proc/stat
}
