// words.js - what the page says about a stop, in words: every stop code of
// zudll_run (zulib.h, enum zu_stop_code) and a hint for errors that have a
// usual cause on this page.
import { stringLibraryNameIn } from './string-library.js';

const at = (place) => (place ? ` at line ${place.line}` : '');

// The status line for a program that stopped and goes on from `place`, or
// ended; keyword: the statement keyword of a break.
export function stopWords(stop, keyword, place) {
  switch (stop) {
    case 1: return 'ended: the program ran past its last line';
    case 2: return 'ended: END ran';
    case 3: return `stepped one line${place ? `; next is line ${place.line}` : ''}`;
    case 4: return `paused at the @ mark${at(place)}`;
    case 5: return 'ended: there is no program to run';
    case 6: return `paused before ${keyword}${at(place)}`;
    case 7: return `paused after ${keyword}${at(place)}`;
    case 8: return `paused: the slice of statements ran out${at(place)}`;
    case 9: return `the subroutine returned${at(place)}`;
    case 10: return `paused at the breakpoint${place ? ` on line ${place.line}` : ''}`;
    default: return `stopped (code ${stop})${at(place)}`;
  }
}

// One more line for an error, or ''.
export function errorHint(code, lineText, strings) {
  const name = stringLibraryNameIn(lineText);
  if (code === 7 && name && !strings) return `${name} belongs to the string library: tick "String library" and run again.`;
  if (code === 83) return 'The page lets a program hold 64 MB of data.';
  return '';
}
