#!/bin/sh
# deps-reach.sh - installs what the playground and the Python package need,
# when absent: Debian's emscripten, chromium, python3 with venv, setuptools,
# wheel and pytest; and the browser driver from the npm registry into
# build/web-driver (it drives Debian's chromium and downloads no browser).
set -e
cd "$(dirname "$0")/.."
missing=""
for pkg in emscripten chromium nodejs python3 python3-venv python3-setuptools python3-wheel python3-pytest mypy; do  # mypy: the Python package's types
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
# nodejs may come from elsewhere than Debian, with npm inside it.
if [ -n "$missing" ] && command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  missing=$(echo "$missing" | sed 's/ nodejs//')
fi
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$(echo $missing)" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
# The driver only: PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD keeps it from fetching
# a browser of its own.
driver=build/web-driver
if [ ! -f "$driver/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$driver"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$driver" --no-save --no-audit \
    --no-fund --loglevel=error playwright-core@1.66.0
fi
