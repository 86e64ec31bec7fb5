#!/usr/bin/env bash
# A private PulseAudio server whose three null sinks (playback) and two null sources (recording)
# are the audio endpoints Wine sees.
#   tools/pulse.sh start RUNTIME_DIR   (does nothing when our server already runs there)
#   tools/pulse.sh stop RUNTIME_DIR
# TONELATCH_EXTRA_SINKS=N adds N more sinks ("Extra Device 1", ...), for pictures of a long list.
set -euo pipefail
action=$1 runtime=$2
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER="unix:$runtime/pulse/native"

running() { pactl info >/dev/null 2>&1; }

case $action in
start)
  mkdir -p "$runtime" && chmod 700 "$runtime"
  if running; then exit 0; fi
  cat >"$runtime/sinks.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers
load-module module-null-sink sink_name=usb_headset sink_properties=device.description="USB\ Headset"
load-module module-null-sink sink_name=hdmi_output sink_properties=device.description="HDMI\ Output"
load-module module-null-source source_name=microphone description=Microphone
load-module module-null-source source_name=headset_microphone description="Headset\ Microphone"
set-default-sink speakers
set-default-source microphone
PA
  for i in $(seq "${TONELATCH_EXTRA_SINKS:-0}"); do
    echo "load-module module-null-sink sink_name=extra_$i sink_properties=device.description=\"Extra\\ Device\\ $i\"" \
      >>"$runtime/sinks.pa"
  done
  # -n: no default configuration; the server runs as whoever starts it (root on CI).
  pulseaudio -n -F "$runtime/sinks.pa" --daemonize=yes --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=yes --log-target=file:"$runtime/pulse.log" </dev/null 2>>"$runtime/pulse.log"
  for _ in $(seq 50); do running && exit 0; sleep 0.1; done
  echo "pulse: the server did not come up; see $runtime/pulse.log" >&2
  exit 1
  ;;
stop)
  pulseaudio --kill 2>/dev/null || true
  ;;
*)
  echo "usage: $0 start|stop RUNTIME_DIR" >&2
  exit 2
  ;;
esac
