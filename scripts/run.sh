#!/usr/bin/env bash
# Sets up the machine, builds, starts the PLC simulator and VarnSoft against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
STAGE=build/stage
if [ ! -x "$STAGE/varnsoft" ]; then
  echo "VarnSoft is not built yet in this version of the suite." >&2
  exit 1
fi
if [ -x "$STAGE/plcsim" ]; then
  "$STAGE/plcsim" &
  SIM=$!
  trap 'kill $SIM 2>/dev/null || true' EXIT
fi
"$STAGE/varnsoft" "$@"
