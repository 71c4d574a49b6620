#!/usr/bin/env bash
# Draws the about box's background picture (321 x 213) with ImageMagick and the DejaVu
# fonts, into src/ui/about/about_picture.jpg. The picture is committed; run this script
# again only to change it.
# Usage: scripts/draw-about-picture.sh [output.jpg]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-src/ui/about/about_picture.jpg}"
FONTS=/usr/share/fonts/truetype/dejavu
MONO="$FONTS/DejaVuSansMono.ttf"
BOLD="$FONTS/DejaVuSans-Bold.ttf"

# A file card: white, rounded, with a faint shadow, a folded corner and a name on it.
card() { # x y width name colour
  local x=$1 y=$2 w=$3 name=$4 colour=$5
  local x2=$((x + w)) y2=$((y + 22))
  printf -- "-fill 'rgba(40,60,90,0.13)' -stroke none -draw 'roundrectangle %d,%d %d,%d 4,4' " \
    $((x + 2)) $((y + 2)) $((x2 + 2)) $((y2 + 2))
  printf -- "-fill white -stroke '#b9c4d2' -strokewidth 1 -draw 'roundrectangle %d,%d %d,%d 4,4' " \
    "$x" "$y" "$x2" "$y2"
  printf -- "-fill '%s' -stroke none -draw 'roundrectangle %d,%d %d,%d 2,2' " \
    "$colour" $((x + 5)) $((y + 6)) $((x + 9)) $((y2 - 6))
  printf -- "-font '%s' -pointsize 9 -fill '#33475e' -draw \"text %d,%d '%s'\" " \
    "$MONO" $((x + 14)) $((y + 15)) "$name"
}

cmd="convert -size 321x213 gradient:'#fdfefe'-'#d9e2ec' "
# Soft waves over the lower part.
cmd+="-fill 'rgba(120,150,190,0.10)' -stroke none "
cmd+="-draw 'path \"M 0,150 C 80,120 170,190 321,135 L 321,213 L 0,213 Z\"' "
cmd+="-fill 'rgba(90,130,180,0.10)' "
cmd+="-draw 'path \"M 0,178 C 110,150 200,215 321,168 L 321,213 L 0,213 Z\"' "
# The badge at the top left.
cmd+="-fill '#2f5f98' -stroke '#234a78' -strokewidth 1 -draw 'roundrectangle 14,9 45,40 7,7' "
cmd+="-fill 'rgba(255,255,255,0.18)' -stroke none -draw 'roundrectangle 15,10 44,24 6,6' "
cmd+="-font '$BOLD' -pointsize 19 -fill white -draw \"text 19,33 'M'\" "
cmd+="-fill '#e8a33d' -draw 'circle 41,13 41,17' "
# Old names become new names.
cmd+="$(card 12 66 96 IMG_0417.JPG '#c0504d')"
cmd+="$(card 12 94 96 IMG_0418.JPG '#c0504d')"
# Dotted trail with an arrow head from the old names to the new ones.
for i in 0 1 2 3 4 5 6 7 8 9; do
  x=$((113 + i * 6)) y=$((100 + (i * i) / 5 + i))
  cmd+="-fill 'rgba(79,127,184,0.60)' -draw 'circle $x,$y $((x + 1)),$y' "
done
cmd+="-fill '#4f7fb8' -draw 'polygon 166,116 175,121 166,126' "
cmd+="$(card 176 110 110 Urlaub_001.jpg '#5b9b4a')"
cmd+="$(card 194 138 110 Urlaub_002.jpg '#5b9b4a')"
# Rule above the update link.
cmd+="-stroke 'rgba(120,140,170,0.45)' -strokewidth 1 -draw 'line 14,186 306,186' -stroke none "
cmd+="-quality 92 -sampling-factor 1x1 -strip '$OUT'"
mkdir -p "$(dirname "$OUT")"
eval "$cmd"
echo "picture: $OUT"
