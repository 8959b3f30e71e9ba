// run-node.js - runs a Tarvo program file through the WebAssembly module in
// node, printing its output; with --time it reports on stderr how long the
// run took, wall and processor time (load and run, without starting node and
// the module; the processor time includes the engine's own compiling). With
// --warm it first runs the program once untimed (output dropped), so that
// the time is that of a module the engine has already optimised, as in a
// page that has run programs before. For measuring the module against the
// native build:
//   node web/tools/run-node.js --time bench/programs/sieve.bas
// It reports errors at the library's own line and column (zudll_getstoppos).
// --build DIR takes the module of another build folder (to compare builds).
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
let build = path.resolve(__dirname, '../../build/web');
let timed = false, warm = false;
while (args.length && args[0].startsWith('--')) {
  const flag = args.shift();
  if (flag === '--build') build = path.resolve(args.shift());
  else if (flag === '--time') timed = true;
  else if (flag === '--warm') warm = true;
}
const file = args[0];
if (!file) {
  console.error('usage: node run-node.js [--build DIR] [--time] [--warm] PROGRAM.bas');
  process.exit(2);
}
const createTarvo = require(path.join(build, 'tarvo.js'));
const { TarvoSession, STOP } = require('../session.js');
// The run goes in slices of statements, as in the page: the engine (V8)
// compiles a hot function's optimised code while it runs but uses it only
// from its next call on, so a single zudll_run for the whole program would
// run to the end in the quickly compiled first code, 1.5 to 2 times slower.
const SLICE = 100000;

// Loads and runs the program text in a new instance: {code, chunks, session}.
function runOnce(M, text) {
  const chunks = [];
  const session = new TarvoSession(M, (t) => chunks.push(t));
  let code = session.load(text);
  while (code === 0) {
    const r = session.run(SLICE);
    code = r.code;
    if (r.stop !== STOP.BREAKBEFOREOPERATOR && r.stop !== STOP.BREAKAFTEROPERATOR &&
        r.stop !== STOP.EOLEND && r.stop !== STOP.BREAKPOINTEND && r.stop !== STOP.BUDGETEND) break;
  }
  return { code, chunks, session };
}

createTarvo({ wasmBinary: fs.readFileSync(path.join(build, 'tarvo.wasm')) }).then((M) => {
  const text = fs.readFileSync(file, 'latin1');
  if (warm) runOnce(M, text).session.close();
  const t0 = process.hrtime.bigint();
  const cpu0 = process.cpuUsage();
  const { code, chunks, session } = runOnce(M, text);
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const cpu = process.cpuUsage(cpu0);
  const cpuMs = (cpu.user + cpu.system) / 1000;
  process.stdout.write(chunks.join(''));
  if (code !== 0) {
    const at = session.place();
    console.error(`${file}:${at ? at.line + ':' + at.column : ''}: ${session.message(code)}`);
  }
  if (timed) console.error(`${file}: ${ms.toFixed(1)} ms wall, ${cpuMs.toFixed(1)} ms cpu`);
  session.close();
  process.exitCode = code;
});
