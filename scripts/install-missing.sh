#!/bin/sh
# install-missing.sh - installs the Debian packages named as arguments that
# are not installed yet, with apt-get (through sudo when not root); the one
# install step of deps.sh and deps-reach.sh.
# Usage: install-missing.sh PACKAGE...
set -e
missing=""
for pkg in "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
[ -n "$missing" ] || exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
