// string-library.js - the names of the string library's functions, with a
// line of help each, and the test for a program that calls one: the page
// switches the library on for such an example (tools/pack-examples.js) and
// explains error 7 when it is off. CommonJS, so that node's tools share it.
'use strict';

const STRING_LIBRARY = {
  'MID$': 'MID$(s$, start [, count]): characters from start', 'LEFT$': 'LEFT$(s$, n): first n characters',
  'RIGHT$': 'RIGHT$(s$, n): last n characters', 'CHR$': 'CHR$(code): the character of a code',
  'ASC%': 'ASC%(s$): code of the first character', 'INSTR%': 'INSTR%(s$, find$ [, start]): position of find$',
  'SPACE$': 'SPACE$(n): n blanks', 'STRING$': 'STRING$(n, c$): n copies of a character',
  'UCASE$': 'UCASE$(s$): upper case', 'LCASE$': 'LCASE$(s$): lower case',
  'PAD$': 'PAD$(value, width): padded to width (negative: right-aligned)',
};

const escaped = Object.keys(STRING_LIBRARY).map((n) => n.replace(/\$/g, '\\$')).join('|');
const call = new RegExp(`(?:^|[^A-Za-z0-9_$%])(${escaped})\\s*\\(`);

// The first string-library function the text calls, or null.
function stringLibraryNameIn(text) {
  const m = call.exec(text);
  return m ? m[1] : null;
}

module.exports = { STRING_LIBRARY, stringLibraryNameIn };
