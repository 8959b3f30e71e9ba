// bundle.js - makes the page's scripts with esbuild: playground.js (the
// editor from the npm registry and the page's own code, src/main.js) with
// the worker's script inside it as text (the WebAssembly module's script,
// session.js and src/worker.js, one after the other), and language.html,
// the language reference (docs/language.md) as a page of the site.
// Usage: node web/tools/bundle.js MODULE.js SITE_FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const esbuild = require('esbuild');
const { marked } = require('marked');

const [moduleFile, site] = process.argv.slice(2);
const web = path.resolve(__dirname, '..');

const workerSource = [moduleFile, path.join(web, 'session.js'), path.join(web, 'src/worker.js')]
  .map((f) => fs.readFileSync(f, 'utf8')).join('\n;\n');

// `import workerSource from 'tarvo-worker-source'` gives that text.
const workerText = {
  name: 'tarvo-worker-source',
  setup(build) {
    build.onResolve({ filter: /^tarvo-worker-source$/ }, () => ({ path: 'worker', namespace: 'tarvo' }));
    build.onLoad({ filter: /.*/, namespace: 'tarvo' }, () => ({ contents: workerSource, loader: 'text' }));
  },
};

esbuild.build({
  entryPoints: [path.join(web, 'src/main.js')],
  outfile: path.join(site, 'playground.js'),
  bundle: true, format: 'iife', minify: true, target: 'es2020', logLevel: 'warning',
  legalComments: 'none', plugins: [workerText],
}).then(() => {
  const md = fs.readFileSync(path.join(web, '../docs/language.md'), 'utf8');
  fs.writeFileSync(path.join(site, 'language.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>The Tarvo language</title>
<style>
body { max-width: 52em; margin: 2em auto; padding: 0 1em; font: 16px/1.5 system-ui, sans-serif; color: #1f2328; }
code, pre { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: .92em; }
pre { background: #f6f8fa; padding: .6em .8em; overflow: auto; border-radius: 4px; }
table { border-collapse: collapse; } td, th { border: 1px solid #d0d7de; padding: .2em .5em; vertical-align: top; }
</style></head><body>
<p><a href="index.html">Back to the playground</a></p>
${marked.parse(md)}
</body></html>
`);
}).catch(() => { process.exitCode = 1; });
