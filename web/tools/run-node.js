// run-node.js - runs a Tarvo program file through the WebAssembly module in
// node, printing its output; with --time it reports on stderr how long the
// run took, wall and processor time (load and run, without starting node and
// the module; the processor time includes the engine's own compiling). For
// measuring the module against the native build:
//   node web/tools/run-node.js --time bench/programs/sieve.bas
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const timed = args[0] === '--time';
const file = timed ? args[1] : args[0];
if (!file) {
  console.error('usage: node run-node.js [--time] PROGRAM.bas');
  process.exit(2);
}
const build = path.resolve(__dirname, '../../build/web');
const createTarvo = require(path.join(build, 'tarvo.js'));
const { TarvoSession, STOP } = require('../session.js');

createTarvo({ wasmBinary: fs.readFileSync(path.join(build, 'tarvo.wasm')) }).then((M) => {
  const chunks = [];
  const session = new TarvoSession(M, (text) => chunks.push(text));
  const t0 = process.hrtime.bigint();
  const cpu0 = process.cpuUsage();
  let code = session.load(fs.readFileSync(file, 'latin1'));
  let r = { code, stop: 0 };
  while (code === 0) {
    r = session.run(0);
    code = r.code;
    if (r.stop !== STOP.BREAKBEFOREOPERATOR && r.stop !== STOP.BREAKAFTEROPERATOR &&
        r.stop !== STOP.EOLEND && r.stop !== STOP.BREAKPOINTEND) break;
  }
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const cpu = process.cpuUsage(cpu0);
  const cpuMs = (cpu.user + cpu.system) / 1000;
  process.stdout.write(chunks.join(''));
  if (code !== 0) {
    const at = session.errorPlace();
    console.error(`${file}:${at ? at.line + ':' + at.column : ''}: ${session.message(code)}`);
  }
  if (timed) console.error(`${file}: ${ms.toFixed(1)} ms wall, ${cpuMs.toFixed(1)} ms cpu`);
  session.close();
  process.exitCode = code;
});
