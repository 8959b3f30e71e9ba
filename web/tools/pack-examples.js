// pack-examples.js - writes the Tarvo programs of a folder (*.bas) into one
// script that defines TARVO_EXAMPLES, a list of {name, text, strings}, for
// the page; strings: the program calls the string library, which the page
// switches on for it.
// Usage: node pack-examples.js FOLDER OUTPUT.js
'use strict';
const fs = require('fs');
const path = require('path');
const { stringLibraryNameIn } = require('../src/string-library.js');

const [folder, output] = process.argv.slice(2);
// The first examples are the ones a visitor should meet first.
const first = ['hello.bas', 'primes.bas', 'guess.bas'];
const names = fs.readdirSync(folder).filter((n) => n.endsWith('.bas'));
names.sort((a, b) => {
  const ra = first.indexOf(a), rb = first.indexOf(b);
  return (ra < 0 ? first.length : ra) - (rb < 0 ? first.length : rb) || a.localeCompare(b);
});
const list = names.map((name) => {
  const text = fs.readFileSync(path.join(folder, name), 'latin1');
  return { name, text, strings: stringLibraryNameIn(text) !== null };
});
fs.writeFileSync(output, '// Generated from examples/*.bas by web/tools/pack-examples.js.\n' +
  'var TARVO_EXAMPLES = ' + JSON.stringify(list, null, 1) + ';\n');
