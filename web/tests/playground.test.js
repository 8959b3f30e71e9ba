// playground.test.js - the playground in a real browser: Debian's chromium,
// headless, driven by playwright-core, opens the built page from the file
// system and uses it as a visitor would. Run by scripts/test-reach.sh:
//   node --test web/tests/playground.test.js   (SITE=build/web/site)
// With SHOTS=FOLDER it saves the screenshots docs/playground.md shows there
// (build/web/shots otherwise).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const { chromium } = require(path.join(root, 'build/web-driver/node_modules/playwright-core'));
const site = path.resolve(process.env.SITE || path.join(root, 'build/web/site'));
const shots = path.resolve(process.env.SHOTS || path.join(root, 'build/web/shots'));
const pageUrl = 'file://' + path.join(site, 'index.html');

// The flags this machine's chromium needs to start quietly with no network.
const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let context, page, profile;
const errors = [];

async function openPage(url) {
  const p = await context.newPage();
  p.on('pageerror', (e) => errors.push(String(e)));
  await p.goto(url);
  await p.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return p;
}

test.before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvo-chromium-'));
  fs.mkdirSync(shots, { recursive: true });
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: FLAGS, viewport: { width: 1200, height: 760 },
  });
  page = await openPage(pageUrl);
});

test.after(async () => {
  if (context) await context.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

const consoleText = (p = page) => p.textContent('#console');
const status = (p = page) => p.textContent('#status');
const editorText = (p = page) => p.evaluate(() => window.tarvoEditor.state.doc.toString());
// The number of the line the editor marks as `kind` ('current' or 'error'), 0 for none.
const markedLine = (kind, p = page) => p.evaluate((k) => {
  const el = document.querySelector(`.cm-line.cm-tarvo-${k}`);
  const v = window.tarvoEditor;
  return el ? v.state.doc.lineAt(v.posAtDOM(el)).number : 0;
}, kind);
// The line number beside which the place gutter shows a `kind` marker, 0 for none.
const gutterMark = (kind, p = page) => p.evaluate((k) => {
  const v = window.tarvoEditor;
  const mark = [...document.querySelectorAll(`.cm-tarvo-places .cm-tarvo-marker-${k}`)]
    .find((m) => m.parentElement.style.visibility !== 'hidden');
  if (!mark) return 0;
  const block = v.lineBlockAtHeight(mark.getBoundingClientRect().top + 2 - v.documentTop);
  return v.state.doc.lineAt(block.from).number;
}, kind);
// The line numbers beside which the breakpoint gutter shows a marker;
// refused: only those marked as having no statement.
const breakLines = (refused, p = page) => p.evaluate((r) => {
  const v = window.tarvoEditor;
  return [...document.querySelectorAll(`.cm-tarvo-breaks .cm-tarvo-break${r ? '-refused' : ''}`)]
    .filter((m) => m.parentElement.style.visibility !== 'hidden')
    .map((m) => v.state.doc.lineAt(v.lineBlockAtHeight(m.getBoundingClientRect().top + 2 - v.documentTop).from).number);
}, !!refused);
// The value the variables panel shows for `name`.
const variable = (name, p = page) => p.textContent(`#variables tr[data-name="${name}"] td:nth-child(2)`);
// A click in the breakpoint gutter beside line n.
async function clickBreak(n, p = page) {
  const at = await p.evaluate((line) => {
    const v = window.tarvoEditor;
    const block = v.lineBlockAt(v.state.doc.line(line).from);
    const g = document.querySelector('.cm-tarvo-breaks').getBoundingClientRect();
    return { x: g.left + g.width / 2, y: v.documentTop + block.top + block.height / 2 };
  }, n);
  await p.mouse.click(at.x, at.y);
}
async function untilStatus(re, p = page) {
  await p.waitForFunction((src) => new RegExp(src).test(document.getElementById('status').textContent),
    re.source, { timeout: 20000 });
}
// Ends whatever the last test left running, then writes the program.
async function setProgram(text, p = page) {
  if (!(await p.isDisabled('#stop'))) {
    await p.click('#stop');
    await untilStatus(/stopped/, p);
  }
  await p.evaluate((t) => {
    const v = window.tarvoEditor;
    v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: t } });
  }, text);
}
const shoot = (name, p = page) => p.screenshot({ path: path.join(shots, name) });

