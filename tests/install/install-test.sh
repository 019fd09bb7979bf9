#!/usr/bin/env bash
# Installs the build into a temporary prefix whose name holds a blank (the
# desktop entries and the bus service file must quote it) and checks what a
# user gets: the installed tree, the desktop entries and the metainfo through
# their validators, the programs' --help against the README, and then, on a
# private session bus that knows only the installed services, the installed
# Tapdeck started from its desktop entry with the installed keyboard, outside
# the source and build folders, ended with SIGTERM, and started again by bus
# activation through the installed service file, also after a start of the
# build's own Tapdeck.
#   tests/install/install-test.sh BUILD-DIR SOURCE-DIR
# CLAVO_BINDIR, CLAVO_LIBDIR, CLAVO_DATADIR and CLAVO_MANDIR name the install
# folders (default bin, lib, share, share/man).
set -uo pipefail

fail() {
  echo "install-test: $*" >&2
  exit 1
}

# Waits up to 60 s for a command to succeed.
eventually() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

bindir=${CLAVO_BINDIR:-bin} libdir=${CLAVO_LIBDIR:-lib}
datadir=${CLAVO_DATADIR:-share} mandir=${CLAVO_MANDIR:-share/man}

# The processes running the installed Tapdeck (found by their program file,
# so that only the ones this test started are seen).
installed_tapdecks() {
  local exe
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    [ "$exe" = "$prefix/$bindir/Tapdeck" ] && echo "${proc#/proc/}"
  done
}
no_installed_tapdeck() { [ -z "$(installed_tapdecks)" ]; }

# The arguments of a desktop entry's Exec value into the array `args`:
# blanks separate, double quotes group, %% is a percent sign (the entries
# written by the install hold no other escapes or field codes).
exec_args() {
  local line=$1 arg="" quoted=0 c i
  args=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ "$c" = '"' ]; then
      quoted=$((1 - quoted))
    elif [ "$c" = " " ] && [ $quoted -eq 0 ]; then
      [ -n "$arg" ] && args+=("${arg//%%/%}")
      arg=""
    else
      arg+=$c
    fi
  done
  [ -n "$arg" ] && args+=("${arg//%%/%}")
}

# --- on the private bus (the script runs itself there) ----------------------

# The process that owns a bus name, or nothing.
name_owner_pid() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

