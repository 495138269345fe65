#!/usr/bin/env bash
# Playback timing seen from outside the program, by hand:
#   bench/playback_outside.sh [build folder, build/release] [seconds, 60]
# Starts the program under Xvfb with the test sink, fresh settings and runtime
# folders, hands it the generated dense song with a second start, measures the
# idle CPU of its "PlayerTimer" thread, presses "p", and "s" a second before
# the song's end. The observer (midi_sink_probe) reports the timing.
set -euo pipefail
build=$(realpath "${1:-build/release}")
seconds=${2:-60}
work=$(mktemp -d)
cleanup() {
  [[ -n ${probe:-} ]] && kill "$probe" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export LYRABEL_MIDI_SINK=$work/sink

"$build/bin/midi_sink_probe" song "$work/dense.mid" "$seconds"
"$build/bin/midi_sink_probe" listen "$LYRABEL_MIDI_SINK" "$seconds" >"$work/report" &
probe=$!

export BUILD=$build SECONDS_OF_SONG=$seconds WORK=$work
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$BUILD/bin/lyrabel3" &
  program=$!
  window=$(xdotool search --sync --onlyvisible --name "Lyrabel 3" | head -n 1)
  "$BUILD/bin/lyrabel3" "$WORK/dense.mid"
  until xdotool search --name "dense.mid" >/dev/null 2>&1; do sleep 0.2; done
  thread=$(grep -lx PlayerTimer /proc/$program/task/*/comm | head -n 1 | xargs dirname)
  ticks() { awk "{print \$14 + \$15}" "$thread/stat"; }
  before=$(ticks); sleep 10; after=$(ticks)
  awk -v a="$after" -v b="$before" -v hz="$(getconf CLK_TCK)" \
    "BEGIN { printf \"idle_cpu_pct %.2f\\n\", (a - b) * 100 / (hz * 10) }"
  xdotool windowfocus --sync "$window" key p
  sleep $((SECONDS_OF_SONG - 1))
  xdotool windowfocus --sync "$window" key s
  sleep 1
  kill $program
'
wait "$probe" || status=$?
cat "$work/report"
exit "${status:-0}"
