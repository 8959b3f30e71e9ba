// worker.js - the interpreter's thread: runs one program at a time through a
// TarvoSession (session.js, loaded before this file with the module,
// tarvo.js) and reports to the page by messages. A run goes a slice of
// statements at a time and reads its messages between slices, so that the
// page's Stop is seen within a slice; a statement that never ends holds
// this thread only, and the page ends the worker then.
//
// From the page: {cmd: 'start', text, strings, step, breaks, lines,
// memoryLimit}, {cmd: 'go', step}, {cmd: 'answer', text}, {cmd: 'breaks',
// breaks}, {cmd: 'lines', lines}, {cmd: 'stop'}. To the page: ready, out
// {text}, refused {lines}, paused {stop, keyword, place, vars}, input {place,
// vars}, ended {stop, vars}, error {code, message, place, vars}, stopped
// {place, vars}, failed {message}.
// createTarvo comes from the module's script; TarvoSession, STOP and
// KEYWORDS from session.js (tools/bundle.js puts the three together).
/* global createTarvo, TarvoSession, STOP, KEYWORDS */
'use strict';

// A slice aims at about this many milliseconds before the worker reads its
// messages.
const SLICE_MS = 20;
const FIRST_BUDGET = 2000;

let M = null;             // the WebAssembly module
let session = null;       // the program's instance, from start until it ends
let programText = '';
let stepping = false;
let running = false;
let pendingInput = false; // paused before an INPUT that still needs its answer
let userBefore = new Set(); // keywords with a break before, as the page asked
let budget = FIRST_BUDGET;
let out = [];

const post = (msg) => self.postMessage(msg);
// Output goes to the page at the end of each slice, and during a slice at
// most every OUT_MS: a run the page has to end mid-slice keeps its output.
const OUT_MS = 50;
let lastOut = 0;
function flush() {
  lastOut = performance.now();
  if (!out.length) return;
  post({ type: 'out', text: out.join('') });
  out = [];
}
function output(text) {
  out.push(text);
  if (performance.now() - lastOut > OUT_MS) flush();
}

// Lets the worker read its messages and then runs the next slice; a message,
// unlike a timer, is not held back after a few rounds.
const tick = new MessageChannel();
tick.port1.onmessage = () => slice();
const nextSlice = () => tick.port2.postMessage(0);

function applyBreaks(breaks) {
  userBefore = new Set(breaks.filter((b) => b.before).map((b) => b.keyword));
  const after = new Set(breaks.filter((b) => b.after).map((b) => b.keyword));
  // INPUT always breaks before, so that the page can ask for its answer.
  for (const kw of KEYWORDS) session.setBreak(kw, userBefore.has(kw) || kw === 'INPUT', after.has(kw));
}

// Line breakpoints: the lines the page marks, all set afresh; the page hears
// which of them have no statement to stop before (refused).
function applyLines(lines) {
  session.clearLineBreaks();
  post({ type: 'refused', lines: lines.filter((line) => !session.setLineBreak(line, true)) });
}

// The state the page shows at every stop.
const view = () => ({ place: session.place(), vars: session.variables(programText) });

function finish(msg) {
  flush();
  post({ ...msg, ...(session ? view() : {}) });
  if (session) session.close();
  session = null;
  running = false;
}

function start(m) {
  if (session) session.close();
  programText = m.text;
  session = new TarvoSession(M, output);
  pendingInput = false;
  budget = FIRST_BUDGET;
  session.setMemoryLimit(m.memoryLimit);
  if (m.strings) session.openStrings();
  const code = session.load(programText);
  if (code !== 0) { finish({ type: 'error', code, message: session.message(code) }); return; }
  applyBreaks(m.breaks);
  applyLines(m.lines);
  go(m.step);
}

function go(step) {
  if (!session) return;
  stepping = step;
  if (pendingInput) { askInput(); return; }
  session.setStep(step);
  running = true;
  slice();
}

function pause(stop, keyword) {
  flush();
  running = false;
  post({ type: 'paused', stop, keyword, ...view() });
}

function askInput() {
  flush();
  running = false;
  post({ type: 'input', ...view() });
}

function slice() {
  if (!session || !running) return;
  const t0 = performance.now();
  let r;
  try {
    r = session.run(budget);
  } catch (e) {
    // The library reports every failure as a code; this is the module itself.
    flush();
    post({ type: 'failed', message: String(e) });
    session = null;
    running = false;
    return;
  }
  const ms = performance.now() - t0;
  if (r.code !== 0) { finish({ type: 'error', code: r.code, message: session.message(r.code) }); return; }
  switch (r.stop) {
    case STOP.BUDGETEND:
      if (ms < SLICE_MS / 2 && budget < 1e8) budget *= 2;
      else if (ms > SLICE_MS * 2 && budget > 100) budget = Math.floor(budget / 2);
      flush();
      nextSlice();
      return;
    case STOP.BREAKBEFOREOPERATOR: {
      const kw = session.currentKeyword();
      if (kw === 'INPUT' && !session.inputReadsChannel()) {
        pendingInput = true;
        if (userBefore.has('INPUT')) pause(r.stop, kw);
        else askInput();
        return;
      }
      if (kw === 'INPUT' && !userBefore.has('INPUT')) { nextSlice(); return; }
      pause(r.stop, kw);
      return;
    }
    case STOP.BREAKAFTEROPERATOR:
      pause(r.stop, session.currentKeyword());
      return;
    case STOP.EOLEND:
    case STOP.BREAKPOINTEND:
    case STOP.LINEBREAKEND:
      pause(r.stop, '');
      return;
    default:
      finish({ type: 'ended', stop: r.stop });
  }
}

self.onmessage = (ev) => {
  const m = ev.data;
  if (!M) return;
  switch (m.cmd) {
    case 'start': start(m); break;
    case 'go': go(m.step); break;
    case 'answer':
      if (!session) return;
      session.answer(m.text);
      pendingInput = false;
      go(stepping);
      break;
    case 'breaks': if (session) applyBreaks(m.breaks); break;
    case 'lines': if (session) applyLines(m.lines); break;
    case 'stop': if (session) finish({ type: 'stopped' }); break;
    default: break;
  }
};

createTarvo().then((module) => { M = module; post({ type: 'ready' }); },
  (e) => post({ type: 'failed', message: `the interpreter did not load: ${e}` }));
