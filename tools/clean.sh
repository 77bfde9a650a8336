#!/usr/bin/env bash
# Removes what the build made in each build folder given, and keeps what the
# users made in its program folder app/: their projects, databases, packages
# and printed records, the settings file and the template (the layout makes
# each again only where it is missing).
set -euo pipefail
for build in "$@"; do
  [ -d "$build" ] || continue
  find "$build" -mindepth 1 -maxdepth 1 ! -name app -exec rm -rf {} +
  if [ -d "$build/app" ]; then
    find "$build/app" -mindepth 1 -maxdepth 1 \
      ! -name projects ! -name database ! -name distribute ! -name printed \
      ! -name korveldb.ini ! -name dbdesmaster.mdb -exec rm -rf {} +
  fi
done
