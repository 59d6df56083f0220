#!/usr/bin/env bash
# Runs a command under the real Orca screen reader, for end-to-end tests of what Orca says:
#   tests/orca/under-orca.sh [--keep DIR] COMMAND [ARGUMENT...]
# Needs an X display (DISPLAY). Without a session bus it starts one (dbus-run-session). It switches
# the desktop's accessibility on (org.a11y.Status, kept in memory), starts speech-dispatcher with
# espeak-ng and libao's null driver (no sound card needed: without one Orca hangs on its first "stop
# speaking"), and Orca with its own settings (mouse review on) and a debug log, through
# orca-launcher.py so that several sessions on one machine do not end each other's Orca; once it has spoken
# its start the command runs with these in its environment:
#   ORCA_LOG    Orca's debug log (what it speaks: tests/orca/speech.py reads it)
#   ORCA_SPEECH the path of tests/orca/speech.py
#   ORCA_START  a command that starts Orca again (after the test stopped it) and returns once it has
#               spoken its start; ORCA_PID_FILE holds the running Orca's process id
#   ORCA_GSETTINGS a command that runs gsettings with Orca's settings (the desktop's switch
#               org.gnome.desktop.a11y.applications screen-reader-enabled reaches this Orca only)
# Settings are kept by dconf in the session's own folder (its service started on this session bus
# with that folder as its home), so nothing of the machine's is read or changed.
# Orca and speech-dispatcher end with the command, whose exit status is the script's. Everything
# lives in a temporary folder (DIR with --keep, which is then left for reading).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

keep=""
if [ "${1:-}" = "--keep" ]; then keep=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [--keep DIR] COMMAND [ARGUMENT...]" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "under-orca.sh: no DISPLAY" >&2; exit 2; }

# A session bus of its own unless the caller has one; no settings of the machine are changed.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  args=()
  [ -n "$keep" ] && args=(--keep "$keep")
  exec dbus-run-session -- "$0" "${args[@]}" "$@"
fi
export NO_AT_BRIDGE=0

if [ -n "$keep" ]; then dir=$keep; mkdir -p "$dir"; else dir=$(mktemp -d); fi
pids=()
finish() {
  local pid
  [ -s "$dir/orca/pid" ] && pids+=("$(cat "$dir/orca/pid")")
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$keep" ] && return
  # A browser wakes the document portal, which mounts itself in the runtime folder: let go first.
  local mount
  awk -v under="$dir/" 'index($2, under) == 1 {print $2}' /proc/mounts | while read -r mount; do
    umount -l "$mount" 2>/dev/null || fusermount3 -uz "$mount" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap finish EXIT

# The accessibility switch, as a desktop's settings turn it on (the bus launcher starts on demand).
for property in IsEnabled ScreenReaderEnabled; do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$property" variant:boolean:true >/dev/null
done

# The session's settings: dconf, its service started by this bus with the session's folder as home.
dbus-update-activation-environment HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
  XDG_CONFIG_HOME="$dir/home/.config"
gsettings_command="env HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/home/.config"
gsettings_command+=" GSETTINGS_BACKEND=dconf gsettings"

# speech-dispatcher: espeak-ng through libao's null driver, on a socket of our own. libao reads its
# default driver from $HOME/.libao, so the services get a home of their own.
mkdir -p "$dir/home" "$dir/speechd/modules" "$dir/runtime" "$dir/orca"
chmod 700 "$dir/runtime"
printf 'default_driver=null\n' >"$dir/home/.libao"
cat >"$dir/speechd/speechd.conf" <<CONF
AudioOutputMethod "libao"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultLanguage "en"
LogLevel 3
LogDir "$dir/speechd"
CONF
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$dir/speechd/modules/"
socket="$dir/runtime/speechd.sock"
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
  speech-dispatcher --run-single --timeout 0 --config-dir "$dir/speechd" \
  --communication-method unix_socket --socket-path "$socket" --pid-file "$dir/speechd/pid" \
  >"$dir/speechd/stdout" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -S "$socket" ] && break; sleep 0.05; done
[ -S "$socket" ] || { echo "under-orca.sh: speech-dispatcher did not start" >&2; exit 1; }

# Orca: its settings in a folder of their own (mouse review on, no first-start wizard), its debug log.
cat >"$dir/orca/user-settings.conf" <<'CONF'
{
  "general": {"firstStart": false, "enableMouseReview": true, "enableSpeech": true},
  "profiles": {"default": {"profile": ["Default", "default"], "enableMouseReview": true}},
  "pronunciations": {},
  "keybindings": {}
}
CONF
log="$dir/orca.log"
: >"$log"
speech="$here/speech.py"
# Starts Orca in the background and waits until it has said that the screen reader is on.
cat >"$dir/orca/start" <<START
#!/usr/bin/env bash
set -euo pipefail
from=\$(/usr/bin/python3 "$speech" --size "$log")
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home/.config" GSETTINGS_BACKEND=dconf \\
  SPEECHD_ADDRESS="unix_socket:$socket" \\
  /usr/bin/python3 "$here/orca-launcher.py" --user-prefs "$dir/orca" --debug-file "$log" \\
  >>"$dir/orca/stdout" 2>&1 </dev/null &
echo \$! >"$dir/orca/pid"
if ! /usr/bin/python3 "$speech" --from "\$from" --wait 'Screen reader on' --timeout 60 "$log" >/dev/null; then
  echo "under-orca.sh: Orca did not start; see $dir" >&2
  exit 1
fi
START
chmod +x "$dir/orca/start"
$gsettings_command set org.gnome.desktop.a11y.applications screen-reader-enabled true
"$dir/orca/start"

status=0
ORCA_LOG="$log" ORCA_SPEECH="$speech" ORCA_START="$dir/orca/start" ORCA_PID_FILE="$dir/orca/pid" \
  ORCA_GSETTINGS="$gsettings_command" "$@" || status=$?
exit "$status"
