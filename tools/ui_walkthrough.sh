#!/usr/bin/env bash
# A scripted run through the real window and pointer path under Xvfb: the mouse is moved and
# clicked by xdotool on the game's SDL window, and each screen is captured from the X server.
#   tools/ui_walkthrough.sh [OUT_DIR]      (default: docs/)
# Course: start-up bar -> level 1 ready with the hand tutorial -> touch -> play -> level end ->
# won -> next -> loading window -> level 2 tutorial; levels are then played with zig-zag drags
# until one is failed -> retry; the settings pop-up is opened, the music toggle flipped and the
# pop-up closed; the game is quit (saving) and started again, and the pop-up shows the flag kept.
# Needs Xvfb, xdotool and xwd (tools/deps.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs}
bin=${BELTRUNNER_BIN:-$root/build/app/beltrunner}
mkdir -p "$out"
work=$(mktemp -d)
data="$work/data"
display=":$((90 + RANDOM % 100))"
log="$work/run.log"
game_pid=""
xvfb_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 540x960x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1

start_game() {
  "$bin" --content "$root/content" --data-dir "$data" >>"$log" 2>&1 &
  game_pid=$!
  for _ in $(seq 1 100); do
    xdotool search --name . >/dev/null 2>&1 && break
    sleep 0.1
  done
}
stop_game() {
  kill -TERM "$game_pid"  # every exit saves first
  wait "$game_pid" || true
  game_pid=""
}
shot() {  # shot NAME: the whole 540x960 screen, which the window fills
  xwd -root -silent >"$work/shot.xwd"
  python3 "$root/tools/xwd_to_png.py" "$work/shot.xwd" "$out/$1.png"
  echo "screenshot $1.png"
}
click() { xdotool mousemove "$1" "$2" mousedown 1; sleep 0.12; xdotool mouseup 1; }
count() { grep -c "$1" "$log" 2>/dev/null || true; }
# wait_for PATTERN N [SECONDS]: until the log holds at least N lines with PATTERN.
wait_for() {
  local limit=${3:-30}
  for _ in $(seq 1 $((limit * 10))); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$1' x$2" >&2
  tail -20 "$log" >&2
  return 1
}
results() { grep -c '"level_\(completed\|failed\)"' "$data/analytics.jsonl" 2>/dev/null || true; }
# Plays the running level; prints completed or failed. "straight" only touches to start;
# "sweep" drags from side to side, which runs into saws and chasers sooner or later.
play_level() {
  local before
  before=$(results)
  click 270 600
  if [ "$1" = sweep ]; then
    local x=270 dir=1
    xdotool mousemove 270 600 mousedown 1
    for _ in $(seq 1 600); do
      [ "$(results)" -gt "$before" ] && break
      x=$((x + dir * 12))
      if [ "$x" -gt 420 ] || [ "$x" -lt 120 ]; then dir=$((-dir)); fi
      xdotool mousemove "$x" 600
      sleep 0.05
    done
    xdotool mouseup 1
  fi
  for _ in $(seq 1 600); do
    [ "$(results)" -gt "$before" ] && break
    sleep 0.1
  done
  tail -1 "$data/analytics.jsonl" | grep -o 'completed\|failed'
}
level_number() { tail -1 "$data/analytics.jsonl" | grep -o '"level":[0-9]*' | grep -o '[0-9]*$'; }

# ---- the run ----
start_game
sleep 0.5
shot startup-loading-bar
wait_for "Moved to state: GameReadyState" 1
sleep 1.5
shot level1-ready-tutorial
ready=1
won_shot=0
failed_shot=0
first=1
for _ in $(seq 1 12); do
  mode=straight
  [ "$won_shot" = 1 ] && mode=sweep
  if [ "$first" = 1 ]; then
    # The first touch, and the play screen a moment later.
    click 270 600
    wait_for "Moved to state: GamePlayingState" 1
    sleep 1.2
    shot level1-playing
    first=0
    before=$(($(results)))
    for _ in $(seq 1 600); do [ "$(results)" -gt "$before" ] && break; sleep 0.1; done
    result=$(tail -1 "$data/analytics.jsonl" | grep -o 'completed\|failed')
  else
    result=$(play_level "$mode")
  fi
  level=$(level_number)
  sleep 1.5
  ready=$((ready + 1))
  if [ "$result" = completed ]; then
    if [ "$won_shot" = 0 ]; then
      shot "level${level}-won"
      click 270 625
      sleep 0.2
      shot "level$((level + 1))-loading-window"
      wait_for "Moved to state: GameReadyState" "$ready"
      sleep 1.5
      shot "level$((level + 1))-ready-tutorial"
      won_shot=1
      continue
    fi
  else
    if [ "$failed_shot" = 0 ]; then
      shot "level${level}-failed"
      click 270 625
      sleep 0.2
      shot "level${level}-retry-loading-window"
      wait_for "Moved to state: GameReadyState" "$ready"
      sleep 1.5
      shot "level${level}-retry-ready-tutorial"
      failed_shot=1
      continue
    fi
  fi
  click 270 625
  wait_for "Moved to state: GameReadyState" "$ready"
  sleep 1.5
  [ "$won_shot" = 1 ] && [ "$failed_shot" = 1 ] && break
done
[ "$won_shot" = 1 ] && [ "$failed_shot" = 1 ] || { echo "no won and failed level in twelve" >&2; exit 1; }

# Settings: open, flip music, close.
click 487 127
sleep 0.8
shot settings-popup
click 400 532
sleep 0.4
shot settings-music-off
wait_for "Music sound status changed to: False" 1 5
click 270 920
sleep 0.6
shot settings-closed
stop_game

# Started again: the flag was saved and the toggle starts from it.
start_game
wait_for "Moved to state: GameReadyState" "$((ready + 1))"
sleep 1.5
click 487 127
sleep 0.8
shot settings-after-restart
stop_game
echo "walkthrough done: $(grep -c 'Moved to state' "$log") state moves; screenshots in $out"