test('runs an example program picked from the list', async () => {
  await page.selectOption('#examples', 'primes.bas');
  await page.click('#run');
  await untilStatus(/ended/);
  const out = await consoleText();
  assert.match(out, /primes up to 100: 25/);
  assert.match(out, /ended: END ran/);
  assert.doesNotMatch(out, /ENDFILEEND|ENDOPERATORDETECT/);
  await shoot('playground-editor.png');
  // END discards the program's variables; a program that just runs out keeps them.
  await page.selectOption('#examples', 'hello.bas');
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /Hello from Tarvo\n1\s+1\n/);
  assert.match(await page.textContent('#variables'), /I%\s*6/);
});

test('the editor colours the dialect, undoes, and the example name follows the text', async () => {
  await page.selectOption('#examples', 'hello.bas');
  const keyword = await page.evaluate(() => {
    const span = [...document.querySelectorAll('.cm-line span')].find((s) => s.textContent === 'PRINT');
    return span && getComputedStyle(span).color;
  });
  assert.strictEqual(keyword, 'rgb(130, 80, 223)');
  assert.ok(await page.isVisible('.cm-lineNumbers .cm-gutterElement >> text=5'));
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\nREM mine');
  assert.strictEqual(await page.inputValue('#examples'), '', 'an edited example is the visitor\'s program');
  assert.match(await editorText(), /REM mine$/);
  await page.keyboard.press('Control+z');
  assert.doesNotMatch(await editorText(), /REM mine/);
  // Ctrl+Enter runs, and leaves the text as it is.
  const before = await editorText();
  await page.keyboard.press('Control+Enter');
  await untilStatus(/ended/);
  assert.strictEqual(await editorText(), before);
  // A new run starts with an empty variables panel, not the last run's.
  assert.match(await page.textContent('#variables'), /I%/);
  await setProgram('INPUT Q\n');
  await page.click('#run');
  await page.waitForSelector('#input-form:not([hidden])');
  assert.doesNotMatch(await page.textContent('#variables'), /I%/);
  await page.click('#stop');
  await untilStatus(/stopped/);
});

test('steps one line at a time, marking the next line', async () => {
  await setProgram('A% = 1\nA% = A% + 1\nPRINT "A% is "; A%\n');
  await page.click('#step');
  await untilStatus(/^stepped one line; next is line 2/);
  assert.strictEqual(await markedLine('current'), 2);
  assert.strictEqual(await gutterMark('current'), 2);
  assert.match(await page.textContent('#variables'), /A%\s*1/);
  await page.click('#step');
  await untilStatus(/next is line 3/);
  assert.strictEqual(await markedLine('current'), 3);
  assert.strictEqual((await consoleText()).trim(), '');
  await page.click('#step');
  await untilStatus(/next is line 4|ended/);
  assert.match(await consoleText(), /A% is 2/);
  await page.click('#run');
  await untilStatus(/ended/);
});

test('stops at a keyword break and at an @ mark, then goes on', async () => {
  await setProgram('X = 2\nPRINT X * 3\nY = 7\nPRINT "done"\n');
  await page.click('#breaks summary');
  await page.check('#break-after-PRINT');
  await page.click('#run');
  await untilStatus(/paused after PRINT at line 2/);
  assert.match(await consoleText(), /^6\n/);
  assert.strictEqual(await markedLine('current'), 2);
  await page.uncheck('#break-after-PRINT');
  await page.click('#stop');
  await untilStatus(/stopped/);
  // A click on line 4's number marks it with "@".
  await page.click('.cm-lineNumbers .cm-gutterElement >> text=/^4$/');
  assert.match(await editorText(), /\n@ PRINT "done"/);
  await page.click('#run');
  await untilStatus(/paused at the @ mark/);
  assert.match(await page.textContent('#variables'), /Y\s*7/);
  assert.doesNotMatch(await consoleText(), /done/);
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /done/);
  await page.click('#breaks summary');
});

