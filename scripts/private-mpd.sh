# Sourced by the demo and the benchmark: a private MPD in a folder of its own, never the
# system's or the user's. start_private_mpd DIR MUSIC [EXTRA] writes DIR/mpd.conf (EXTRA: more
# configuration lines) (Unix socket
# DIR/socket, no TCP port, two null outputs with software mixers), starts MPD in the
# foreground in the background, and waits until its database is read. Sets MPD_PID and
# MPD_SOCKET; stop_private_mpd ends it.
start_private_mpd() {
  local dir="$1" music="$2" extra="${3:-}"
  mkdir -p "$dir/playlists"
  cat >"$dir/mpd.conf" <<CONF
music_directory "$music"
playlist_directory "$dir/playlists"
db_file "$dir/db"
state_file "$dir/state"
log_file "$dir/log"
pid_file "$dir/pid"
bind_to_address "$dir/socket"
auto_update "no"
zeroconf_enabled "no"
audio_output {
  type "null"
  name "Null One"
  mixer_type "software"
}
audio_output {
  type "null"
  name "Null: Two"
  mixer_type "software"
}
$extra
CONF
  MPD_SOCKET="$dir/socket"
  env -u MPD_HOST -u MPD_PORT mpd --no-daemon "$dir/mpd.conf" >"$dir/stderr" 2>&1 &
  MPD_PID=$!
  local i out
  for i in $(seq 3000); do
    if [ -S "$MPD_SOCKET" ] && out="$(mpc -h "$MPD_SOCKET" status 2>/dev/null)" &&
       ! grep -q 'Updating DB' <<<"$out" && mpc -h "$MPD_SOCKET" stats 2>/dev/null | grep -q '^Songs: *[1-9]'; then
      return 0
    fi
    kill -0 "$MPD_PID" 2>/dev/null || { cat "$dir/stderr" >&2; return 1; }
    sleep 0.1
  done
  echo "MPD did not come up" >&2
  return 1
}

stop_private_mpd() {
  if [ -n "${MPD_PID:-}" ]; then
    kill "$MPD_PID" 2>/dev/null || true
    wait "$MPD_PID" 2>/dev/null || true
    MPD_PID=""
  fi
}
