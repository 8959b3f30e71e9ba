// main.js - the playground page: the editor, the Run, Step, Stop and Share
// buttons, the console and its INPUT box, the break switches and line
// breakpoints, the string
// library switch, the variables and the help panel. The interpreter runs in
// a worker (worker.js), so the page never waits for a program: Stop asks the
// worker to end the run and, when a statement holds it, ends the worker and
// starts a fresh one.
import workerSource from 'tarvo-worker-source';
import { createEditor, onGutterClick, onBreakToggle } from './editor.js';
import { KEYWORDS } from '../session.js';
import { stringLibraryNameIn } from './string-library.js';
import { stopWords, errorHint } from './words.js';
import { linkFor, unpackProgram, addressRequest } from './share.js';

/* global TARVO_EXAMPLES */
const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), step: $('step'), stop: $('stop'), share: $('share'), status: $('status'),
  console: $('console'), inputForm: $('input-form'), inputBox: $('input-box'),
  variables: $('variables').tBodies[0], examples: $('examples'), strings: $('strings'),
  breakRows: $('break-table').tBodies[0], shareBox: $('share-box'), shareLink: $('share-link'),
  help: $('help'), helpButton: $('help-button'),
};

// What a program's data may hold, so that a runaway DIM or string fails with
// error 83 instead of taking the tab's memory.
const MEMORY_LIMIT = 64 * 1024 * 1024;
// How long Stop waits for the worker to answer before it ends the worker.
const STOP_WAIT_MS = 250;
// The console keeps about this many characters.
const CONSOLE_KEEP = 200000;
const YOUR_PROGRAM = '', SHARED = '(shared)';

let worker = null;
let workerReady = false;
let state = 'loading';    // loading | edit | running | paused | input
let stopTimer = 0;
let runText = '';         // the text the running program was started from
let runStrings = false;
let refusedSaid = new Set(); // the lines whose refused breakpoint this run has noted

const editor = createEditor($('editor'), { onChange: textChanged });
// For the tests and for a visitor's console: the editor's view.
window.tarvoEditor = editor.view;

// ---- the worker ------------------------------------------------------------

// The worker's script lives in this page's script, since a page opened from
// the file system may not load a worker from a file: it starts from a blob.
const workerUrl = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));

function startWorker() {
  workerReady = false;
  worker = new Worker(workerUrl);
  worker.onmessage = (ev) => fromWorker(ev.data);
  worker.onerror = (ev) => {
    ev.preventDefault();
    interpreterFailed(ev.message || 'the worker stopped');
  };
}

function restartWorker() {
  if (worker) worker.terminate();
  startWorker();
  setState('loading');
}

function fromWorker(m) {
  // Any answer but output means the worker is reading its messages.
  if (m.type !== 'out') clearTimeout(stopTimer);
  switch (m.type) {
    case 'ready':
      workerReady = true;
      if (state === 'loading') setState('edit');
      if (/loading|starts again/.test(ui.status.textContent)) setStatus('ready');
      document.body.dataset.ready = '1';
      return;
    case 'out': write(m.text); return;
    case 'refused':
      editor.refuseBreaks(m.lines);
      for (const line of m.lines.filter((n) => !refusedSaid.has(n))) {
        note(`line ${line} has no statement to stop before: its breakpoint is not set`, 'hint');
        refusedSaid.add(line);
      }
      return;
    case 'paused':
      showPlace(m.place, 'current');
      setStatus(stopWords(m.stop, m.keyword, m.place));
      drawVariables(m.vars);
      setState('paused');
      return;
    case 'input':
      showPlace(m.place, 'current');
      setStatus(`waiting for INPUT${m.place ? ` at line ${m.place.line}` : ''}`);
      drawVariables(m.vars);
      setState('input');
      return;
    case 'ended':
      note(stopWords(m.stop, '', null));
      setStatus(stopWords(m.stop, '', null));
      editor.showPlace(0);
      drawVariables(m.vars);
      setState('edit');
      return;
    case 'error': showError(m); return;
    case 'stopped':
      note(`stopped${m.place ? ` before line ${m.place.line}` : ''}`);
      setStatus(`stopped${m.place ? ` at line ${m.place.line}` : ''}`);
      showPlace(m.place, 'current');
      drawVariables(m.vars);
      setState('edit');
      return;
    case 'failed': interpreterFailed(m.message); return;
    default:
  }
}

function interpreterFailed(message) {
  clearTimeout(stopTimer);
  note(`the interpreter failed: ${message}`, 'fail');
  setStatus('the interpreter failed; it starts again', true);
  restartWorker();
}