test('a breakpoint set in the gutter follows its line and stops a loop on every pass', async () => {
  await setProgram('S% = 0\n\nFOR I% = 1 TO 3\nS% = S% + I%\nNEXT I%\nPRINT "sum"; S%\n');
  await clickBreak(4);
  await clickBreak(2);
  assert.deepStrictEqual(await breakLines(), [2, 4]);
  // A line written above them moves them down with their text.
  await page.evaluate(() => window.tarvoEditor.dispatch({ changes: { from: 0, insert: 'REM sums\n' } }));
  assert.deepStrictEqual(await breakLines(), [3, 5]);
  await page.click('#run');
  await untilStatus(/^paused at the breakpoint on line 5/);
  assert.strictEqual(await markedLine('current'), 5);
  assert.strictEqual(await variable('I%'), '1');
  assert.strictEqual(await variable('S%'), '0');
  // The blank line has no statement: its breakpoint is refused, visibly.
  assert.match(await consoleText(), /line 3 has no statement to stop before/);
  assert.deepStrictEqual(await breakLines(true), [3]);
  // Run goes on from the breakpoint and stops there on the next pass.
  await page.click('#run');
  await untilStatus(/^paused at the breakpoint on line 5/);
  assert.strictEqual(await variable('I%'), '2');
  assert.strictEqual(await variable('S%'), '1');
  assert.doesNotMatch(await consoleText(), /sum/);
  await shoot('playground-breakpoint.png');
  // Cleared while paused, it lets the loop finish.
  await clickBreak(5);
  assert.deepStrictEqual(await breakLines(), [3]);
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /sum\s*6/);
  assert.strictEqual((await consoleText()).match(/line 3 has no statement/g).length, 1, 'said once a run');
  // An @ mark set and taken away on its line leaves it there; deleting the
  // line's whole text takes it away; a new program has none.
  await setProgram('PRINT 1\nPRINT 2\n');
  await clickBreak(2);
  await page.click('.cm-lineNumbers .cm-gutterElement >> text=/^2$/');
  assert.match(await editorText(), /\n@ PRINT 2/);
  await page.click('.cm-lineNumbers .cm-gutterElement >> text=/^2$/');
  assert.deepStrictEqual(await breakLines(), [2]);
  await page.evaluate(() => window.tarvoEditor.dispatch({ changes: { from: 0, to: 8 } }));
  assert.deepStrictEqual(await breakLines(), [1]);
  await page.evaluate(() => window.tarvoEditor.dispatch({ changes: { from: 0, to: 7 } }));
  assert.deepStrictEqual(await breakLines(), []);
  await clickBreak(1);
  await setProgram('PRINT 1\n');
  assert.deepStrictEqual(await breakLines(), []);
});

test('answers INPUT from the box', async () => {
  await setProgram('PRINT "name and age?"\nINPUT N$, AGE%\nPRINT N$; " is "; AGE% * 2; " half-years"\n');
  await page.click('#run');
  await page.waitForSelector('#input-form:not([hidden])');
  assert.match(await status(), /waiting for INPUT at line 2/);
  await page.fill('#input-box', '"Ada", 36');
  await page.click('#input-send');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /Ada is 72 half-years/);
});

test('stops a program that never ends between two slices, keeping its variables', async () => {
  await setProgram('REM forever\n10 N% = N% + 1\nGOTO 10\n');
  await page.click('#run');
  await page.waitForTimeout(700);
  assert.match(await status(), /running/);
  // The page answers while the program runs.
  assert.strictEqual(await page.evaluate(() => 1 + 1), 2);
  await page.click('#stop');
  await untilStatus(/stopped at line/);
  const n = Number(/N%\s*(\d+)/.exec(await page.textContent('#variables'))[1]);
  assert.ok(n > 1000, `the program ran (${n} rounds)`);
  assert.strictEqual(await page.isDisabled('#stop'), true);
});

test('Stop ends a run that holds the interpreter, and the next run works', async () => {
  // Each DIM of 28 MB takes milliseconds: the worker's first slice of 2000
  // statements lasts seconds and reads no message, so Stop ends the worker.
  await setProgram('PRINT "filling"\n10 DIM A%(7000000)\nGOTO 10\n');
  await page.click('#run');
  await page.waitForTimeout(300);
  assert.match(await status(), /running/);
  const t0 = Date.now();
  await page.click('#stop');
  await untilStatus(/^stopped$/);
  assert.ok(Date.now() - t0 < 2000, 'Stop answered at once');
  assert.match(await consoleText(), /^filling\nstopped in the middle of a statement/);
  assert.strictEqual(await page.textContent('#variables'), '');
  await page.waitForSelector('#run:not([disabled])');
  await shoot('playground-stopped.png');
  await setProgram('PRINT "again"\n');
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /again/);
});

