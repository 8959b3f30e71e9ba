// playground.js - the page's controller: the editor with its line
// highlights and @ marks, the Run, Step and Stop buttons, the console and its
// INPUT box, the break switches and the variable list, over one TarvoSession.
// A run goes a slice of statements at a time and gives the tab back between
// slices, so that no program can freeze it and Stop always answers.
'use strict';

const $ = (id) => document.getElementById(id);
const ui = {
  program: $('program'), backdrop: $('backdrop'), gutter: $('gutter'),
  run: $('run'), step: $('step'), stop: $('stop'), status: $('status'),
  console: $('console'), inputForm: $('input-form'), inputBox: $('input-box'),
  variables: $('variables').tBodies[0], examples: $('examples'),
  breakRows: $('break-table').tBodies[0],
};

// A slice aims at about this many milliseconds before the page yields.
const SLICE_MS = 15;
const FIRST_BUDGET = 2000;
// What a program's data may hold, so that a runaway DIM or string fails with
// error 83 instead of taking the tab's memory.
const MEMORY_LIMIT = 64 * 1024 * 1024;

// Gives the tab back to the browser (input, drawing) and then runs the next
// slice; a message, unlike a timer, is not held back after a few rounds.
const nextSlice = new MessageChannel();
nextSlice.port1.onmessage = () => slice();
const yieldThenSlice = () => nextSlice.port2.postMessage(0);

let M = null;            // the WebAssembly module
let session = null;      // the running program's instance, while there is one
let loadedText = '';     // the text the session runs
let state = 'edit';      // edit | running | paused | input
let stepping = false;    // the run in progress is a step
let stopAsked = false;
let budget = FIRST_BUDGET;
let pendingInput = false; // paused before an INPUT that still needs its answer
let highlight = { line: 0, kind: '' };

// ---- editor ----------------------------------------------------------------

function lines() { return ui.program.value.split(/\r\n|\n\r|\r|\n/); }

function hasMark(line) { return /^\s*(\d+\s+)?@/.test(line); }

function drawEditor() {
  const all = lines();
  ui.gutter.innerHTML = '';
  ui.backdrop.innerHTML = '';
  all.forEach((text, i) => {
    const n = document.createElement('div');
    n.textContent = String(i + 1);
    if (hasMark(text)) n.className = 'mark';
    n.dataset.line = String(i + 1);
    ui.gutter.appendChild(n);
    const b = document.createElement('div');
    b.textContent = text || ' ';
    if (highlight.line === i + 1) b.className = highlight.kind;
    ui.backdrop.appendChild(b);
  });
  syncScroll();
}

function syncScroll() {
  ui.backdrop.scrollTop = ui.program.scrollTop;
  ui.backdrop.scrollLeft = ui.program.scrollLeft;
  ui.gutter.scrollTop = ui.program.scrollTop;
}

function showLine(line, kind) {
  highlight = { line: line || 0, kind };
  drawEditor();
  if (!line) return;
  const row = ui.backdrop.children[line - 1];
  if (!row) return;
  const top = row.offsetTop, h = ui.program.clientHeight;
  if (top < ui.program.scrollTop || top > ui.program.scrollTop + h - 40) {
    ui.program.scrollTop = Math.max(0, top - h / 3);
    syncScroll();
  }
}

// A click on a line number sets or clears an @ mark at the line's start
// (after its label, which must stay first).
function toggleMark(lineNo) {
  if (state !== 'edit') return;
  const all = lines();
  const text = all[lineNo - 1];
  if (text === undefined) return;
  const m = /^(\s*(?:\d+\s+)?)(@\s?)?(.*)$/.exec(text);
  all[lineNo - 1] = m[2] ? m[1] + m[3] : m[1] + '@ ' + m[3];
  ui.program.value = all.join('\n');
  drawEditor();
}

// ---- console ---------------------------------------------------------------

// The program's output is gathered during a slice and shown after it; the
// console keeps its last CONSOLE_KEEP characters.
const CONSOLE_KEEP = 200000;
let pendingOut = [];

function flushOut() {
  if (!pendingOut.length) return;
  const text = pendingOut.join('');
  pendingOut = [];
  write(text);
  if (ui.console.textContent.length > CONSOLE_KEEP) {
    ui.console.textContent = ui.console.textContent.slice(-CONSOLE_KEEP / 2);
  }
}

function write(text, cls) {
  const atEnd = ui.console.scrollTop + ui.console.clientHeight >= ui.console.scrollHeight - 4;
  if (cls) {
    const span = document.createElement('span');
    span.className = cls;
    span.textContent = text;
    ui.console.appendChild(span);
  } else {
    const last = ui.console.lastChild;
    if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
    else ui.console.appendChild(document.createTextNode(text));
  }
  if (atEnd) ui.console.scrollTop = ui.console.scrollHeight;
}

