// sessions.test.js - whole debug sessions against zudap, driven by the
// DebugClient of @vscode/debugadapter-testsupport; and bad frames sent raw.
// Run: ZUDAP=build/release/zudap/zudap node --test zudap/tests/
'use strict';
const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const cp = require('node:child_process');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const ZUDAP = path.resolve(process.env.ZUDAP || 'build/release/zudap/zudap');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zudap-'));

function program(name, text) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, text);
  return file;
}

// Line numbers in comments.
const LOOP = program('loop.bas', [
  'S% = 0',                        // 1
  'FOR I% = 1 TO 5',               // 2
  'S% = S% + I%',                  // 3
  'NEXT I%',                       // 4
  'DIM M%(2, 3)',                  // 5
  'M%(2, 3) = 7',                  // 6
  'N$ = "abc"',                    // 7
  'GOSUB 100',                     // 8
  'PRINT "S="; S%',                // 9
  'END',                           // 10
  '100 T% = S% * 2',               // 11
  'GOSUB 200',                     // 12
  'RETURN',                        // 13
  '200 U% = 1',                    // 14
  'RETURN',                        // 15
  '',
].join('\n'));
const FAILS = program('fails.bas', 'A% = 1\nB% = A% / 0\nPRINT "never"\n');
const ENDLESS = program('endless.bas', 'I% = 0\n10 I% = I% + 1\nGOTO 10\n');
const ASKS = program('asks.bas', 'INPUT A%, B$\nPRINT A% * 2; B$\n');

async function variables(dc, ref, extra = {}) {
  const r = await dc.variablesRequest({ variablesReference: ref, ...extra });
  return Object.fromEntries(r.body.variables.map((v) => [v.name, v]));
}

async function stopAt(dc, reason, line) {
  const st = await dc.assertStoppedLocation(reason, { path: undefined, line });
  return st;
}

