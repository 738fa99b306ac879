#!/bin/sh
# Runs a program on a private session bus whose Secret Service the program itself plays, silent
# until the program lets it answer, in a home folder of its own. Exit 77 (skipped) without the
# tools.
command -v dbus-run-session >/dev/null || exit 77
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" SILENT_KEYRING=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- "$@"
