# Sourced by the scripts that need a sound server (tests, snapshots, benches).
# When no server answers, starts a private PulseAudio server whose default is
# a null sink named belvor_null, and keeps that sink awake with a silent
# low-latency stream: an idle null sink sleeps in blocks of two seconds, so a
# new stream would wait up to that long to be heard. `null_sink_stop` ends
# what was started here; call it from the caller's EXIT trap.
null_sink_started=""
null_sink_keep_awake=""

null_sink_start() {
    pactl info >/dev/null 2>&1 && return 0
    export PULSE_RUNTIME_PATH="$(mktemp -d)"
    export XDG_RUNTIME_DIR="$PULSE_RUNTIME_PATH"
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=belvor_null" \
        --load="module-native-protocol-unix" 2>/dev/null
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-sink belvor_null
    pacat -d belvor_null --format=s16le --rate=44100 --channels=2 --latency-msec=20 </dev/zero &
    null_sink_keep_awake=$!
    null_sink_started=1
}

null_sink_stop() {
    [ -n "$null_sink_started" ] || return 0
    kill "$null_sink_keep_awake" 2>/dev/null || true
    pactl exit >/dev/null 2>&1 || true
    rm -rf "$PULSE_RUNTIME_PATH"
    null_sink_started=""
}