on_bus() {
  # The build's own Tapdeck first, as scripts/run.sh starts it before an
  # install: it shows, ends, and leaves the bus to the installed service.
  "$build/runtime/Tapdeck" 2>"$work/build.err" &
  local built=$!
  find_built() { [ -n "$(xdotool search --pid "$built" --name '^Tapdeck 3\.0$' 2>/dev/null)" ]; }
  eventually find_built || {
    kill -TERM "$built"
    cat "$work/build.err" >&2
    fail "the build's Tapdeck showed no window"
  }
  kill -TERM "$built"
  wait "$built"
  [ ! -e "$XDG_DATA_HOME/dbus-1/services/Clavo.qnSoftkeys.service" ] ||
    fail "a start of the build registered it with the bus: $(cat "$XDG_DATA_HOME/dbus-1/services/Clavo.qnSoftkeys.service")"
  # Started by its name, the bus's service is the installed Tapdeck.
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.StartServiceByName Clavo.qnSoftkeys 0 >"$work/activation.log" 2>&1 || {
    cat "$work/activation.log" >&2
    fail "the bus could not start Clavo.qnSoftkeys"
  }
  local started
  started=$(name_owner_pid Clavo.qnSoftkeys)
  [ -n "$started" ] || fail "no program owns Clavo.qnSoftkeys after its start"
  [ "$(readlink "/proc/$started/exe")" = "$prefix/$bindir/Tapdeck" ] ||
    fail "the bus started $(readlink "/proc/$started/exe")"
  kill -TERM "$started"
  eventually no_installed_tapdeck || fail "the Tapdeck the bus started did not end on SIGTERM"

  # Bus activation for a client: the bus starts the installed Tapdeck, which
  # ends when the client (gdbus) leaves.
  local reply
  reply=$(gdbus call --session --dest Clavo.qnSoftkeys --object-path /ClassObject \
    --method Clavo.IClassFactory.CreateInstance 2>&1)
  [ "$reply" = "(objectpath '/qnSoftkeys',)" ] || fail "CreateInstance answered: $reply"
  if ! eventually no_installed_tapdeck; then
    for pid in $(installed_tapdecks); do kill -TERM "$pid"; done
    fail "the Tapdeck the bus started kept running after its client left"
  fi

  # Started as the desktop starts it, from a folder of its own.
  local entry="$prefix/$datadir/applications/invalid.clavo.Tapdeck.desktop"
  exec_args "$(sed -n 's/^Exec=//p' "$entry")"
  [ "${args[0]}" = "$prefix/$bindir/Tapdeck" ] || fail "the desktop entry starts ${args[0]}"
  [ "${args[1]}" = "$prefix/$datadir/clavo/standard.kbt" ] || fail "the desktop entry shows ${args[1]}"
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && exec "${args[@]}") 2>"$work/tapdeck.err" &
  local tapdeck=$! window=""
  # A check that fails leaves no Tapdeck running: it ends as a session ends
  # it.
  trap "kill -TERM $tapdeck 2>/dev/null" EXIT
  find_window() {
    window=$(xdotool search --pid "$tapdeck" --name '^Tapdeck 3\.0$' 2>/dev/null | head -1)
    [ -n "$window" ]
  }
  eventually find_window || {
    cat "$work/tapdeck.err" >&2
    fail "the installed Tapdeck showed no window"
  }
  [ "$(readlink "/proc/$tapdeck/exe")" = "$prefix/$bindir/Tapdeck" ] || fail "not the installed Tapdeck"
  # The window has the size of the installed keyboard (its first width and
  # height are the keyboard's own), not that of an empty one.
  local width height shown
  width=$(tr -d '\r' <"${args[1]}" | sed -n 's/^  sWidth = //p' | head -1)
  height=$(tr -d '\r' <"${args[1]}" | sed -n 's/^  sHeight = //p' | head -1)
  sized() {
    shown=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$shown" = "${width}x${height}" ]
  }
  eventually sized || fail "the window is $shown, the keyboard ${width}x${height}"
  kill -TERM "$tapdeck"
  ended() {
    local state
    state=$(sed -n 's/^.*) \(.\).*/\1/p' "/proc/$tapdeck/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
  }
  if ! eventually ended; then
    kill -KILL "$tapdeck"
    fail "Tapdeck did not end on SIGTERM"
  fi
  trap - EXIT
  wait "$tapdeck"
  local rc=$?
  [ $rc -eq 0 ] || {
    cat "$work/tapdeck.err" >&2
    fail "Tapdeck ended with $rc after SIGTERM"
  }
}

if [ "${1:-}" = "--on-bus" ]; then
  work=$2 prefix=$3 build=$4
  on_bus
  exit 0
fi

# --- install and check the tree ---------------------------------------------

[ $# -eq 2 ] || fail "usage: $0 BUILD-DIR SOURCE-DIR"
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/clavo-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}

# A package build stages the tree under DESTDIR; what it writes still names
# the final prefix.
DESTDIR="$work/stage" cmake --install "$build" --prefix "$work/final" >"$work/stage.log" 2>&1 || {
  cat "$work/stage.log" >&2
  fail "cmake --install with DESTDIR failed"
}
[ ! -e "$work/final" ] || fail "the install with DESTDIR wrote outside it"
grep -qxF "Exec=$work/final/$bindir/Tapdeck -Embedding" \
  "$work/stage$work/final/$datadir/dbus-1/services/Clavo.qnSoftkeys.service" ||
  fail "the staged service file does not name the final prefix"
grep -qxF "Exec=$work/final/$bindir/PadForge" "$work/stage$work/final/$datadir/applications/invalid.clavo.PadForge.desktop" ||
  fail "the staged desktop entry does not name the final prefix"
rm -rf "$work/stage"

for program in Tapdeck PadForge kbconv clavo-logon clavo-container clavo-call; do
  [ -x "$prefix/$bindir/$program" ] || fail "$bindir/$program is missing"
