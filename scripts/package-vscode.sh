#!/bin/sh
# package-vscode.sh - packs editors/vscode into build/tarvo-vscode.vsix with
# the npm registry's @vscode/vsce, installed from the lock in
# editors/vscode/packaging into build/vsce-node.
set -e
cd "$(dirname "$0")/.."
tools=build/vsce-node
if [ ! -x "$tools/node_modules/.bin/vsce" ]; then
  mkdir -p "$tools"
  cp editors/vscode/packaging/package.json editors/vscode/packaging/package-lock.json "$tools/"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
out=$(pwd)/build/tarvo-vscode.vsix
(cd editors/vscode && "../../$tools/node_modules/.bin/vsce" package --out "$out")
test -s "$out"
echo "packed $out"
