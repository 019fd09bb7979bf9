#!/usr/bin/env bash
# Runs a command on a private session bus (dbus-run-session) with data,
# config, runtime and registry folders of its own, so the bus finds the
# services registered there and nothing reaches the user's own. Exits with
# the command's exit code.
#   tests/automation/private-bus.sh CMD [ARGS...]
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/clavo-bus.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export CLAVO_REGISTRY_DIR="$work/registry"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$CLAVO_REGISTRY_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- "$@"
