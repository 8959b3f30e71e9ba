#!/bin/sh
# build-web.sh - builds the playground: the library compiled to WebAssembly
# with Debian's emscripten (build/web), and the static site in
# build/web/site, which opens from the file system or any static server.
set -e
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript tools with the node on PATH; the
# modules they need (acorn) live in Debian's node folder.
command -v emcc >/dev/null 2>&1 || scripts/deps-reach.sh
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build/web
site=build/web/site
mkdir -p "$site"
cp web/index.html web/playground.css web/playground.js web/session.js "$site/"
cp build/web/tarvo-page.js "$site/tarvo.js"
# The examples travel inside a script, since a page opened from the file
# system may not fetch files beside it.
node web/tools/pack-examples.js examples "$site/examples.js"
echo "playground: $site/index.html (module: $(wc -c < build/web/tarvo.wasm) bytes of WebAssembly)"