done
for file in "$libdir/libqnClavoDLL.so" "$libdir/libClavo.so" "$libdir/libclavo_com_errorinfo.so" \
  "$datadir/clavo/standard.kbt" "$datadir/clavo/PadForge.opt" \
  "$datadir/dbus-1/services/Clavo.qnSoftkeys.service" "$mandir/man1/Tapdeck.1" \
  "$datadir/applications/invalid.clavo.Tapdeck.desktop" "$datadir/applications/invalid.clavo.PadForge.desktop" \
  "$datadir/metainfo/invalid.clavo.Tapdeck.metainfo.xml" "$datadir/metainfo/invalid.clavo.PadForge.metainfo.xml" \
  "$datadir/icons/hicolor/scalable/apps/invalid.clavo.Tapdeck.svg" \
  "$datadir/icons/hicolor/scalable/apps/invalid.clavo.PadForge.svg"; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done

# The programs and libraries find every library they need in the tree or the
# system, none in the build folder.
for binary in "$prefix/$bindir"/* "$prefix/$libdir"/*.so; do
  libraries=$(ldd "$binary") || fail "ldd $binary failed"
  if grep -e "not found" -e "$build" <<<"$libraries"; then fail "$binary does not find its libraries in the tree"; fi
done

# The service file starts the installed program; nothing under share names
# the build or source folder.
service=$(cat "$prefix/$datadir/dbus-1/services/Clavo.qnSoftkeys.service")
[ "$service" = "[D-BUS Service]
Name=Clavo.qnSoftkeys
Exec='$prefix/$bindir/Tapdeck' -Embedding" ] || fail "the service file reads: $service"
if grep -rlF -e "$build" -e "$source" "$prefix/$datadir"; then fail "installed files name the build or source folder"; fi

# The validators.
for entry in "$prefix/$datadir"/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
done
grep -q '^Categories=.*Accessibility;' "$prefix/$datadir/applications/invalid.clavo.Tapdeck.desktop" ||
  fail "Tapdeck is not listed among the accessibility utilities"
grep -q '^Exec=[^%]*PadForge"\?$' "$prefix/$datadir/applications/invalid.clavo.PadForge.desktop" ||
  fail "PadForge's entry takes a file argument"
for info in "$prefix/$datadir"/metainfo/*.xml; do
  appstreamcli validate --no-net "$info" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log" >&2
    fail "$info is not valid metainfo"
  }
done
grep -q '^\.TH TAPDECK "1"' "$prefix/$mandir/man1/Tapdeck.1" || fail "the man page has no title"
grep -qF '\fB\-bl\fR<n>' "$prefix/$mandir/man1/Tapdeck.1" || fail "the man page lists no options"

# Each option and command the programs' --help names is in the README.
for program in Tapdeck kbconv clavo-container clavo-call; do
  help=$(ASAN_OPTIONS=detect_leaks=0 "$prefix/$bindir/$program" --help) || fail "$program --help failed"
  for option in $(grep -oE '(^|[][ ,|])--?[A-Za-z][A-Za-z]*' <<<"$help" | grep -oE -- '--?[A-Za-z]+' | sort -u); do
    grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z]|$)" "$source/README.md" ||
      fail "README.md does not mention $program's option $option"
  done
  while read -r command; do
    grep -qF -- "$command" "$source/README.md" || fail "README.md does not mention $command"
  done < <(grep -oE "$program [a-z]+" <<<"$help" | sort -u)
done

# --- run it on a private bus that knows only the installed services ---------

if [ -z "${DISPLAY:-}" ]; then
  echo "install-test: no X display: the installed Tapdeck was not started" >&2
  exit 77
fi

mkdir -p "$work/data" "$work/config" "$work/registry"
mkdir -m 700 "$work/run"
XDG_DATA_DIRS="$prefix/$datadir" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/run" CLAVO_REGISTRY_DIR="$work/registry" QT_QPA_PLATFORM=xcb \
  dbus-run-session -- "$BASH" "$0" --on-bus "$work" "$prefix" "$build" || exit 1
echo "install-test: installed into $prefix and checked"
