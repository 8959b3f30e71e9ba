#!/bin/sh
# deps-reach.sh - installs what the playground and the Python package need,
# when absent: Debian's emscripten, chromium, python3 with venv, setuptools,
# wheel and pytest; and the browser driver from the npm registry into
# build/web-driver (it drives Debian's chromium and downloads no browser).
set -e
cd "$(dirname "$0")/.."
# nodejs may come from elsewhere than Debian, with npm inside it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  node=""
else
  node="nodejs npm"
fi
scripts/install-missing.sh emscripten chromium python3 python3-venv python3-setuptools \
  python3-wheel python3-pytest mypy $node
# The driver only: PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD keeps it from fetching
# a browser of its own.
driver=build/web-driver
if [ ! -f "$driver/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$driver"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$driver" --no-save --no-audit \
    --no-fund --loglevel=error playwright-core@1.66.0
fi
