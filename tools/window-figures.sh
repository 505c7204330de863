#!/usr/bin/env bash
# The desktop window's figures in one run, side by side: the game on the main menu as it comes up
# and back on it after the ball shop, the game with a ball rolling (reached through the menus), the
# bare window, and the peer Neverputt when it is installed, on its title screen and then in its
# first hole with a ball putted (driven by xdotool). Each runs on its own under `taskset -c 2,3`
# on a private Xvfb (1280x720x24, Mesa's software renderer). The rolling game and the peer in play
# both run under Mesa's HUD, whose dumps give frames per second and the two cores' CPU time per
# frame, read the same way for both, beside each process's own CPU time per frame. Builds nothing.
#
#   bash tools/window-figures.sh [BINARY] [--rounds N]
#
# BINARY defaults to build/release/minigolf. With --rounds N every case runs N times, alternating,
# and each figure is the median. SHOTS=DIR keeps a screenshot of the peer in play each round.
# Prints one figure a line: NAME VALUE UNIT.
set -euo pipefail
cd "$(dirname "$0")/.."

game=build/release/minigolf
rounds=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    -h | --help) sed -n '2,14p' "$0"; exit 0 ;;
    *) game="$1"; shift ;;
  esac
done
[ -x "$game" ] || { echo "window-figures.sh: no executable $game (build it: cmake --build build/release)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window-figures.sh: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "window-figures.sh: python3 is needed to read the figures" >&2; exit 2; }
peer=$(command -v neverputt || ls /usr/games/neverputt 2>/dev/null || true)
peer_skipped="neverputt is not installed (apt-get install neverputt neverputt-data)"
if [ -n "$peer" ] && ! command -v xdotool >/dev/null; then
  peer= peer_skipped="xdotool, which drives it into a hole, is not installed (apt-get install xdotool)"
fi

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

cores=2,3
pinned() { taskset -c "$cores" "$@"; }

# Mesa's HUD, dumped one file per graph (one sample a line, every half second): frames per second
# and how busy each of the pinned cores was.
hud_graphs="fps$(for c in ${cores//,/ }; do printf ',cpu%s' "$c"; done)"
hud() {  # DIR: the environment, for env, that dumps the HUD into DIR
  mkdir -p "$1"
  echo "GALLIUM_HUD=simple,$hud_graphs GALLIUM_HUD_PERIOD=0.5 GALLIUM_HUD_DUMP_DIR=$1"
}

hud_lines() { [ -f "$1/fps" ] && wc -l < "$1/fps" || echo 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || true; }  # user + system, all threads

play() {  # CASE SCENARIO [VAR=VALUE...]: the game through a scenario, its figures in CASE-ROUND.json
  env "${@:3}" taskset -c "$cores" "$game" play --fresh --scenario "$2" --after 1 --stats "$work/$1-$round.json" \
    > "$work/$1-$round.log" 2>&1 &
  local pid=$! hud_dir=
  for kv in "${@:3}"; do case "$kv" in GALLIUM_HUD_DUMP_DIR=*) hud_dir=${kv#*=} ;; esac; done
  # Under the HUD: the process's own CPU ticks against the HUD's sample count, ten times a second.
  if [ -n "$hud_dir" ]; then
    while [ -e "/proc/$pid" ]; do
      local ticks; ticks=$(cpu_ticks "$pid")
      [ -n "$ticks" ] && echo "$(hud_lines "$hud_dir") $ticks" >> "$work/$1-trace-$round"
      sleep 0.1
    done
  fi
  wait "$pid" || { echo "window-figures.sh: the $1 run failed:" >&2; tail -n5 "$work/$1-$round.log" >&2; exit 1; }
}
click_at() { xdotool mousemove "$1" "$2" click 1; sleep "$3"; }

# The peer from its own settings folder (1280x720, windowed): its resident memory on the title
# screen, then driven by the mouse into the first hole of its first course for one player, a ball
# putted, and its HUD samples and resident memory from the putt on.
run_peer() {
  local home="$work/peer-home-$round" hud_dir="$work/peer-hud-$round"
  mkdir -p "$home/.neverball"
  printf 'fullscreen 0\nwidth 1280\nheight 720\n' > "$home/.neverball/neverballrc"
  # env and taskset exec the peer, so its pid is the peer's (a shell function would add a subshell).
  # shellcheck disable=SC2046
  env HOME="$home" $(hud "$hud_dir") taskset -c "$cores" "$peer" > "$work/peer-$round.log" 2>&1 &
  local pid=$!
  sleep 8
  local kib play_kib first last
  kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  # Title: Play; course list: the first course; players: one; the hole's card: dismissed.
  click_at 640 360 2
  click_at 266 162 2
  click_at 443 375 3
  click_at 640 500 3
  local ticks_first ticks_last
  first=$(hud_lines "$hud_dir"); ticks_first=$(cpu_ticks "$pid")
  click_at 640 500 8  # the putt, then the ball rolls and comes to rest
  last=$(hud_lines "$hud_dir"); ticks_last=$(cpu_ticks "$pid")
  play_kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  # SHOTS=DIR keeps what the peer showed at the end, to check that the clicks reached the hole.
  if [ -n "${SHOTS:-}" ]; then
    import -window root "$SHOTS/peer-play-$round.png" || echo "window-figures.sh: no screenshot (imagemagick's import)" >&2
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$kib" ] && [ -n "$play_kib" ] || { echo "window-figures.sh: the peer exited early:" >&2; tail -n5 "$work/peer-$round.log" >&2; return; }
  awk -v k="$kib" -v p="$play_kib" -v h="$hud_dir" -v f="$first" -v l="$last" -v tf="$ticks_first" -v tl="$ticks_last" 'BEGIN {
    printf "{\"vmrss_mib\": %f, \"play_vmrss_mib\": %f, \"hud\": \"%s\", \"from\": %d, \"to\": %d, \"ticks\": %d}\n",
      k / 1024, p / 1024, h, f, l, tl - tf
  }' > "$work/peer-$round.json"
}