function note(text, cls = 'note') {
  flushOut();
  const c = ui.console.textContent;
  write((c && !c.endsWith('\n') ? '\n' : '') + text + '\n', cls);
}

function setStatus(text, isError) {
  ui.status.textContent = text;
  ui.status.className = isError ? 'error' : '';
}

// ---- variables -------------------------------------------------------------

function show(value, kind) { return kind === 2 ? JSON.stringify(value) : String(value); }

function drawVariables() {
  ui.variables.innerHTML = '';
  if (!session) return;
  for (const v of session.variables(loadedText)) {
    const tr = ui.variables.insertRow();
    tr.insertCell().textContent = v.dims ? `${v.name}(${v.dims.join(',')})` : v.name;
    const cell = tr.insertCell();
    if (v.dims) {
      cell.textContent = v.values.map((e) => `(${e.index.join(',')})=${show(e.value, v.kind)}`)
        .join(' ') + (v.more ? ' ...' : '');
    } else {
      cell.textContent = show(v.value, v.kind);
    }
    tr.dataset.name = v.name;
  }
}

// ---- running ---------------------------------------------------------------

function setState(s) {
  state = s;
  const live = s !== 'edit';
  ui.program.readOnly = live;
  ui.run.disabled = s === 'running' || s === 'input';
  ui.step.disabled = s === 'running' || s === 'input';
  ui.stop.disabled = !live;
  ui.examples.disabled = live;
  ui.inputForm.hidden = s !== 'input';
  if (s === 'input') ui.inputBox.focus();
}

function applyBreaks() {
  for (const row of ui.breakRows.rows) {
    const kw = row.dataset.keyword;
    const before = row.querySelector('.before').checked;
    const after = row.querySelector('.after').checked;
    // INPUT always breaks before, so that the page can ask for its answer.
    session.setBreak(kw, before || kw === 'INPUT', after);
  }
}

function userBreakBefore(kw) {
  const row = ui.breakRows.querySelector(`tr[data-keyword="${kw}"]`);
  return row && row.querySelector('.before').checked;
}

function start() {
  ui.console.textContent = '';
  loadedText = ui.program.value;
  session = new TarvoSession(M, (text) => pendingOut.push(text));
  showLine(0, '');
  const code = session.load(loadedText);
  if (code !== 0) { fail(code); return false; }
  applyBreaks();
  session.setMemoryLimit(MEMORY_LIMIT);
  budget = FIRST_BUDGET;
  pendingInput = false;
  return true;
}

function finish() {
  let broken = false;
  try {
    if (session) session.close();
  } catch (e) {
    broken = true;
  }
  session = null;
  setState('edit');
  // A module that failed is not used again: a fresh one is made.
  if (broken) reloadModule();
}

function fail(code) {
  const at = session.errorPlace();
  const where = at ? `line ${at.line}, column ${at.column}: ` : '';
  note(`${where}${session.message(code)} (error ${code})`, 'fail');
  if (at) {
    const text = lines()[at.line - 1] || '';
    note(text + '\n' + ' '.repeat(Math.max(0, at.column - 1)) + '^', 'fail');
  }
  showLine(at ? at.line : 0, 'error');
  setStatus(`error ${code}: ${session.message(code)}` + (at ? ` at ${at.line}:${at.column}` : ''), true);
  drawVariables();
  finish();
}

function pause(why) {
  const at = session.place();
  showLine(at ? at.line : 0, 'current');
  setStatus(why + (at ? `, at line ${at.line}` : ''));
  drawVariables();
  setState('paused');
}

// Runs slices until the program stops somewhere other than at its budget,
// giving the tab back between slices.
function go(step) {
  if (state === 'edit' && !start()) return;
  stepping = step;
  if (pendingInput) { askInput(); return; }
  stopAsked = false;
  session.setStep(step);
  setState('running');
  setStatus(step ? 'stepping...' : 'running...');
  slice();
}