// ---- console ---------------------------------------------------------------

function write(text, cls) {
  const c = ui.console;
  const atEnd = c.scrollTop + c.clientHeight >= c.scrollHeight - 4;
  if (cls) {
    const span = document.createElement('span');
    span.className = cls;
    span.textContent = text;
    c.appendChild(span);
  } else {
    const last = c.lastChild;
    if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
    else c.appendChild(document.createTextNode(text));
  }
  if (c.textContent.length > CONSOLE_KEEP) c.textContent = c.textContent.slice(-CONSOLE_KEEP / 2);
  if (atEnd) c.scrollTop = c.scrollHeight;
}

function note(text, cls = 'note') {
  const c = ui.console.textContent;
  write((c && !c.endsWith('\n') ? '\n' : '') + text + '\n', cls);
}

function setStatus(text, isError) {
  ui.status.textContent = text;
  ui.status.className = isError ? 'error' : '';
}

function showPlace(place, kind) { editor.showPlace(place ? place.line : 0, kind); }

function showError(m) {
  const where = m.place ? `line ${m.place.line}, column ${m.place.column}: ` : '';
  note(`${where}${m.message} (error ${m.code})`, 'fail');
  let lineText = '';
  if (m.place && runText === editor.text()) {
    lineText = runText.split(/\r\n|\n\r|\r|\n/)[m.place.line - 1] || '';
    note(lineText + '\n' + ' '.repeat(Math.max(0, m.place.column - 1)) + '^', 'fail');
  }
  const hint = errorHint(m.code, lineText, runStrings);
  if (hint) note(hint, 'hint');
  showPlace(m.place, 'error');
  setStatus(`error ${m.code}: ${m.message}` + (m.place ? ` at ${m.place.line}:${m.place.column}` : ''), true);
  drawVariables(m.vars);
  setState('edit');
}

// ---- variables -------------------------------------------------------------

function show(value, kind) { return kind === 2 ? JSON.stringify(value) : String(value); }

