#!/usr/bin/env bash
# Installs what is missing, builds, starts the local waybill test server on port 27272 with
# its seed data in the background, runs the client against it and stops the server when
# the client exits.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run it under a virtual one with  xvfb-run -a -s '-screen 0 1600x1000x24' $0" >&2
  exit 1
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target waybill-testserver client

host=$(sed -n 's/^FREIGHT_SERVER_HOST:STRING=//p' build/release/CMakeCache.txt)
case "$host" in
  localhost|127.0.0.1|::1) ;;
  *) echo "Note: this build's client connects to $host (FREIGHT_SERVER_HOST), not to the local test server." >&2 ;;
esac

build/release/tools/testserver/waybill-testserver --port 27272 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT

# The client logs in on its first tick; the server must be listening by then.
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/27272) 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "The test server did not start (is port 27272 taken?)." >&2; exit 1; }
  sleep 0.1
done

echo "Test server on 127.0.0.1:27272. Log in with sh01 / sh01pass (see README)."
build/release/src/app/client
