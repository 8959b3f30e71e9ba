// speed.js - the WebAssembly module against the native library on the peer
// workloads (bench/peers/tarvo/*.bas): each program run by the native
// runner (zurun, wall time of the process) and by tools/run-node.js (load
// and run inside node, without starting node and the module), cold (the
// module's first run) and warm (a second run, the engine's optimised code
// in place), taking turns, the median of several runs each; prints the
// table and the ratios.
// Usage: node web/tools/speed.js [--runs N] [--zurun PATH] [--build DIR] [WORKLOAD ...]
// (--build: the module of another build folder than build/web).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '../..');
const args = process.argv.slice(2);
let runs = 3, zurun = path.join(root, 'build/release/zurun/zurun'), build = path.join(root, 'build/web');
const names = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--zurun') zurun = path.resolve(args[++i]);
  else if (args[i] === '--build') build = path.resolve(args[++i]);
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

function wasm(file, warm) {
  const r = spawnSync(process.execPath, [path.join(__dirname, 'run-node.js'), '--build', build, '--time',
    ...(warm ? ['--warm'] : []), file],
    { cwd: work, encoding: 'latin1' });
  const m = / ([\d.]+) ms wall/.exec(r.stderr);
  return { s: m ? Number(m[1]) / 1000 : NaN, out: r.stdout.split('\n')[0], ok: r.status === 0 };
}

const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`${'workload'.padEnd(12)}${'native s'.padStart(10)}${'cold s'.padStart(9)}${'warm s'.padStart(9)}` +
  `${'cold/native'.padStart(13)}${'warm/native'.padStart(13)}`);
let worst = 0, worstWarm = 0;
try {
  for (const name of workloads) {
    const file = path.join(work, name + '.bas');
    fs.copyFileSync(path.join(folder, name + '.bas'), file);
    const n = [], w = [], h = [];
    for (let i = 0; i < runs; ++i) {
      const a = native(file), b = wasm(file, false), c = wasm(file, true);
      for (const x of [b, c]) {
        if (!a.ok || !x.ok || a.out.trim() !== x.out.trim()) {
          console.error(`${name}: native ${JSON.stringify(a.out)} (ok ${a.ok}), wasm ${JSON.stringify(x.out)} (ok ${x.ok})`);
          process.exitCode = 1;
        }
      }
      n.push(a.s);
      w.push(b.s);
      h.push(c.s);
    }
    const ratio = median(w) / median(n), warmRatio = median(h) / median(n);
    worst = Math.max(worst, ratio);
    worstWarm = Math.max(worstWarm, warmRatio);
    console.log(`${name.padEnd(12)}${median(n).toFixed(3).padStart(10)}${median(w).toFixed(3).padStart(9)}` +
      `${median(h).toFixed(3).padStart(9)}${ratio.toFixed(2).padStart(13)}${warmRatio.toFixed(2).padStart(13)}`);
  }
  console.log(`worst ratio: cold ${worst.toFixed(2)}, warm ${worstWarm.toFixed(2)}`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