function slice() {
  if (!session) return;
  if (stopAsked) {
    note('stopped');
    setStatus('stopped');
    drawVariables();
    finish();
    return;
  }
  const t0 = performance.now();
  let r;
  try {
    r = session.run(budget);
  } catch (e) {
    // The library reports every failure as a code; this is the module itself.
    flushOut();
    note(`the interpreter failed: ${e}`, 'fail');
    session = null;
    finish();
    reloadModule();
    return;
  }
  const ms = performance.now() - t0;
  flushOut();
  if (r.code !== 0) { fail(r.code); return; }
  switch (r.stop) {
    case STOP.BUDGETEND:
      if (ms < SLICE_MS / 2 && budget < 1e8) budget *= 2;
      else if (ms > SLICE_MS * 2 && budget > 100) budget = Math.floor(budget / 2);
      yieldThenSlice();
      return;
    case STOP.ENDFILEEND:
    case STOP.ENDOPERATORDETECT:
    case STOP.NOLOADEND:
      note(`program ended (${STOP_NAMES[r.stop]})`);
      setStatus('ended');
      showLine(0, '');
      drawVariables();
      finish();
      return;
    case STOP.EOLEND:
      pause('step');
      return;
    case STOP.BREAKPOINTEND:
      pause('@ mark');
      return;
    case STOP.BREAKAFTEROPERATOR:
      pause(`break after ${session.currentKeyword()}`);
      return;
    case STOP.BREAKBEFOREOPERATOR: {
      const kw = session.currentKeyword();
      if (kw === 'INPUT' && !session.inputReadsChannel()) {
        pendingInput = true;
        if (userBreakBefore('INPUT')) pause('break before INPUT');
        else askInput();
        return;
      }
      if (kw === 'INPUT' && !userBreakBefore('INPUT')) { yieldThenSlice(); return; }
      pause(`break before ${kw}`);
      return;
    }
    default:
      note(`stop ${r.stop}`);
      finish();
  }
}

function askInput() {
  const at = session.place();
  showLine(at ? at.line : 0, 'current');
  setStatus('waiting for INPUT');
  drawVariables();
  setState('input');
}

function sendInput(ev) {
  ev.preventDefault();
  if (state !== 'input') return;
  const text = ui.inputBox.value;
  ui.inputBox.value = '';
  write(text + '\n', 'note');
  session.answer(text);
  pendingInput = false;
  stopAsked = false;
  session.setStep(stepping);
  setState('running');
  setStatus(stepping ? 'stepping...' : 'running...');
  slice();
}

function stop() {
  if (state === 'running') { stopAsked = true; return; }
  if (state === 'paused' || state === 'input') {
    note('stopped');
    setStatus('stopped');
    showLine(0, '');
    finish();
  }
}

// ---- setup -----------------------------------------------------------------

function buildBreakTable() {
  for (const kw of KEYWORDS) {
    const tr = ui.breakRows.insertRow();
    tr.dataset.keyword = kw;
    tr.insertCell().textContent = kw;
    for (const which of ['before', 'after']) {
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.className = which;
      box.id = `break-${which}-${kw}`;
      box.setAttribute('aria-label', `break ${which} ${kw}`);
      box.addEventListener('change', () => { if (session) applyBreaks(); });
      tr.insertCell().appendChild(box);
    }
  }
}

function buildExamples() {
  for (const ex of TARVO_EXAMPLES) {
    const o = document.createElement('option');
    o.value = ex.name;
    o.textContent = ex.name;
    ui.examples.appendChild(o);
  }
  ui.examples.addEventListener('change', () => pick(ui.examples.value));
}

function pick(name) {
  const ex = TARVO_EXAMPLES.find((e) => e.name === name);
  if (!ex) return;
  ui.examples.value = name;
  ui.program.value = ex.text.replace(/\r\n?/g, '\n');
  ui.program.scrollTop = 0;
  showLine(0, '');
}

function wire() {
  ui.run.addEventListener('click', () => go(false));
  ui.step.addEventListener('click', () => go(true));
  ui.stop.addEventListener('click', stop);
  ui.inputForm.addEventListener('submit', sendInput);
  ui.program.addEventListener('input', () => { highlight = { line: 0, kind: '' }; drawEditor(); });
  ui.program.addEventListener('scroll', syncScroll);
  ui.gutter.addEventListener('click', (ev) => {
    const line = ev.target.dataset && ev.target.dataset.line;
    if (line) toggleMark(Number(line));
  });
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' && (ev.ctrlKey || ev.metaKey) && !ui.run.disabled) { ev.preventDefault(); go(false); }
    else if (ev.key === 'F10' && !ui.step.disabled) { ev.preventDefault(); go(true); }
    else if (ev.key === 'Escape' && !ui.stop.disabled) { ev.preventDefault(); stop(); }
  });
}

buildBreakTable();
buildExamples();
wire();
pick(TARVO_EXAMPLES.length ? TARVO_EXAMPLES[0].name : '');
setState('edit');
ui.run.disabled = ui.step.disabled = true;
function reloadModule() {
  M = null;
  ui.run.disabled = ui.step.disabled = true;
  createTarvo().then((module) => {
    M = module;
    setState('edit');
    setStatus('ready');
    document.body.dataset.ready = '1';
  }, (err) => setStatus('the interpreter did not load: ' + err, true));
}

reloadModule();
