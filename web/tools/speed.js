// speed.js - the WebAssembly module against the native library on the peer
// workloads (bench/peers/tarvo/*.bas): each program run by the native
// runner (zurun, wall time of the process) and by tools/run-node.js (load
// and run inside node, without starting node and the module), taking
// turns, the median of several runs each; prints the table and the ratios.
// Usage: node web/tools/speed.js [--runs N] [--zurun PATH] [WORKLOAD ...]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '../..');
const args = process.argv.slice(2);
let runs = 3, zurun = path.join(root, 'build/release/zurun/zurun');
const names = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--zurun') zurun = path.resolve(args[++i]);
  else names.push(args[i]);
}
const folder = path.join(root, 'bench/peers/tarvo');
const workloads = names.length ? names
  : ['float_loop', 'int_loop', 'sieve', 'strings', 'gosub', 'if_goto', 'builtins', 'print_file'];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvo-speed-'));

function native(file) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(zurun, ['-obench_out.txt', file], { cwd: work, encoding: 'latin1' });
  const s = Number(process.hrtime.bigint() - t0) / 1e9;
  const out = fs.existsSync(path.join(work, 'bench_out.txt')) ? fs.readFileSync(path.join(work, 'bench_out.txt'), 'latin1') : '';
  return { s, out: out.split('\n')[0], ok: r.status === 0 };
}

function wasm(file) {
  const r = spawnSync(process.execPath, [path.join(__dirname, 'run-node.js'), '--time', file],
    { cwd: work, encoding: 'latin1' });
  const m = / ([\d.]+) ms wall/.exec(r.stderr);
  return { s: m ? Number(m[1]) / 1000 : NaN, out: r.stdout.split('\n')[0], ok: r.status === 0 };
}

const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`${'workload'.padEnd(12)}${'native s'.padStart(10)}${'wasm s'.padStart(10)}${'wasm/native'.padStart(13)}`);
let worst = 0;
try {
  for (const name of workloads) {
    const file = path.join(work, name + '.bas');
    fs.copyFileSync(path.join(folder, name + '.bas'), file);
    const n = [], w = [];
    for (let i = 0; i < runs; ++i) {
      const a = native(file), b = wasm(file);
      if (!a.ok || !b.ok || a.out.trim() !== b.out.trim()) {
        console.error(`${name}: native ${JSON.stringify(a.out)} (ok ${a.ok}), wasm ${JSON.stringify(b.out)} (ok ${b.ok})`);
        process.exitCode = 1;
      }
      n.push(a.s);
      w.push(b.s);
    }
    const ratio = median(w) / median(n);
    worst = Math.max(worst, ratio);
    console.log(`${name.padEnd(12)}${median(n).toFixed(3).padStart(10)}${median(w).toFixed(3).padStart(10)}${ratio.toFixed(2).padStart(13)}`);
  }
  console.log(`worst ratio ${worst.toFixed(2)}`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