test('marks an error line in the editor and says where and why', async () => {
  await setProgram('A = 1\nC = A / 0 + 5\nPRINT C\n');
  await page.click('#run');
  await untilStatus(/error 1/);
  const out = await consoleText();
  assert.match(out, /line 2, column 7: Divide by zero/);
  assert.match(out, /C = A \/ 0 \+ 5\n {6}\^/);
  assert.strictEqual(await markedLine('error'), 2);
  assert.strictEqual(await gutterMark('error'), 2);
  await shoot('playground-error.png');
  // The mark follows the text: an edit clears it.
  await page.click('.cm-content');
  await page.keyboard.type(' ');
  assert.strictEqual(await markedLine('error'), 0);
  // A load error too: a string without its closing quote.
  await setProgram('PRINT "fine"\nREM it\'s broken\n');
  await page.click('#run');
  await untilStatus(/error 57/);
  assert.match(await consoleText(), /line 2, column 7: String do not have right quote/);
  // A program that would take the tab's memory fails instead.
  await setProgram('PRINT "big"\nDIM A$(16000000)\n');
  await page.click('#run');
  await untilStatus(/error 83/);
  assert.match(await consoleText(), /line 2, column \d+: Memory limit exceeded/);
});

test('the string library: on for the examples that need it, and a switch', async () => {
  await page.selectOption('#examples', 'port.bas');
  assert.strictEqual(await page.isChecked('#strings'), true);
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /\s+F\s+C\n\s+0\s+-18\n/);
  await setProgram('PRINT LEFT$("abc", 2)\n');
  await page.uncheck('#strings');
  await page.click('#run');
  await untilStatus(/error 7/);
  assert.match(await consoleText(), /LEFT\$ belongs to the string library/);
  await page.check('#strings');
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /^ab\n/);
});

test('a shared link opens the program as it was shared; ?example= opens an example', async () => {
  const program = 'REM shared: caf\u00e9 \u2713\nS$ = PAD$("x", -4)\nPRINT S$; "|"\n';
  await setProgram(program);
  await page.check('#strings');
  await page.click('#share');
  await page.waitForSelector('#share-box:not([hidden])');
  const link = await page.inputValue('#share-link');
  assert.match(link, /#code=z[A-Za-z0-9_-]+&strings=1$/);
  assert.strictEqual(page.url(), link, 'the address holds the program');
  const shared = await openPage(link);
  try {
    assert.strictEqual(await editorText(shared), program);
    assert.strictEqual(await shared.inputValue('#examples'), '(shared)');
    assert.strictEqual(await shared.isChecked('#strings'), true);
    assert.match(await status(shared), /opened a shared program/);
    await shoot('playground-shared.png', shared);
    await shared.click('#run');
    await untilStatus(/ended/, shared);
    assert.match(await consoleText(shared), /^ {3}x\|/);
  } finally {
    await shared.close();
  }
  const example = await openPage(pageUrl + '?example=port.bas');
  try {
    assert.strictEqual(await example.inputValue('#examples'), 'port.bas');
    assert.strictEqual(await example.isChecked('#strings'), true);
    assert.match(await editorText(example), /^REM port\.bas/);
  } finally {
    await example.close();
  }
});

test('the help panel opens, with the language reference one click away', async () => {
  assert.strictEqual(await page.isVisible('#help'), false);
  await page.click('#help-button');
  assert.strictEqual(await page.isVisible('#help'), true);
  const href = await page.getAttribute('#reference', 'href');
  assert.ok(fs.readFileSync(path.join(site, href), 'utf8').includes('The Tarvo language'));
  await page.click('#help-button');
});

test('works from a static file server as well', async () => {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^[/\\]+/, '') || 'index.html');
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = await openPage(`http://127.0.0.1:${server.address().port}/index.html?example=hello.bas`);
  try {
    await served.click('#run');
    await untilStatus(/ended/, served);
    assert.match(await served.textContent('#console'), /Hello from Tarvo/);
  } finally {
    await served.close();
    server.close();
  }
  assert.deepStrictEqual(errors, []);
});
