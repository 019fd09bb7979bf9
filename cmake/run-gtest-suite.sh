#!/usr/bin/env bash
# Runs one GoogleTest suite (the command line given) and passes its output
# and exit status on. A run that succeeded with no case passed had all its
# cases skipped (no display, no sound server): it tells ctest so with exit
# status 77. A failed case never counts as skipped, whatever the others did.
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' "$log"; then
  exit 77
fi
exit "$status"
