// session.js - one Tarvo instance driven through the library's C interface
// (the zudll_ functions the WebAssembly module exports): load, run in slices
// under a statement budget, step mode, keyword and line breaks, console output, INPUT
// answers, the string library, the variables, and the place of a stop or an
// error as the library counts it (zudll_getstoppos). The playground's worker
// (src/worker.js) runs it; node runs it as well (tools/run-node.js).
'use strict';

// Stop codes of zudll_run (zulib.h, enum zu_stop_code).
const STOP = {
  ENDFILEEND: 1, ENDOPERATORDETECT: 2, EOLEND: 3, BREAKPOINTEND: 4,
  NOLOADEND: 5, BREAKBEFOREOPERATOR: 6, BREAKAFTEROPERATOR: 7, BUDGETEND: 8,
  RETURNEND: 9, LINEBREAKEND: 10,
};

// The 22 statement keywords, for the page's break switches.
const KEYWORDS = ['PRINT', 'INPUT', 'IF', 'ELSE', 'ENDIF', 'FOR', 'NEXT', 'GOTO', 'GOSUB',
  'RETURN', 'LET', 'DIM', 'READ', 'DATA', 'RESTORE', 'RANDOMIZE', 'OPEN', 'CLOSE', 'KILL',
  'REM', 'STOP', 'END'];

const KIND_FLOAT = 0, KIND_INT = 1, KIND_STRING = 2, KIND_NONE = 3;
const LEX_HASH = 15;
// How many elements of an array the variable list shows.
const ARRAY_SHOWN = 12;

const utf8 = new TextEncoder();

// The names a program's text mentions, in order of first mention: the
// candidates for its variable list (a name is a letter followed by letters,
// digits, "_", "$" and "%"; strings are skipped).
function namesIn(text) {
  const seen = new Set();
  const re = /"[^"\r\n]*"?|'[^'\r\n]*'?|[A-Za-z][A-Za-z0-9_$%]*/g;
  for (const m of text.matchAll(re)) {
    const w = m[0];
    if (w[0] !== '"' && w[0] !== "'" && !KEYWORDS.includes(w)) seen.add(w);
  }
  return [...seen];
}

class TarvoSession {
  // M: the module made by createTarvo(); onOutput(text) receives every piece
  // PRINT writes to the console.
  constructor(M, onOutput) {
    this.M = M;
    this.h = M._zudll_create();
    if (!this.h) throw new Error('zudll_create failed');
    this.out = M._malloc(32);          // out-parameters
    this.decoder = new TextDecoder('utf-8');
    this.outFn = M.addFunction((userdata, text, length) => {
      onOutput(this.decoder.decode(M.HEAPU8.subarray(text, text + length), { stream: true }));
    }, 'viii');
    M._zudll_setoutfn(this.h, this.outFn, 0);
    this.inputText = 0;                 // the text zudll_setin reads in place
  }

  close() {
    const M = this.M;
    if (!this.h) return;
    M._zudll_delete(this.h, 0);
    M.removeFunction(this.outFn);
    if (this.inputText) M._free(this.inputText);
    M._free(this.out);
    this.h = 0;
  }

  // Calls fn with a NUL-terminated copy of text in the module's memory.
  withText(text, fn) {
    const M = this.M;
    const bytes = typeof text === 'string' ? utf8.encode(text) : text;
    const p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    M.HEAPU8[p + bytes.length] = 0;
    try { return fn(p, bytes.length); } finally { M._free(p); }
  }

  int(k) { return this.M.getValue(this.out + 4 * k, 'i32'); }

  // Loads a program (clearing everything the last one left); 0 or an error code.
  load(text) {
    return this.withText(text, (p, n) => this.M._zudll_load1(this.h, p, n, 1));
  }

  // Switches on the string library (MID$, LEFT$, PAD$, ...); 0 or a code.
  openStrings() { return this.M._zudll_openstrings(this.h); }

  setStep(on) { this.M._zudll_setstep(this.h, on ? 1 : 0); }

  // Bytes the program's data may hold (error 83 beyond); 0 for no limit.
  setMemoryLimit(bytes) { this.M._zudll_setmemorylimit(this.h, bytes, 0); }

  setBreak(keyword, before, after) {
    return this.withText(keyword, (p) => {
      this.M._zudll_setoperatorbreak(this.h, p, before ? 1 : 0, after ? 1 : 0, this.out);
      return this.int(0) === 1;
    });
  }

  // Line breakpoints of the loaded program (zudll_setlinebreak): sets or
  // clears the one of `line`; false when the line has no statement to stop
  // before (nothing changes then).
  setLineBreak(line, on) {
    this.M.setValue(this.out, 0, 'i32');
    this.M._zudll_setlinebreak(this.h, line, on ? 1 : 0, this.out);
    return this.int(0) === 1;
  }

