# Shell helpers of the whole-program measurements (bench/whole_program, bench/linux_program).
# Sourced from the repository's root, with $watch naming bench/screen_watch.

# --expect options of six pixels of picture 0 as its own decode gives them, for the picture
# centred on a screen of WIDTH x HEIGHT; a logo may cover one of them.
picture0_expect() {  # picture0_expect WIDTH HEIGHT
  local left=$((($1 - 1280) / 2)) top=$((($2 - 1024) / 2)) point x y rgb
  for point in 640,512 100,100 1100,200 300,900 1000,800 200,400; do
    x=${point%,*} y=${point#*,}
    rgb=$(convert src/assets/picture0.jpg -crop "1x1+$x+$y" -depth 8 txt:- | tail -1 |
          sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+)\).*/\1,\2,\3/')
    echo "--expect $((x + left)),$((y + top)),$rgb"
  done
}

alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }

# Waits up to $2 seconds for process $1 to end; ends it when it does not.
finish() {
  local pid=$1 limit=$2 waited=0
  while alive "$pid" && [ "$waited" -lt $((limit * 10)) ]; do sleep 0.1; waited=$((waited + 1)); done
  if alive "$pid"; then kill "$pid" 2>/dev/null || true; sleep 0.5; fi
  alive "$pid" && kill -9 "$pid" 2>/dev/null || true
  while alive "$pid"; do sleep 0.1; done
}

launch() {  # launch <expect...> -- <program...>: prints "<ms> <pid>"; NEED pixels must match
  local out
  out=$("$watch" --timeout 30 --need "$NEED" "$@") || { echo "no picture: $out" >&2; return 1; }
  local ms=${out#ready_ms=}
  echo "${ms%% *} ${out##*pid=}"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

hwm_mb() { awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
