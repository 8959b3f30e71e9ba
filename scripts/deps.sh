#!/bin/sh
# deps.sh - installs the Debian packages the build needs, when they are absent.
set -e
missing=""
for pkg in cmake ninja-build g++ pkg-config python3 libgtest-dev libbenchmark-dev tmux valgrind clang-format nlohmann-json3-dev; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
