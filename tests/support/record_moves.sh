#!/bin/bash
# Under a real X server (xvfb-run): opens the corridor example, drives Bob
# five moves with Record Moves on, all by key presses as a user would make
# them, then saves the set from the training set editor and checks that it
# holds the five lines the editor lists. No window manager runs, so each new
# window is given the keyboard focus by hand.
#   record_moves.sh ORVE_PROGRAM OUTPUT_FOLDER
orve="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
saved="$out/recorded.trn"

"$orve" & pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

# The visible window with this title, once it is there (10 s at most); with
# a second argument, one other than that window.
window() {
    local wid
    for i in $(seq 1 200); do
        wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | tail -n 1)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "orve ended" >&2; return 1; }
        sleep 0.05
    done
    echo "no window titled $1" >&2
    return 1
}
# Waits until no visible window has this title.
gone() {
    for i in $(seq 1 200); do
        [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    echo "the window titled $1 stays" >&2
    return 1
}
# The menus the program has open: visible windows of its process beyond the
# main window and the dialogs.
popups() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Opens a menu with its mnemonic and waits for it (or a submenu) to show.
menu() {
    local before; before=$(popups)
    xdotool key --clearmodifiers "$1"
    for i in $(seq 1 100); do
        [ "$(popups)" -gt "$before" ] && return 0
        sleep 0.05
    done
    echo "the menu for $1 did not open" >&2
    return 1
}
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }

main=$(window ORVE) || exit 1
xdotool windowfocus --sync "$main"

# Grid -> Open Example -> Corridor; No keeps the (empty) set.
menu alt+g || exit 1
menu e || exit 1
keys c
box=$(window ORVE "$main") || exit 1 # the question about the training set
xdotool windowfocus --sync "$box"
keys Escape
xdotool windowfocus --sync "$main"

# Grid -> Drive Bob, then Grid -> Record Moves, then five moves along the
# corridor that give five different lines.
menu alt+g || exit 1
keys d
menu alt+g || exit 1
keys m
keys Right Right Left Left Down

# Training Set -> Training Set Editor; Tab to Save; save to a file.
menu alt+t || exit 1
keys Return
editor=$(window "Training Set Editor") || exit 1
xdotool windowfocus --sync "$editor"
keys Tab Tab Tab Tab Tab space
dialog=$(window "Save Training Set As...") || exit 1
xdotool windowfocus --sync "$dialog"
keys ctrl+a
xdotool type --delay 20 "$saved"
keys Return
gone "Save Training Set As..." || exit 1
box=$(window ORVE "$main") || exit 1 # "Saved!"
xdotool windowfocus --sync "$box"
keys Return
xdotool windowfocus --sync "$editor"
keys Tab Tab space # from Save past Clear to Close
gone "Training Set Editor" || exit 1

[ -s "$saved" ] || { echo "no training set saved"; exit 1; }
lines=$(wc -l < "$saved")
echo "the editor saved $lines lines:"; cat "$saved"
[ "$lines" -eq 5 ] || { echo "expected 5 recorded lines"; exit 1; }
# Each line moves one way: one 1 among the four outputs.
awk -F'\t' 'NF != 13 || $10 + $11 + $12 + $13 != 1 { bad = 1 } END { exit bad }' "$saved" ||
    { echo "a line is not a recorded move"; exit 1; }

# File -> Exit.
xdotool windowfocus --sync "$main"
menu alt+f || exit 1
keys x
for i in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
wait "$pid"
