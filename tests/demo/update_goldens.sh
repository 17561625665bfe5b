#!/usr/bin/env bash
# Regenerates the golden pictures of the bundled game from session.txt:
#   cmake --build <build dir> --target update_demo_goldens
# Every picture that changed is named: look at each one before committing it.
set -euo pipefail
headless=$1
demo_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
golden="$here/golden"
mkdir -p "$golden"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT


changed=0
while read -r kind name frames; do
  [ "$kind" = picture ] || continue
  # the presses that fall within this run
  presses=()
  while read -r p_kind p_frame p_key p_count; do
    if [ "$p_kind" = press ] && [ "$p_frame" -le "$frames" ]; then
      presses+=(--press "$p_frame:$p_key:$p_count")
    fi
  done < "$here/session.txt"
  (cd "$demo_dir" && "$headless" --frames "$frames" "${presses[@]}" --png "$work/$name.png" >/dev/null)
  target="$golden/$name.png"
  if [ ! -f "$target" ]; then
    echo "NEW      $target: look at it before you commit it"
    changed=1
  elif ! cmp -s "$work/$name.png" "$target"; then
    echo "CHANGED  $target: look at it (and at the old one in git) before you commit it"
    changed=1
  else
    echo "same     $target"
  fi
  cp "$work/$name.png" "$target"
done < "$here/session.txt"

if [ "$changed" -eq 0 ]; then
  echo "All golden pictures are unchanged."
else
  echo "Golden pictures changed: view every one named above; commit them only if they show what the game should."
fi
