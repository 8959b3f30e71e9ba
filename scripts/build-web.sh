#!/bin/sh
# build-web.sh - builds the playground: the library compiled to WebAssembly
# with Debian's emscripten (build/web), the editor and the page's scripts
# bundled with esbuild from the npm registry (web/package-lock.json, into
# web/node_modules), and the static site in build/web/site, which opens from
# the file system or any static server.
set -e
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript tools with the node on PATH; the
# modules they need (acorn) live in Debian's node folder.
command -v emcc >/dev/null 2>&1 || scripts/deps-reach.sh
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
# The editor and the bundler, exactly as the lock file names them.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  npm ci --prefix web --no-audit --no-fund --loglevel=error
fi
if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build/web
site=build/web/site
mkdir -p "$site"
cp web/index.html web/playground.css "$site/"
rm -f "$site/tarvo.js" "$site/session.js"
node web/tools/bundle.js build/web/tarvo-page.js "$site"
# The examples travel inside a script, since a page opened from the file
# system may not fetch files beside it.
node web/tools/pack-examples.js examples "$site/examples.js"
echo "playground: $site/index.html (module: $(wc -c < build/web/tarvo.wasm) bytes of WebAssembly)"
