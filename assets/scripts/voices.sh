#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# voices.sh OUTDIR: the spoken card names in the ten languages, spoken by
# espeak-ng, as <suit prefix><rank part>Voice<language code>.wav.
set -euo pipefail
out=$1
mkdir -p "$out"

prefixes=(Ch Bu Kr Pi)
parts=(06 07 08 09 10 2J 3Q 4K 5A)

jobs=$(mktemp)
trap 'rm -f "$jobs"' EXIT

# speak CODE VOICE TEXT-FOR-EACH-CARD... (36 texts: hearts, diamonds, clubs, spades; six..ace)
speak() {
    local code=$1 voice=$2
    shift 2
    local i=0
    for s in "${prefixes[@]}"; do
        for r in "${parts[@]}"; do
            printf '%s\t%s\t%s\n' "$voice" "$out/$s${r}Voice$code.wav" "$1" >>"$jobs"
            shift
            i=$((i + 1))
        done
    done
}

# cards PATTERN RANKS(9) SUITS(4): expands "%r" and "%s" in the pattern.
cards() {
    local pattern=$1
    local -a ranks=("${@:2:9}")
    local -a suits=("${@:11:4}")
    for s in "${suits[@]}"; do
        for r in "${ranks[@]}"; do
            local t=${pattern//%r/$r}
            echo "${t//%s/$s}"
        done
    done
}

mapfile -t t < <(cards "%r of %s" six seven eight nine ten jack queen king ace hearts diamonds clubs spades)
speak Eng en-gb "${t[@]}"
mapfile -t t < <(cards "%r %s" шестёрка семёрка восьмёрка девятка десятка валет дама король туз червей бубей треф пик)
speak Rus ru "${t[@]}"
mapfile -t t < <(cards "%s %r" Sechs Sieben Acht Neun Zehn Bube Dame König Ass Herz Karo Kreuz Pik)
speak Deu de "${t[@]}"
mapfile -t t < <(cards "%r de %s" six sept huit neuf dix valet dame roi as cœur carreau trèfle pique)
speak Fra fr "${t[@]}"
mapfile -t t < <(cards "%r de %s" seis siete ocho nueve diez jota reina rey as corazones diamantes tréboles picas)
speak Spa es "${t[@]}"
mapfile -t t < <(cards "%s%r" 六 七 八 九 十 杰克 皇后 国王 尖 红桃 方块 梅花 黑桃)
speak Chi cmn "${t[@]}"
mapfile -t t < <(cards "%r di %s" sei sette otto nove dieci fante donna re asso cuori quadri fiori picche)
speak Ita it "${t[@]}"
# Czech agrees the suit adjective with the rank's gender.
t=()
for s in srdcov károv křížov pikov; do
    for r in šestka sedmička osmička devítka desítka kluk dáma král eso; do
        case $r in kluk | král) e=ý ;; eso) e=é ;; *) e=á ;; esac
        t+=("$s$e $r")
    done
done
speak Cze cs "${t[@]}"
mapfile -t t < <(cards "%sの%r" ろく なな はち きゅう じゅう ジャック クイーン キング エース ハート ダイヤ クラブ スペード)
speak Jap ja "${t[@]}"
mapfile -t t < <(cards "%s %r" 육 칠 팔 구 십 잭 퀸 킹 에이스 하트 다이아몬드 클로버 스페이드)
speak Kor ko "${t[@]}"

# Two at a time: the asset build has other work for the second core.
# The silence around each name is cut so a card is named the moment it lands;
# 16 kHz is plenty for speech.
tr '\t\n' '\0\0' <"$jobs" | xargs -0 -n3 -P2 sh -c 'espeak-ng -v "$0" -s 150 -w "$1.raw.wav" "$2" &&
    sox "$1.raw.wav" -r 16000 "$1" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse &&
    rm "$1.raw.wav"'
count=$(find "$out" -name '*Voice*.wav' -size +1k | wc -l)
if ((count != 360)); then
    echo "voices: $count of 360 clips spoken" >&2
    exit 1
fi