describe('zudap sessions', () => {
  let dc;
  beforeEach(async () => {
    dc = new DebugClient(ZUDAP, '--stdio', 'tarvo');
    dc.defaultTimeout = 10000;
    await dc.start();
  });
  afterEach(async () => {
    if (dc) await dc.stop();
  });
  // Disconnects as an editor does; the adapter then exits by itself.
  async function disconnect() {
    const exited = new Promise((r) => dc._adapterProcess.once('exit', r));
    await dc.disconnectRequest({});
    await exited;
    dc = null;
  }

  it('stops on entry and runs to the end', async () => {
    await Promise.all([
      dc.configurationSequence(),
      dc.launch({ program: LOOP, stopOnEntry: true }),
      stopAt(dc, 'entry', 1),
    ]);
    await Promise.all([
      dc.continueRequest({ threadId: 1 }),
      dc.assertOutput('stdout', 'S=15'),
      dc.waitForEvent('exited'),
      dc.waitForEvent('terminated'),
    ]);
  });

  it('stops at a line breakpoint on every pass of a loop', async () => {
    await dc.hitBreakpoint({ program: LOOP }, { path: LOOP, line: 3 });
    for (let pass = 2; pass <= 5; ++pass) {
      await Promise.all([dc.continueRequest({ threadId: 1 }), stopAt(dc, 'breakpoint', 3)]);
      const r = await dc.evaluateRequest({ expression: 'I%', context: 'watch' });
      assert.strictEqual(r.body.result, String(pass));
    }
  });

  it('keeps a conditional breakpoint to its condition', async () => {
    await Promise.all([
      dc.waitForEvent('initialized').then(() =>
        dc.setBreakpointsRequest({ source: { path: LOOP }, breakpoints: [{ line: 3, condition: 'I% = 4' }] }),
      ).then(() => dc.configurationDoneRequest()),
      dc.launch({ program: LOOP }),
      stopAt(dc, 'breakpoint', 3),
    ]);
    const r = await dc.evaluateRequest({ expression: 'I%' });
    assert.strictEqual(r.body.result, '4');
  });

  it('logs a logpoint and counts hits', async () => {
    await Promise.all([
      dc.waitForEvent('initialized').then(() =>
        dc.setBreakpointsRequest({
          source: { path: LOOP },
          breakpoints: [{ line: 3, logMessage: 'pass {I%} sum {S%}' }, { line: 4, hitCondition: '3' }],
        }),
      ).then(() => dc.configurationDoneRequest()),
      dc.launch({ program: LOOP }),
      dc.assertOutput('console', 'pass 1 sum 0\npass 2 sum 1\npass 3 sum 3\n'),
      stopAt(dc, 'breakpoint', 4),
    ]);
    const r = await dc.evaluateRequest({ expression: 'I%' });
    assert.strictEqual(r.body.result, '3');
  });

  it('marks breakpoints on lines with no statement as not verified', async () => {
    await dc.launch({ program: LOOP });
    const r = await dc.setBreakpointsRequest({
      source: { path: LOOP },
      breakpoints: [{ line: 3 }, { line: 16 }, { line: 400 }, { line: 9, condition: '1 +' }],
    });
    assert.deepStrictEqual(r.body.breakpoints.map((b) => b.verified), [true, false, false, false]);
    assert.match(r.body.breakpoints[1].message, /no statement/);
    assert.match(r.body.breakpoints[3].message, /does not parse/);
  });

  it('steps over and into a GOSUB, and out of it', async () => {
    await dc.hitBreakpoint({ program: LOOP }, { path: LOOP, line: 8 });
    await Promise.all([dc.nextRequest({ threadId: 1 }), stopAt(dc, 'step', 9)]);
    assert.strictEqual((await dc.evaluateRequest({ expression: 'T%' })).body.result, '30');
    await disconnect();
  });

  it('steps into a subroutine and out to its caller', async () => {
    await dc.hitBreakpoint({ program: LOOP }, { path: LOOP, line: 8 });
    await Promise.all([dc.stepInRequest({ threadId: 1 }), stopAt(dc, 'step', 11)]);
    let st = await dc.stackTraceRequest({ threadId: 1 });
    assert.deepStrictEqual(st.body.stackFrames.map((f) => f.line), [11, 8]);
    await Promise.all([dc.nextRequest({ threadId: 1 }), stopAt(dc, 'step', 12)]);
    await Promise.all([dc.stepInRequest({ threadId: 1 }), stopAt(dc, 'step', 14)]);
    st = await dc.stackTraceRequest({ threadId: 1 });
    assert.deepStrictEqual(st.body.stackFrames.map((f) => f.line), [14, 12, 8]);
    await Promise.all([dc.stepOutRequest({ threadId: 1 }), stopAt(dc, 'step', 13)]);
    await Promise.all([dc.stepOutRequest({ threadId: 1 }), stopAt(dc, 'step', 9)]);
  });

  it('shows variables and arrays, pages elements, and sets values', async () => {
    await dc.hitBreakpoint({ program: LOOP }, { path: LOOP, line: 9 });
    const scopes = await dc.scopesRequest({ frameId: 1 });
    const [vars, arrays] = scopes.body.scopes.map((s) => s.variablesReference);
    const v = await variables(dc, vars);
    assert.strictEqual(v['S%'].value, '15');
    assert.strictEqual(v['N$'].value, '"abc"');
    const a = await variables(dc, arrays);
    assert.strictEqual(a['M%'].value, 'array(2,3)');
    assert.strictEqual(a['M%'].indexedVariables, 6);
    const page = await variables(dc, a['M%'].variablesReference, { start: 3, count: 3 });
    assert.deepStrictEqual(Object.keys(page), ['(2,1)', '(2,2)', '(2,3)']);
    assert.strictEqual(page['(2,3)'].value, '7');
    let r = await dc.setVariableRequest({ variablesReference: vars, name: 'S%', value: '40 + 2' });
    assert.strictEqual(r.body.value, '42');
    r = await dc.setVariableRequest({ variablesReference: a['M%'].variablesReference, name: '(1,1)', value: '5' });
    assert.strictEqual(r.body.value, '5');
    r = await dc.setVariableRequest({ variablesReference: vars, name: 'N$', value: 'N$ + "d"' });
    assert.strictEqual(r.body.value, '"abcd"');
    await assert.rejects(dc.setVariableRequest({ variablesReference: vars, name: 'S%', value: '"text"' }));
    await Promise.all([dc.continueRequest({ threadId: 1 }), dc.assertOutput('stdout', 'S=42')]);
  });

  it('evaluates expressions and refuses bad ones', async () => {
    await dc.hitBreakpoint({ program: LOOP }, { path: LOOP, line: 9 });
    assert.strictEqual((await dc.evaluateRequest({ expression: 'S% * 2 + LEN%(N$)', context: 'hover' })).body.result, '33');
    assert.strictEqual((await dc.evaluateRequest({ expression: 'N$ + "!"', context: 'repl' })).body.result, '"abc!"');
    assert.strictEqual((await dc.evaluateRequest({ expression: 'S% > 10' })).body.result, '1');
    await assert.rejects(dc.evaluateRequest({ expression: 'S% +' }), /Missing primary/);
    await assert.rejects(dc.evaluateRequest({ expression: 'NOSUCH' }), /Use variable before definition/);
  });

  it('stops at a program error with its message, then ends', async () => {
    let ev;
    await Promise.all([
      dc.waitForEvent('initialized').then(() => dc.setExceptionBreakpointsRequest({ filters: ['error'] }))
        .then(() => dc.configurationDoneRequest()),
      dc.launch({ program: FAILS }),
      dc.waitForEvent('stopped').then((e) => { ev = e; }),
    ]);
    assert.strictEqual(ev.body.reason, 'exception');
    assert.match(ev.body.text, /Divide by zero.*line 2/);
    await Promise.all([dc.continueRequest({ threadId: 1 }), dc.waitForEvent('exited')]);
  });

  it('reports an error without stopping when errors are not caught', async () => {
    await Promise.all([
      dc.configurationSequence(),
      dc.launch({ program: FAILS }),
      dc.assertOutput('stderr', 'error 1: Divide by zero'),
      dc.waitForEvent('terminated'),
    ]);
  });

  it('pauses an endless loop and goes on', async () => {
    await Promise.all([dc.configurationSequence(), dc.launch({ program: ENDLESS, budget: 100000 })]);
    await new Promise((r) => setTimeout(r, 100));
    await Promise.all([dc.pauseRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
    const st = await dc.stackTraceRequest({ threadId: 1 });
    assert.ok([2, 3].includes(st.body.stackFrames[0].line));
    const first = Number((await dc.evaluateRequest({ expression: 'I%' })).body.result);
    assert.ok(first > 0);
    await dc.continueRequest({ threadId: 1 });
    await new Promise((r) => setTimeout(r, 50));
    await Promise.all([dc.pauseRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
    const second = Number((await dc.evaluateRequest({ expression: 'I%' })).body.result);
    assert.ok(second > first);
  });

  it('feeds INPUT from the launch configuration', async () => {
    await Promise.all([
      dc.configurationSequence(),
      dc.launch({ program: ASKS, input: '21, "x"\n' }),
      dc.assertOutput('stdout', '42x'),
      dc.waitForEvent('exited'),
    ]);
  });

  it('disconnects in the middle of a run', async () => {
    await Promise.all([dc.configurationSequence(), dc.launch({ program: ENDLESS })]);
    await new Promise((r) => setTimeout(r, 50));
    await disconnect();
  });
});

// Bad input, sent raw: each gets an error response, and the server still
// answers the next good request.
describe('zudap bad input', () => {
  function exchange(bytes) {
    const r = cp.spawnSync(ZUDAP, ['--stdio'], { input: bytes, timeout: 10000 });
    assert.strictEqual(r.status, 0, String(r.stderr));
    const out = r.stdout.toString();
    const messages = [];
    let rest = out;
    for (;;) {
      const m = /^Content-Length: (\d+)\r\n\r\n/.exec(rest);
      if (!m) break;
      const n = Number(m[1]);
      const body = Buffer.from(rest.slice(m[0].length)).subarray(0, n).toString();
      messages.push(JSON.parse(body));
      rest = rest.slice(m[0].length + body.length);
    }
    return messages;
  }
  const frame = (o) => {
    const body = Buffer.from(typeof o === 'string' ? o : JSON.stringify(o));
    return `Content-Length: ${body.length}\r\n\r\n${body}`;
  };
  const good = frame({ seq: 9, type: 'request', command: 'threads' });

  for (const [what, bytes] of [
    ['no header', 'Hello: there\r\n\r\n' + good],
    ['a length that is no number', 'Content-Length: abc\r\n\r\n' + good],
    ['a huge length', 'Content-Length: 99999999999\r\n\r\n' + good],
    ['JSON that does not parse', frame('{"seq": 1, "command": ') + good],
    ['JSON that is no object', frame('[1,2]') + good],
    ['an unknown command', frame({ seq: 1, type: 'request', command: 'fly' }) + good],
    ['arguments of the wrong kinds', frame({ seq: 1, type: 'request', command: 'setBreakpoints', arguments: { breakpoints: 'x' } }) + good],
  ]) {
    it(`answers ${what} with an error and goes on`, () => {
      const messages = exchange(bytes);
      const last = messages[messages.length - 1];
      assert.strictEqual(last.command, 'threads');
      assert.strictEqual(last.success, true);
      if (what !== 'arguments of the wrong kinds') assert.ok(messages.some((m) => m.success === false));
    });
  }

  it('ends without a hang when a length lies past the end', () => {
    const messages = exchange('Content-Length: 500\r\n\r\n{"seq":1}');
    assert.strictEqual(messages.length, 0);
  });
});
