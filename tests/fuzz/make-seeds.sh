#!/usr/bin/env bash
# Makes the fuzz targets' seed corpus: short MPEG files from our own signals
# and encoders, and small settings and site-list files. Each seed stays a few
# KB, so the corpus can live in the repository. Run it to renew the seeds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stream="$here/corpus/stream"
profile="$here/corpus/profile"
sites="$here/corpus/sitelist"
mkdir -p "$stream" "$profile" "$sites"

sox -n -r 22050 -c 2 -b 16 "$work/s22.wav" synth 0.4 sine 300-900 sine 440 remix - vol 0.5
sox -n -r 8000 -c 1 -b 16 "$work/s8.wav" synth 0.5 sine 200-700 vol 0.5
sox -n -r 32000 -c 1 -b 16 "$work/s32.wav" synth 0.3 sine 500 pinknoise remix - vol 0.5
sox -n -r 48000 -c 2 -b 16 "$work/s48.wav" synth 0.1 sine 300 sine 500 vol 0.5

lame --quiet -b 32 "$work/s22.wav" "$stream/mpeg2-cbr-info.mp3"
lame --quiet -t -b 32 -m m "$work/s22.wav" "$stream/mpeg2-mono-notag.mp3"
lame --quiet -V 7 "$work/s8.wav" "$stream/mpeg25-vbr.mp3"
lame --quiet -b 32 --tt "标题" --add-id3v2 "$work/s32.wav" "$stream/mpeg1-id3v2.mp3"
lame --quiet -b 64 "$work/s48.wav" "$stream/mpeg1-stereo.mp3"
cat "$stream/mpeg2-cbr-info.mp3" "$stream/mpeg2-cbr-info.mp3" > "$stream/joined.mp3"
twolame --quiet -b 32 -m m "$work/s32.wav" "$stream/layer2-mono.mp2"
twolame --quiet -b 64 "$work/s48.wav" "$stream/layer2-stereo.mp2"

gbk() { iconv -f UTF-8 -t GBK; }
printf '[Setting]\r\nCtoMenu=1\r\nSkin="默认"\r\n[Other]\r\nName=音乐\r\n' | gbk > "$profile/gbk.ini"
printf '\xef\xbb\xbf[Setting]\r\nCtoMenu = 0\r\n[Other]\r\nName=♪ 音乐\r\n' > "$profile/utf8-bom.ini"
printf '[setting]\nctomenu\n[Other]\rName='"'"'x'"'"'\n[Setting]\nCtoMenu=2' > "$profile/odd-lines.ini"
printf '[Other]\r\nName=\xff\xfe\x80\r\n[Setting]\r\n' > "$profile/not-gbk.ini"

cp "$here/../../data/NetMp3.list" "$sites/shipped.list"
printf 'Site\r\nhttp://a.org/\xff\xfe\x80\r\n站点\r\nwww.b.org\r\n' > "$sites/not-gbk.list"
printf '音乐站\r\nhttps://例子.cn/\r\nB\nb.org\rC' > "$sites/utf8-odd.list"