function drawVariables(list) {
  ui.variables.innerHTML = '';
  for (const v of list || []) {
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
  const live = s === 'running' || s === 'paused' || s === 'input';
  editor.setEditable(!live);
  ui.run.disabled = !(s === 'edit' || s === 'paused') || !workerReady;
  ui.step.disabled = ui.run.disabled;
  ui.stop.disabled = !live;
  ui.examples.disabled = live;
  ui.strings.disabled = live;
  ui.inputForm.hidden = s !== 'input';
  if (s === 'input') ui.inputBox.focus();
}

function breaks() {
  return [...ui.breakRows.rows].map((row) => ({
    keyword: row.dataset.keyword,
    before: row.querySelector('.before').checked,
    after: row.querySelector('.after').checked,
  })).filter((b) => b.before || b.after);
}

function go(step) {
  if (state === 'edit') {
    ui.console.textContent = '';
    drawVariables([]);
    editor.showPlace(0);
    runText = editor.text();
    runStrings = ui.strings.checked;
    refusedSaid = new Set();
    worker.postMessage({ cmd: 'start', text: runText, strings: runStrings, step, breaks: breaks(),
      lines: editor.breakLines(), memoryLimit: MEMORY_LIMIT });
  } else if (state === 'paused') {
    worker.postMessage({ cmd: 'go', step });
  } else {
    return;
  }
  editor.showPlace(0);
  setState('running');
  setStatus(step ? 'stepping...' : 'running...');
}

function sendInput(ev) {
  ev.preventDefault();
  if (state !== 'input') return;
  const text = ui.inputBox.value;
  ui.inputBox.value = '';
  write(text + '\n', 'note');
  worker.postMessage({ cmd: 'answer', text });
  setState('running');
  setStatus('running...');
}

// Ends the program: the worker answers between two slices; a statement that
// does not end keeps it from answering, and then the worker itself is ended.
function stop() {
  if (state !== 'running' && state !== 'paused' && state !== 'input') return;
  worker.postMessage({ cmd: 'stop' });
  clearTimeout(stopTimer);
  stopTimer = setTimeout(() => {
    note('stopped in the middle of a statement (the interpreter starts afresh; the variables are gone)');
    setStatus('stopped');
    drawVariables([]);
    editor.showPlace(0);
    restartWorker();
  }, STOP_WAIT_MS);
}

// ---- the text and what follows it -----------------------------------------

let currentExample = null;  // the example the editor holds unchanged, or null

function textChanged() {
  if (currentExample && editor.text() !== currentExample.text) {
    currentExample = null;
    ui.examples.value = YOUR_PROGRAM;
    history.replaceState(null, '', location.pathname);
  } else if (ui.examples.value === SHARED && location.hash) {
    history.replaceState(null, '', location.pathname);
    ui.examples.value = YOUR_PROGRAM;
  }
}

function pick(name, fromAddress) {
  const ex = TARVO_EXAMPLES.find((e) => e.name === name);
  if (!ex) return false;
  currentExample = { name, text: ex.text.replace(/\r\n?/g, '\n') };
  editor.setText(currentExample.text);
  ui.examples.value = name;
  ui.strings.checked = ex.strings;
  if (!fromAddress) history.replaceState(null, '', `${location.pathname}?example=${encodeURIComponent(name)}`);
  return true;
}

// A click on a line number sets or clears an @ mark at the line's start
// (after its label, which must stay first).
onGutterClick((view, lineNo) => {
  if (editor.readOnly()) return false;
  const text = editor.line(lineNo);
  const m = /^(\s*(?:\d+\s+)?)(@\s?)?(.*)$/.exec(text);
  editor.replaceLine(lineNo, m[2] ? m[1] + m[3] : m[1] + '@ ' + m[3]);
  return true;
});

// A click in the breakpoint gutter sets or clears a line breakpoint: a run
// gets them all when it starts, a live one at once.
onBreakToggle(() => {
  if (state === 'running' || state === 'paused' || state === 'input') {
    worker.postMessage({ cmd: 'lines', lines: editor.breakLines() });
  }
});

async function share() {
  const link = await linkFor(editor.text(), ui.strings.checked);
  history.replaceState(null, '', link);
  ui.shareLink.value = link;
  ui.shareBox.hidden = false;
  ui.shareLink.select();
  try {
    await navigator.clipboard.writeText(link);
    setStatus('link copied');
  } catch (e) {
    setStatus('link made: copy it from the box');
  }
}

async function openAddress() {
  if (state !== 'edit' && state !== 'loading') return;
  const want = addressRequest();
  if (want.code) {
    try {
      const text = await unpackProgram(want.code);
      currentExample = null;
      editor.setText(text);
      ui.examples.value = SHARED;
      ui.strings.checked = want.strings || !!stringLibraryNameIn(text);
      setStatus('opened a shared program');
      return;
    } catch (e) {
      setStatus('the link holds no program that can be read', true);
    }
  } else if (want.example && pick(want.example, true)) {
    return;
  }
  if (TARVO_EXAMPLES.length) pick(TARVO_EXAMPLES[0].name, true);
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
      box.addEventListener('change', () => {
        if (state !== 'edit' && state !== 'loading') worker.postMessage({ cmd: 'breaks', breaks: breaks() });
      });
      tr.insertCell().appendChild(box);
    }
  }
}

function buildExamples() {
  const add = (value, label) => {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = label;
    ui.examples.appendChild(o);
  };
  add(YOUR_PROGRAM, '(your program)');
  add(SHARED, '(shared program)');
  for (const ex of TARVO_EXAMPLES) add(ex.name, ex.name);
  ui.examples.addEventListener('change', () => pick(ui.examples.value));
}

function wire() {
  ui.run.addEventListener('click', () => go(false));
  ui.step.addEventListener('click', () => go(true));
  ui.stop.addEventListener('click', stop);
  ui.share.addEventListener('click', share);
  ui.inputForm.addEventListener('submit', sendInput);
  ui.helpButton.addEventListener('click', () => {
    ui.help.hidden = !ui.help.hidden;
    ui.helpButton.setAttribute('aria-expanded', String(!ui.help.hidden));
  });
  window.addEventListener('hashchange', openAddress);
  // Caught before the editor sees them (its Ctrl+Enter inserts a line).
  document.addEventListener('keydown', (ev) => {
    let act = null;
    if (ev.key === 'Enter' && (ev.ctrlKey || ev.metaKey) && !ui.run.disabled) act = () => go(false);
    else if (ev.key === 'F10' && !ui.step.disabled) act = () => go(true);
    else if (ev.key === 'Escape' && !ui.stop.disabled) act = stop;
    if (!act) return;
    ev.preventDefault();
    ev.stopPropagation();
    act();
  }, true);
}

buildBreakTable();
buildExamples();
wire();
setState('loading');
setStatus('loading the interpreter...');
openAddress();
startWorker();
