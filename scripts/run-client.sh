#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the local waybill test server on
# port 27272 with its seed data. Stop it with Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target waybill-testserver

echo "Test server on 127.0.0.1:27272 (seed account: see README)."
exec build/release/tools/testserver/waybill-testserver --port 27272 --verbose
