#!/usr/bin/env bash
# Sets up the machine, builds, starts the PLC simulator and VarnSoft against it (on VarnSoft's
# default link, the simulator pipe). Arguments go to VarnSoft (a project file to open).
# Without a display, run it under a virtual one: xvfb-run -a scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A clean clone in another folder reuses the objects compiled here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
STAGE=build/stage

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to show VarnSoft on. On a machine without one, run:" >&2
  echo "  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

# The simulator plays the PLC type that VarnSoft will use: the configured one (the user's own
# settings copy first, as VarnSoft reads it), else the first type folder in name order.
CONFIG="$STAGE/Kvel.xml"
case "${XDG_CONFIG_HOME:-}" in
  /*) USER_CONFIG="$XDG_CONFIG_HOME/varn/Kvel.xml" ;;
  *) USER_CONFIG="${HOME:-/nonexistent}/.config/varn/Kvel.xml" ;;
esac
[ -f "$USER_CONFIG" ] && CONFIG="$USER_CONFIG"
TYPE_FOLDER=$(python3 scripts/plc-type-folder.py "$CONFIG" "$STAGE/Kvel")

"$STAGE/plcsim" --type-folder "$TYPE_FOLDER" &
SIM=$!
trap 'kill $SIM 2>/dev/null || true' EXIT
"$STAGE/varnsoft" "$@"