  clearLineBreaks() { this.M._zudll_clearlinebreaks(this.h); }

  // One slice of a run: at most `budget` statements. The budget is a 64-bit
  // argument, passed to JavaScript as its low and high halves.
  run(budget) {
    const M = this.M;
    M._zudll_setbudget(this.h, budget, 0);
    M.setValue(this.out, 0, 'i32');
    const code = M._zudll_run(this.h, this.out);
    return { code, stop: this.int(0) };
  }

  currentKeyword() { return this.M.UTF8ToString(this.M._zudll_getcurrentoperatorname(this.h)); }
  message(code) { return this.M.UTF8ToString(this.M._zudll_getmessage(code)); }

  // At a stop before INPUT: true when it reads a file channel ("INPUT #"),
  // which needs no answer. Peeks two lexemes and puts the position back.
  inputReadsChannel() {
    this.M._zudll_gettypenextlex(this.h, this.out);
    this.M._zudll_gettypenextlex(this.h, this.out);
    const type = this.int(0);
    this.M._zudll_restoreinputpointer(this.h);
    return type === LEX_HASH;
  }

  // Hands the console an answer for INPUT; the text stays until the next one.
  answer(text) {
    const M = this.M;
    const bytes = utf8.encode(text);
    const p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    M.HEAPU8[p + bytes.length] = 0;
    M._zudll_setin(this.h, p, 0);
    if (this.inputText) M._free(this.inputText);
    this.inputText = p;
  }

  // Where the program stands, as the library counts lines and columns: the
  // first lexeme the next run reads, or the error's place after a failed
  // load or run; null when nothing is loaded.
  place() {
    this.M._zudll_getstoppos(this.h, this.out, this.out + 4);
    const line = this.int(0), column = this.int(1);
    return line > 0 ? { line, column } : null;
  }

  // The value of a variable or element named as program text, or of the
  // element `indices` of the array `name`; undefined when there is none.
  read(name, indices) {
    const M = this.M;
    let idx = 0;
    if (indices) {
      idx = M._malloc(4 * indices.length);
      indices.forEach((v, i) => M.setValue(idx + 4 * i, v, 'i32'));
    }
    try {
      return this.withText(name, (p) => {
        M._zudll_strlenvar(this.h, p, this.out, idx, this.out + 4);
        const kind = this.int(1), length = this.int(0);
        if (kind === KIND_NONE) return undefined;
        if (kind === KIND_STRING) {
          const buf = M._malloc(length + 1);
          try {
            M._zudll_readvar3n(this.h, p, buf, length + 1, idx, this.out + 8);
            return this.decoder.decode(M.HEAPU8.slice(buf, buf + length));
          } finally { M._free(buf); }
        }
        if (kind === KIND_INT) {
          M._zudll_readvar2(this.h, p, this.out + 8, idx, this.out + 12);
          return M.getValue(this.out + 8, 'i32');
        }
        M._zudll_readvar1(this.h, p, this.out + 8, idx, this.out + 12);
        return Math.fround(M.getValue(this.out + 8, 'float'));
      });
    } finally { if (idx) M._free(idx); }
  }

  // The program's variables and arrays among the names its text mentions:
  // [{name, kind, value}] for scalars, [{name, kind, dims, values}] for
  // arrays (the first ARRAY_SHOWN elements in storage order).
  variables(text) {
    const M = this.M;
    const list = [];
    for (const name of namesIn(text)) {
      this.withText(name, (p) => {
        M._zudll_typevar(this.h, p, this.out);
        const kind = this.int(0);
        if (kind !== KIND_NONE) list.push({ name, kind, value: this.read(name) });
        M._zudll_typearray(this.h, p, this.out);
        const akind = this.int(0);
        if (akind === KIND_NONE) return;
        M._zudll_getarraysize(this.h, p, this.out, this.out + 4);
        const dimsAt = this.int(0), count = this.int(1);
        const dims = [];
        for (let i = 0; i < count; ++i) dims.push(M.getValue(dimsAt + 4 * i, 'i32') >>> 0);
        const values = [];
        const index = dims.map(() => 1);
        const total = dims.reduce((a, b) => a * b, 1);
        for (let n = 0; n < Math.min(total, ARRAY_SHOWN); ++n) {
          values.push({ index: index.slice(), value: this.read(name, index) });
          for (let d = dims.length - 1; d >= 0; --d) {
            if (++index[d] <= dims[d]) break;
            index[d] = 1;
          }
        }
        list.push({ name, kind: akind, dims, values, more: total > ARRAY_SHOWN });
      });
    }
    return list;
  }
}

if (typeof module !== 'undefined') {
  module.exports = { TarvoSession, STOP, KEYWORDS, namesIn };
}
