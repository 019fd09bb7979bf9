#!/bin/sh
# The logon library exports exactly Execute, ShutDown and GetOriginalGinaPath.
#   check-exports.sh LIBRARY
set -eu
found=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort | tr '\n' ' ')
expected="Execute GetOriginalGinaPath ShutDown "
if [ "$found" != "$expected" ]; then
  echo "exports of $1: '$found', expected '$expected'" >&2
  exit 1
fi
