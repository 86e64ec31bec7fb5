# Sourced: the environment every Wine process of ours runs in.
#   source tools/wine-env.sh PREFIX_DIR RUNTIME_DIR
# PREFIX_DIR is the Wine prefix (inside the build tree), RUNTIME_DIR the private folder where our
# PulseAudio server keeps its socket.
export WINEPREFIX="$1"
export XDG_RUNTIME_DIR="$2"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine finds the sound server through the runtime folder; no cookie is needed for our own server.
export PULSE_SERVER="unix:$2/pulse/native"
unset PULSE_COOKIE
# The audio model's way to the sound server, in the test prefix (tools/test-fixture.sh).
export TONELATCH_PACTL='B:\wine\host-tools\pactl-run'
