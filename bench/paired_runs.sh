# The parts the benchmark scripts share (sourced, not run): the stopwatch, the order of the
# jobs in a round, and the medians of their seconds and of their ratios. The script that
# sources this sets `base` (the cli_rename_baseline program), declares `declare -A wall cpu`,
# and defines `job NAME`, which runs one job through `timed` and adds its seconds to
# wall[NAME] and cpu[NAME].

# Runs "$@" under the stopwatch: its wall-clock and processor seconds into w and c.
timed() {
  local status
  read -r w c status < <("$base" time "$@")
  if [ "$status" != 0 ]; then
    echo "failed with exit status $status: $*" >&2
    exit 1
  fi
}

# The jobs of a group, turned by the round's number so that each goes first in turn.
group() {
  local round=$1 count i
  shift
  local jobs=("$@")
  count=${#jobs[@]}
  for ((i = 0; i < count; i++)); do
    job "${jobs[$(((i + round) % count))]}"
  done
}

# median ARRAY A B: from ARRAY (wall or cpu), the medians over the rounds of A's seconds, of
# B's, and of the ratio A / B of each round.
median() {
  local -n seconds=$1
  awk -v a="${seconds[$2]}" -v b="${seconds[$3]}" '
    function med(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    BEGIN {
      n = split(a, x, " "); split(b, y, " ")
      for (i = 1; i <= n; i++) { r[i] = x[i] / (y[i] > 0 ? y[i] : 1e-6); p[i] = x[i]; q[i] = y[i] }
      printf "%.3f s against %.3f s, ratio %.3f", med(p, n), med(q, n), med(r, n)
    }'
}

# report TITLE A B: the medians of both figures for jobs A and B.
report() {
  echo "$1"
  echo "  wall $(median wall "$2" "$3")"
  echo "  cpu  $(median cpu "$2" "$3")"
}
