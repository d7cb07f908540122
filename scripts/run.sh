#!/usr/bin/env bash
# Sets up the machine, builds, starts the PLC simulator with the default PLC type and VarnSoft
# against it (on its default link, the simulator pipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A clean clone in another folder reuses the objects compiled here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
STAGE=build/stage
SIM_ARGS=(--type-folder "$STAGE/Kvel/ZR50-TLMQV81")
if [ ! -x "$STAGE/varnsoft" ]; then
  echo "VarnSoft's windows are not part of this version yet; starting the PLC simulator alone" >&2
  echo "(pipe TovraSim; stop it with Ctrl+C)." >&2
  exec "$STAGE/plcsim" "${SIM_ARGS[@]}"
fi
"$STAGE/plcsim" "${SIM_ARGS[@]}" &
SIM=$!
trap 'kill $SIM 2>/dev/null || true' EXIT
"$STAGE/varnsoft" "$@"
