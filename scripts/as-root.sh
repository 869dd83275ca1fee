# Sourced first by the set-up scripts, which install packages and run the tool, both of which need
# root: a script started by another user runs itself again through sudo, or stops with one line.
if ((EUID != 0)); then
  if command -v sudo >/dev/null; then
    exec sudo -- bash "$0" "$@"
  fi
  echo "$0 needs root: run it in a root shell, or install sudo" >&2
  exit 1
fi
