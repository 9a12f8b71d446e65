# What the benchmark scripts share: timing a command, and printing rounds as
# their fastest and middle values, and two sides timed in turn as each
# round's ratio, so that a slow spell of the machine weighs on both alike.
# Sourced by bench/*.sh.

seconds() {  # seconds a command takes, its output discarded
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

seconds_and_peak() {  # seconds and peak resident kilobytes (of its largest process) a command takes
  local start end out
  out=$(mktemp)
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$out" "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc -l) $(tail -n 1 "$out")"
  rm -f "$out"
}

least() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

stats() {  # min and median of the numbers given
  printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "min %.3f  median %.3f", a[1], a[int((NR+1)/2)]}'
}

ratio_in() {  # unit name goal ours... -- theirs...
  local unit=$1 name=$2 goal=$3
  shift 3
  local ours=() theirs=() side=ours v
  for v in "$@"; do
    if [ "$v" = -- ]; then side=theirs; continue; fi
    if [ $side = ours ]; then ours+=("$v"); else theirs+=("$v"); fi
  done
  local r=()
  for i in "${!ours[@]}"; do r+=("$(echo "${ours[$i]} / ${theirs[$i]}" | bc -l)"); done
  printf '%-34s ours %s %s | theirs %s %s | ratio %s (goal <= %s)\n' "$name" \
    "$(stats "${ours[@]}")" "$unit" "$(stats "${theirs[@]}")" "$unit" "$(stats "${r[@]}")" "$goal"
}

ratio() {  # name goal ours... -- theirs...   (in seconds)
  ratio_in s "$@"
}

# A generated tree: DIR FILES SEED EVERY SIZES... -- FILES files of the
# given sizes (one in fifty of 1 MB), 200 a directory, one in EVERY holding
# a test virus's marker.
make_tree() {
  local dir=$1 files=$2 seed=$3 every=$4
  shift 4
  python3 - "$dir" "$files" "$seed" "$every" "$@" <<'PY'
import os, random, sys
root, count, seed, every = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
sizes = [int(size) for size in sys.argv[5:]]
random.seed(seed)
marker = ("ZVDEMO-" + "KESTREL-7F3A").encode()
for i in range(count):
    d = os.path.join(root, "D%03d" % (i // 200))
    os.makedirs(d, exist_ok=True)
    size = random.choice(sizes) if random.random() < 0.98 else 1000000
    data = (os.urandom(4096) * (size // 4096 + 1))[:size]
    if i % every == every - 1:
        data = data[: size // 2] + marker + data[size // 2 :]
    with open(os.path.join(d, "F%05d.BIN" % i), "wb") as f:
        f.write(data)
PY
}
