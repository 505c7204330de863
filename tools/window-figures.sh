#!/usr/bin/env bash
# The desktop window's figures in one run, side by side: the game on the main menu as it comes up
# and back on it after the ball shop, the game with a ball rolling (reached through the menus), the
# bare window, and the peer Neverputt on its title screen when it is installed. Each runs on its
# own under `taskset -c 2,3` on a private Xvfb (1280x720x24, Mesa's software renderer). Builds
# nothing.
#
#   bash tools/window-figures.sh [BINARY] [--rounds N]
#
# BINARY defaults to build/release/minigolf. With --rounds N every case runs N times, alternating,
# and each figure is the median. Prints one figure a line: NAME VALUE UNIT.
set -euo pipefail
cd "$(dirname "$0")/.."

game=build/release/minigolf
rounds=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
    *) game="$1"; shift ;;
  esac
done
[ -x "$game" ] || { echo "window-figures.sh: no executable $game (build it: cmake --build build/release)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window-figures.sh: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "window-figures.sh: python3 is needed to read the figures" >&2; exit 2; }
peer=$(command -v neverputt || ls /usr/games/neverputt 2>/dev/null || true)

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor it is given.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "window-figures.sh: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

pinned() { taskset -c 2,3 "$@"; }

play() {  # CASE SCENARIO: the game through a scenario, its figures in CASE-ROUND.json
  pinned "$game" play --fresh --scenario "$2" --after 1 --stats "$work/$1-$round.json" > "$work/$1-$round.log" 2>&1 ||
    { echo "window-figures.sh: the $1 run failed:" >&2; tail -n5 "$work/$1-$round.log" >&2; exit 1; }
}

# The peer's resident memory on its title screen, from its own settings folder (1280x720, windowed).
run_peer() {
  mkdir -p "$work/peer/.neverball"
  printf 'fullscreen 0\nwidth 1280\nheight 720\n' > "$work/peer/.neverball/neverballrc"
  # taskset execs the peer, so its pid is the peer's (a shell function would add a subshell).
  HOME="$work/peer" taskset -c 2,3 "$peer" > "$work/peer-$round.log" 2>&1 &
  local pid=$!
  sleep 8
  local kib
  kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$kib" ] && echo "{\"vmrss_mib\": $(awk -v k="$kib" 'BEGIN {print k / 1024}')}" > "$work/peer-$round.json"
}

for round in $(seq "$rounds"); do
  play main_menu tests/desktop/main_menu.scn
  play menu tests/desktop/menu_after_shop.scn
  pinned "$game" play --bare --after 12 --stats "$work/bare-$round.json" > /dev/null
  play rolling tests/desktop/roll_after_menus.scn
  [ -n "$peer" ] && run_peer
done
[ -n "$peer" ] || echo "peer: skipped, neverputt is not installed (apt-get install neverputt neverputt-data)"

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys, pathlib
work, rounds = pathlib.Path(sys.argv[1]), int(sys.argv[2])

def runs(case):
    out = []
    for r in range(1, rounds + 1):
        f = work / f"{case}-{r}.json"
        if f.exists():
            out.append(json.loads(f.read_text()))
    return out

def median(case, *path):
    values = []
    for j in runs(case):
        for key in path:
            j = j.get(key) if isinstance(j, dict) else None
        if isinstance(j, (int, float)):
            values.append(j)
    return statistics.median(values) if values else None

rss = {c: median(c, "vmrss_mib") for c in ("main_menu", "menu", "rolling", "bare", "peer")}
# While the ball rolls: resident memory at the last rolling frame, where the run recorded it.
rolling_rss = median("rolling", "while_ball_rolls", "vmrss_mib")
if rolling_rss is not None:
    rss["rolling"] = rolling_rss
lines = [
    ("window.main_menu_rss", rss["main_menu"], "MiB"),
    ("window.menu_rss", rss["menu"], "MiB"),
    ("window.rolling_rss", rss["rolling"], "MiB"),
    ("window.bare_rss", rss["bare"], "MiB"),
]
if rss["peer"] is not None:
    lines.append(("window.peer_rss", rss["peer"], "MiB"))
for case in ("main_menu", "menu", "rolling"):
    if rss[case] is not None and rss["bare"] is not None:
        lines.append((f"window.{case}_minus_bare", rss[case] - rss["bare"], "MiB"))
    if rss[case] is not None and rss["peer"] is not None:
        lines.append((f"window.{case}_minus_peer", rss[case] - rss["peer"], "MiB"))
lines += [
    ("window.rolling_work_median", median("rolling", "while_ball_rolls", "work_ms", "median"), "ms"),
    ("window.rolling_work_p95", median("rolling", "while_ball_rolls", "work_ms", "p95"), "ms"),
    ("window.rolling_frames", median("rolling", "while_ball_rolls", "frames"), "frames"),
    # The floor under every frame: clearing and showing the window with almost nothing drawn.
    ("window.bare_work_median", median("bare", "work_ms", "median"), "ms"),
    ("window.bare_work_p95", median("bare", "work_ms", "p95"), "ms"),
    ("window.first_frame", median("menu", "first_frame_ms"), "ms"),
    ("window.bare_first_frame", median("bare", "first_frame_ms"), "ms"),
]
for name, value, unit in lines:
    print(f"{name} {'none' if value is None else f'{value:.1f}'} {unit}")
print(f"window.rounds {rounds} runs")
EOF
