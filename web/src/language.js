// language.js - the dialect for the editor: a stream tokenizer for syntax
// colouring (keywords, built-in and string-library functions, labels,
// numbers, strings that may run over line ends, REM comments, the @ mark)
// and the completions of keywords and functions with a line of help each.
import { StreamLanguage } from '@codemirror/language';
import { STRING_LIBRARY } from './string-library.js';
import { KEYWORDS } from '../session.js';

// The words read inside statements, besides the 22 statement keywords.
const INNER_WORDS = ['THEN', 'TO', 'STEP', 'AS', 'FILE', 'OUTPUT'];

// name: what it gives, for the completion list.
export const BUILTINS = {
  RND: 'random float from 0 up to 1', ABS: 'absolute value', SIN: 'sine (radians)',
  COS: 'cosine (radians)', ATN: 'arc tangent', SQR: 'square root', EXP: 'e to the power',
  LOG: 'natural logarithm', LOG10: 'logarithm to base 10', 'INT%': 'rounded down to an integer',
  'SGN%': 'sign: -1, 0 or 1', 'LEN%': 'length of a string', 'DAT$': 'today\'s date',
  'CLK$': 'time of day', 'D2STR$': 'a number as PRINT writes it', STR2FLOAT: 'a string read as a float',
  'STR2INT%': 'a string read as an integer', 'D2HEXSTR$': 'an integer in hexadecimal',
};
const keywordSet = new Set([...KEYWORDS, ...INNER_WORDS]);
const functionSet = new Set([...Object.keys(BUILTINS), ...Object.keys(STRING_LIBRARY)]);

// A string runs to its closing quote, over line ends if it must.
function stringRest(stream, state) {
  while (!stream.eol()) {
    if (stream.next() === state.quote) { state.quote = null; break; }
  }
  return 'string';
}

const tarvo = {
  name: 'tarvo',
  startState: () => ({ quote: null, rem: false, first: true }),
  copyState: (s) => ({ ...s }),
  token(stream, state) {
    if (stream.sol()) { state.first = true; if (!state.quote) state.rem = false; }
    if (state.quote) return stringRest(stream, state);
    if (stream.eatSpace()) return null;
    const first = state.first;
    state.first = false;
    const ch = stream.peek();
    if (ch === '"' || ch === "'") {
      // A quote in a REM starts a string too, as the lexer reads it.
      stream.next();
      state.quote = ch;
      return stringRest(stream, state);
    }
    if (state.rem) {
      stream.eatWhile((c) => c !== '"' && c !== "'");
      return 'comment';
    }
    if (first && stream.match(/^\d+/)) return 'labelName';
    if (stream.match(/^0[xX][0-9A-Fa-f]+/) || stream.match(/^(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?/)) return 'number';
    if (ch === '@') { stream.next(); return 'meta'; }
    const word = stream.match(/^[A-Za-z][A-Za-z0-9_$%]*/);
    if (word) {
      const w = word[0];
      if (w === 'REM') { state.rem = true; return 'keyword'; }
      if (keywordSet.has(w)) return 'keyword';
      if (functionSet.has(w)) return 'builtin';
      return 'variableName';
    }
    if (stream.match(/^[-+*/^=<>]/)) return 'operator';
    if (stream.match(/^[()]/)) return 'bracket';
    stream.next();
    return 'punctuation';
  },
  languageData: { closeBrackets: { brackets: ['(', '"'] } },
};

export const tarvoLanguage = StreamLanguage.define(tarvo);

// Completions: keywords, then the functions, each with what it gives.
const options = [
  ...KEYWORDS.concat(INNER_WORDS).map((label) => ({ label, type: 'keyword' })),
  ...Object.entries(BUILTINS).map(([label, info]) => ({ label, type: 'function', detail: info })),
  ...Object.entries(STRING_LIBRARY).map(([label, info]) =>
    ({ label, type: 'function', detail: 'string library', info })),
];
export function tarvoCompletions(context) {
  const word = context.matchBefore(/[A-Za-z][A-Za-z0-9_$%]*/);
  if (!word || (word.from === word.to && !context.explicit)) return null;
  return { from: word.from, options, validFor: /^[A-Za-z0-9_$%]*$/ };
}