for round in $(seq "$rounds"); do
  play main_menu tests/desktop/main_menu.scn
  play menu tests/desktop/menu_after_shop.scn
  pinned "$game" play --bare --after 12 --stats "$work/bare-$round.json" > /dev/null
  # shellcheck disable=SC2046
  play rolling tests/desktop/roll_after_menus.scn $(hud "$work/rolling-hud-$round")
  [ -n "$peer" ] && run_peer
done
[ -n "$peer" ] || echo "peer: skipped, $peer_skipped"

python3 - "$work" "$rounds" "$cores" <<'EOF'
import json, math, os, statistics, sys, pathlib
work, rounds, cores = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split(",")
HUD_PERIOD_S = 0.5
TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")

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

def hud_samples(folder):
    """Per HUD sample: (frames per second, CPU ms per frame on the pinned cores)."""
    folder = pathlib.Path(folder)
    def graph(name):
        f = folder / name
        return [float(x) for x in f.read_text().split()] if f.exists() else []
    fps = graph("fps")
    busy = [graph(f"cpu{c}") for c in cores]
    out = []
    for i, f in enumerate(fps):
        if f > 0 and all(i < len(b) for b in busy):
            # Each core's busy percent is tenths of a CPU-millisecond per millisecond.
            out.append((f, sum(b[i] for b in busy) * 10.0 / f))
    return out

def hud_medians(windows):
    """Median fps and CPU ms per frame over every round's window of samples."""
    samples = [s for w in windows for s in w]
    if not samples:
        return None, None
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)

def own_cpu_per_frame(samples, ticks):
    """The process's own CPU ms over the frames the HUD counted in those samples."""
    frames = sum(s[0] for s in samples) * HUD_PERIOD_S
    return ticks * TICK_MS / frames if frames > 0 else None

# The rolling game: the samples from the putt on, the roll (its length from the run's own figures)
# and the second at rest before the scenario ends.
rolling_windows, rolling_own = [], []
for r in range(1, rounds + 1):
    f = work / f"rolling-{r}.json"
    if not f.exists():
        continue
    roll = json.loads(f.read_text()).get("while_ball_rolls", {})
    if roll.get("fps") and roll.get("frames"):
        all_samples = hud_samples(work / f"rolling-hud-{r}")
        n = math.ceil(roll["frames"] / roll["fps"] / HUD_PERIOD_S) + round(1.0 / HUD_PERIOD_S)
        start = max(len(all_samples) - n, 0)
        rolling_windows.append(all_samples[start:])
        trace = work / f"rolling-trace-{r}"
        rows = [tuple(map(int, line.split())) for line in trace.read_text().splitlines()] if trace.exists() else []
        begin = next((row for row in rows if row[0] >= start), None)
        if begin and rows[-1][0] > begin[0]:
            rolling_own.append(own_cpu_per_frame(all_samples[begin[0]:rows[-1][0]], rows[-1][1] - begin[1]))
# The peer: the samples from its putt until its resident memory was read.
peer_windows, peer_own = [], []
for j in runs("peer"):
    samples = hud_samples(j["hud"])[j["from"]:j["to"]]
    peer_windows.append(samples)
    peer_own.append(own_cpu_per_frame(samples, j["ticks"]))
rolling_own = [v for v in rolling_own if v is not None]
peer_own = [v for v in peer_own if v is not None]
game_own = statistics.median(rolling_own) if rolling_own else None
peer_own = statistics.median(peer_own) if peer_own else None
game_fps, game_cpu = hud_medians(rolling_windows)
peer_fps, peer_cpu = hud_medians(peer_windows)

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
peer_play_rss = median("peer", "play_vmrss_mib")
if peer_play_rss is not None:
    lines.append(("window.peer_play_rss", peer_play_rss, "MiB"))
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
# The same HUD reading for the rolling game and the peer in its hole, and the ratios between them.
lines += [
    ("window.rolling_hud_fps", game_fps, "fps"),
    ("window.rolling_hud_cpu_per_frame", game_cpu, "ms"),
    # The same from the process's own CPU time: nothing else that ran on the cores is counted.
    ("window.rolling_own_cpu_per_frame", game_own, "ms"),
]
if peer_windows:
    ratio = lambda a, b: a / b if a is not None and b else None
    lines += [
        ("window.peer_play_hud_fps", peer_fps, "fps"),
        ("window.peer_play_hud_cpu_per_frame", peer_cpu, "ms"),
        ("window.peer_play_own_cpu_per_frame", peer_own, "ms"),
        ("window.rolling_over_peer_cpu_per_frame", ratio(game_cpu, peer_cpu), "ratio"),
        ("window.rolling_over_peer_own_cpu_per_frame", ratio(game_own, peer_own), "ratio"),
        ("window.rolling_over_peer_fps", ratio(game_fps, peer_fps), "ratio"),
        ("window.rolling_over_peer_play_rss", ratio(rss["rolling"], peer_play_rss), "ratio"),
    ]
for name, value, unit in lines:
    digits = 2 if unit == "ratio" else 1
    print(f"{name} {'none' if value is None else f'{value:.{digits}f}'} {unit}")
print(f"window.rounds {rounds} runs")
EOF
