#!/usr/bin/env bash
# Starts the built program on a virtual X display with the X11 platform
# plugin and a scratch data folder, waits for its window (the program writes
# a picture of it), ends it with SIGTERM and checks that it left cleanly and
# that graph.json is intact.
set -euo pipefail
program="$1"
seed="$2"
artifacts="$3"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/home" "$artifacts"
cp "$seed" "$scratch/data/graph.json"

export VELORIN_DATA_DIR="$scratch/data"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/home"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_FONT_DPI=96
export VELORIN_WINDOW_GRAB="$scratch/window.png"
unset WAYLAND_DISPLAY

xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
  sh -c '"$0" & echo $! > "$1/pid"; wait $!; echo $? > "$1/rc"' "$program" "$scratch" \
  > "$scratch/out.log" 2>&1 &
runner=$!

for _ in $(seq 1 200); do
  [ -s "$scratch/window.png" ] && break
  if ! kill -0 "$runner" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -s "$scratch/window.png" ]; then
  echo "the window did not come up" >&2
  cat "$scratch/out.log" >&2
  exit 1
fi
sleep 0.3
cp "$scratch/window.png" "$artifacts/program-window.png"

# A blank picture of this size compresses to a few kilobytes.
size=$(stat -c %s "$scratch/window.png")
if [ "$size" -lt 20000 ]; then
  echo "the window picture looks blank ($size bytes)" >&2
  exit 1
fi

kill -TERM "$(cat "$scratch/pid")"
wait "$runner" || true
rc="$(cat "$scratch/rc" 2>/dev/null || echo missing)"
if [ "$rc" != "0" ]; then
  echo "the program did not exit cleanly after SIGTERM (status $rc)" >&2
  cat "$scratch/out.log" >&2
  exit 1
fi

doc="$scratch/data/graph.json"
for needle in "Startprobe Quelle" "Startprobe Limiter" "0A000000-0000-4000-8000-000000000002"; do
  if ! grep -q "$needle" "$doc"; then
    echo "graph.json lost \"$needle\"" >&2
    exit 1
  fi
done
if [ "$(tail -c 2 "$doc" | tr -d '\n')" != "}" ]; then
  echo "graph.json is cut short" >&2
  exit 1
fi
if ls "$scratch/data" | grep -qv '^graph.json$'; then
  echo "left-over files beside graph.json: $(ls "$scratch/data")" >&2
  exit 1
fi
echo "started, showed its window ($size bytes), ended cleanly on SIGTERM, graph.json intact"
