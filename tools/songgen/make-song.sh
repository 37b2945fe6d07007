#!/usr/bin/env bash
# Renders the song with songgen, encodes it to MP3 (LAME, CBR 192 kbit/s, 44.1 kHz stereo) and
# checks the encoded file with ffmpeg's EBU R128 meter. The encoder's low-pass takes a few tenths
# of a LU off, so the render's loudness target is corrected until the MP3 itself reads -14 LUFS.
# usage: make-song.sh <path to songgen> <output.mp3>
set -euo pipefail
songgen="$1"
output="$2"
target=-14.0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

measure() {
  # The filter prints one summary per filter graph it was built into; the last one is the file's.
  ffmpeg -nostdin -nostats -hide_banner -i "$1" -filter_complex ebur128=peak=true -f null - 2>&1 |
    grep -E '^ +(I|Peak):' | tail -2 | awk '{print $2}' | paste -sd' '
}

encode() {
  # -bitexact and no copied metadata keep encoder version strings out of the file, so the same
  # samples give the same bytes.
  ffmpeg -nostdin -v error -y -i "$work/song.wav" -map_metadata -1 -fflags +bitexact \
    -c:a libmp3lame -b:a 192k -ar 44100 -ac 2 -flags +bitexact \
    -metadata title="Tessaluvine" -metadata artist="Tessaluvine Studio" "$work/song.mp3"
}

render_target=$target
for pass in 1 2 3; do
  "$songgen" --output "$work/song.wav" --target-lufs "$render_target"
  encode
  read -r loudness peak <<<"$(measure "$work/song.mp3")"
  echo "pass $pass: render target $render_target LUFS -> MP3 $loudness LUFS, true peak $peak dBTP"
  error=$(awk -v t="$target" -v l="$loudness" 'BEGIN { e = t - l; print (e < 0 ? -e : e) <= 0.05 }')
  [ "$error" = 1 ] && break
  render_target=$(awk -v r="$render_target" -v t="$target" -v l="$loudness" 'BEGIN { printf "%.2f", r + t - l }')
done
awk -v p="$peak" 'BEGIN { exit !(p <= -1.0) }' || { echo "true peak $peak dBTP is above -1 dBTP" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
cp "$work/song.mp3" "$output"
echo "wrote $output"
