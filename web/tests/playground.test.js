// playground.test.js - the playground in a real browser: Debian's chromium,
// headless, driven by playwright-core, opens the built page from the file
// system and uses it as a visitor would. Run by scripts/test-reach.sh:
//   node --test web/tests/playground.test.js   (SITE=build/web/site)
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

// The flags this machine's chromium needs to start quietly with no network.
const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let browser, context, page, profile;
const errors = [];

test.before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvo-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: FLAGS, viewport: { width: 1200, height: 900 },
  });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto('file://' + path.join(site, 'index.html'));
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
});

test.after(async () => {
  if (context) await context.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
  if (browser) await browser.close();
});

const consoleText = () => page.textContent('#console');
const status = () => page.textContent('#status');
const currentLine = () => page.evaluate(() => {
  const rows = [...document.querySelectorAll('#backdrop > div')];
  const i = rows.findIndex((r) => r.className === 'current');
  return i + 1;
});
// Ends whatever the last test left running, then writes the program.
async function setProgram(text) {
  if (!(await page.isDisabled('#stop'))) await page.click('#stop');
  await page.fill('#program', text);
}
async function untilStatus(re) {
  await page.waitForFunction((src) => new RegExp(src).test(document.getElementById('status').textContent),
    re.source, { timeout: 20000 });
}

test('runs an example program picked from the list', async () => {
  await page.selectOption('#examples', 'primes.bas');
  const empty = await page.locator('#console').screenshot();
  await page.click('#run');
  await untilStatus(/ended/);
  const out = await consoleText();
  assert.match(out, /primes up to 100: 25/);
  assert.match(out, /program ended/);
  const shot = await page.locator('#console').screenshot();
  assert.ok(shot.length > 1000, 'a screenshot of the console');
  assert.notDeepStrictEqual(shot, empty, 'the console shows the output');
  const whole = await page.screenshot({ path: path.join(root, 'build/web/playground.png') });
  assert.ok(whole.length > 10000);
  // END discards the program's variables; a program that just runs out keeps them.
  await page.selectOption('#examples', 'hello.bas');
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /Hello from Tarvo\n1\s+1\n/);
  assert.match(await page.textContent('#variables'), /I%\s*6/);
});

test('steps one line at a time, highlighting the next line', async () => {
  await setProgram('A% = 1\nA% = A% + 1\nPRINT "A% is "; A%\n');
  await page.click('#step');
  await untilStatus(/^step, at line 2/);
  assert.strictEqual(await currentLine(), 2);
  assert.match(await page.textContent('#variables'), /A%\s*1/);
  await page.click('#step');
  await untilStatus(/^step, at line 3/);
  assert.strictEqual(await currentLine(), 3);
  assert.strictEqual((await consoleText()).trim(), '');
  await page.click('#step');
  await untilStatus(/step, at line 4|ended/);
  assert.match(await consoleText(), /A% is 2/);
  await page.click('#run');
  await untilStatus(/ended/);
});

test('stops at a keyword break and at an @ mark, then goes on', async () => {
  await setProgram('X = 2\nPRINT X * 3\nY = 7\nPRINT "done"\n');
  await page.click('#breaks summary');
  await page.check('#break-after-PRINT');
  await page.click('#run');
  await untilStatus(/break after PRINT/);
  assert.match(await consoleText(), /^6\n/);
  assert.strictEqual(await currentLine(), 2);
  await page.uncheck('#break-after-PRINT');
  // A click on line 4's number marks it with "@".
  await page.click('#stop');
  await untilStatus(/stopped/);
  await page.click('#gutter div[data-line="4"]');
  assert.match(await page.inputValue('#program'), /\n@ PRINT "done"/);
  await page.click('#run');
  await untilStatus(/@ mark/);
  assert.match(await page.textContent('#variables'), /Y\s*7/);
  assert.doesNotMatch(await consoleText(), /done/);
  await page.click('#run');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /done/);
});

test('answers INPUT from the box', async () => {
  await setProgram('PRINT "name and age?"\nINPUT N$, AGE%\nPRINT N$; " is "; AGE% * 2; " half-years"\n');
  await page.click('#run');
  await page.waitForSelector('#input-form:not([hidden])');
  assert.match(await status(), /waiting for INPUT/);
  await page.fill('#input-box', '"Ada", 36');
  await page.click('#input-send');
  await untilStatus(/ended/);
  assert.match(await consoleText(), /Ada is 72 half-years/);
});

test('stops a program that never ends, and the tab stays responsive', async () => {
  await setProgram('REM forever\n10 N% = N% + 1\nGOTO 10\n');
  await page.click('#run');
  await page.waitForTimeout(700);
  assert.match(await status(), /running/);
  // The page answers while the program runs.
  assert.strictEqual(await page.evaluate(() => 1 + 1), 2);
  await page.click('#stop');
  await untilStatus(/stopped/);
  const row = await page.textContent('#variables');
  const n = Number(/N%\s*(\d+)/.exec(row)[1]);
  assert.ok(n > 1000, `the program ran (${n} rounds)`);
  assert.strictEqual(await page.isDisabled('#stop'), true);
});

test('works from a static file server as well', async () => {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const file = path.join(site, path.normalize(decodeURIComponent(req.url)).replace(/^[/\\]+/, '') || 'index.html');
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = await context.newPage();
  try {
    await served.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await served.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
    await served.selectOption('#examples', 'hello.bas');
    await served.click('#run');
    await served.waitForFunction(() => /ended/.test(document.getElementById('status').textContent));
    assert.match(await served.textContent('#console'), /Hello from Tarvo/);
  } finally {
    await served.close();
    server.close();
  }
});

test('shows an error at its line and column with the message', async () => {
  await setProgram('A = 1\nC = A / 0 + 5\nPRINT C\n');
  await page.click('#run');
  await untilStatus(/error 1/);
  const out = await consoleText();
  assert.match(out, /line 2, column 7: Divide by zero/);
  assert.match(out, /C = A \/ 0 \+ 5\n {6}\^/);
  assert.strictEqual(await page.evaluate(() =>
    [...document.querySelectorAll('#backdrop > div')].findIndex((r) => r.className === 'error') + 1), 2);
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
  assert.deepStrictEqual(errors, []);
});
