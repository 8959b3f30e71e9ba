// editor.js - the program editor: CodeMirror with the dialect's colouring,
// line numbers, undo history, bracket and keyword help, and the place of
// the program shown on its line and in a gutter of its own (the line a
// stopped program goes on from, the line of an error). The place follows
// the text: any edit clears it. Clicks on line numbers go to the handlers
// registered with onGutterClick. Line breakpoints live in a gutter of their
// own, left of the line numbers: a click there sets or clears one, and each
// follows its line's text through edits above it.
import { EditorState, StateEffect, StateField, Compartment, RangeSet, MapMode } from '@codemirror/state';
import {
  EditorView, Decoration, GutterMarker, gutter, lineNumbers, keymap, drawSelection,
  highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { syntaxHighlighting, HighlightStyle, bracketMatching } from '@codemirror/language';
import { autocompletion, completionKeymap, closeBrackets, closeBracketsKeymap } from '@codemirror/autocomplete';
import { tags } from '@lezer/highlight';
import { tarvoLanguage, tarvoCompletions } from './language.js';

const colours = HighlightStyle.define([
  { tag: tags.keyword, color: '#8250df', fontWeight: 'bold' },
  { tag: tags.standard(tags.variableName), color: '#0550ae' },
  { tag: tags.variableName, color: '#1f2328' },
  { tag: tags.labelName, color: '#953800', fontWeight: 'bold' },
  { tag: tags.number, color: '#0a3069' },
  { tag: tags.string, color: '#116329' },
  { tag: tags.comment, color: '#6e7781', fontStyle: 'italic' },
  { tag: tags.meta, color: '#cf222e', fontWeight: 'bold' },
  { tag: tags.operator, color: '#6639ba' },
]);

// The place shown: {line, kind} with kind 'current' or 'error', or none.
const setPlace = StateEffect.define();

class PlaceMarker extends GutterMarker {
  constructor(kind) { super(); this.kind = kind; }
  eq(other) { return other.kind === this.kind; }
  toDOM() {
    const el = document.createElement('span');
    el.className = `cm-tarvo-marker-${this.kind}`;
    el.textContent = this.kind === 'error' ? '\u2716' : '\u25B6';
    el.title = this.kind === 'error' ? 'the error is on this line' : 'the program goes on from this line';
    return el;
  }
}
const markers = { current: new PlaceMarker('current'), error: new PlaceMarker('error') };
const lineClasses = {
  current: Decoration.line({ class: 'cm-tarvo-current' }),
  error: Decoration.line({ class: 'cm-tarvo-error' }),
};

const placeField = StateField.define({
  create: () => null,
  update(place, tr) {
    for (const e of tr.effects) if (e.is(setPlace)) place = e.value;
    if (tr.docChanged) place = null;
    if (place && place.line > tr.state.doc.lines) place = null;
    return place;
  },
});

function placeRange(state, build) {
  const place = state.field(placeField);
  if (!place) return RangeSet.empty;
  return RangeSet.of([build(place.kind).range(state.doc.line(place.line).from)]);
}
const placeDecorations = EditorView.decorations.compute([placeField],
  (state) => placeRange(state, (kind) => lineClasses[kind]));
const placeGutter = gutter({
  class: 'cm-tarvo-places',
  markers: (view) => placeRange(view.state, (kind) => markers[kind]),
  initialSpacer: () => markers.current,
});

// Line breakpoints: the start of each line that has one, kept in order and
// mapped through every edit (a position just before an insertion moves with
// the text after it, so a line pushed down by Enter at its start keeps its
// breakpoint), each with refused = true when the last run found no statement
// on its line. An edit that deletes the whole of a line's text takes its
// breakpoint away (a new program has none); any edit forgets the refusals:
// the next run judges again.
const toggleBreak = StateEffect.define();   // a line number
const refuseBreaks = StateEffect.define(); // the line numbers refused

const breakField = StateField.define({
  create: () => [],
  update(list, tr) {
    if (tr.docChanged) {
      const seen = new Set();
      const gone = (old) => tr.changes.mapPos(old.from, 1, MapMode.TrackAfter) === null &&
        (old.length === 0 || tr.changes.mapPos(old.to, -1, MapMode.TrackBefore) === null);
      list = list.filter((b) => !gone(tr.startState.doc.lineAt(b.at)))
        .map((b) => ({ at: tr.state.doc.lineAt(tr.changes.mapPos(b.at, 1)).from, refused: false }))
        .filter((b) => !seen.has(b.at) && seen.add(b.at));
    }
    for (const e of tr.effects) {
      if (e.is(toggleBreak)) {
        const at = tr.state.doc.line(e.value).from;
        list = list.some((b) => b.at === at) ? list.filter((b) => b.at !== at)
          : [...list, { at, refused: false }].sort((a, b) => a.at - b.at);
      } else if (e.is(refuseBreaks)) {
        const refused = new Set(e.value);
        list = list.map((b) => ({ at: b.at, refused: refused.has(tr.state.doc.lineAt(b.at).number) }));
      }
    }
    return list;
  },
});

class BreakMarker extends GutterMarker {
  constructor(refused) { super(); this.refused = refused; }
  eq(other) { return other.refused === this.refused; }
  toDOM() {
    const el = document.createElement('span');
    el.className = this.refused ? 'cm-tarvo-break cm-tarvo-break-refused' : 'cm-tarvo-break';
    el.textContent = '\u25CF';
    el.title = this.refused ? 'no statement on this line: the breakpoint is not set'
      : 'a run stops before this line (click to clear)';
    return el;
  }
}
const breakMarkers = { set: new BreakMarker(false), refused: new BreakMarker(true) };
const breakGutter = gutter({
  class: 'cm-tarvo-breaks',
  markers: (view) => RangeSet.of(view.state.field(breakField)
    .map((b) => (b.refused ? breakMarkers.refused : breakMarkers.set).range(b.at))),
  initialSpacer: () => breakMarkers.set,
  renderEmptyElements: true,
  domEventHandlers: {
    mousedown(v, block) {
      const line = v.state.doc.lineAt(block.from).number;
      v.dispatch({ effects: toggleBreak.of(line) });
      for (const h of breakHandlers) h(v, line);
      return true;
    },
  },
});
// Called with (view, line number) after a click has set or cleared a
// breakpoint.
const breakHandlers = [];
export function onBreakToggle(handler) { breakHandlers.push(handler); }

// What a click on a line number does: every handler gets (view, line
// number, event) in turn until one returns true.
const gutterHandlers = [];
export function onGutterClick(handler) { gutterHandlers.push(handler); }

export function createEditor(parent, { onChange }) {
  const editable = new Compartment();
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        breakField,
        breakGutter,
        lineNumbers({
          domEventHandlers: {
            mousedown(v, block, event) {
              const line = v.state.doc.lineAt(block.from).number;
              return gutterHandlers.some((h) => h(v, line, event));
            },
          },
        }),
        placeGutter,
        highlightActiveLineGutter(),
        highlightSpecialChars(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        bracketMatching(),
        closeBrackets(),
        autocompletion({ override: [tarvoCompletions] }),
        tarvoLanguage,
        syntaxHighlighting(colours),
        placeField,
        placeDecorations,
        editable.of([]),
        keymap.of([...closeBracketsKeymap, ...defaultKeymap, ...historyKeymap, ...completionKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': 'Program', spellcheck: 'false' }),
        EditorView.updateListener.of((u) => {
          if (u.docChanged) onChange(u.transactions.some((t) => t.isUserEvent('input') ||
            t.isUserEvent('delete') || t.isUserEvent('undo') || t.isUserEvent('redo') ||
            t.isUserEvent('move') || t.isUserEvent('select')));
        }),
      ],
    }),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text (a new program: the undo history goes on).
    setText(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text },
        selection: { anchor: 0 }, scrollIntoView: true });
    },
    // Shows where the program is (kind 'current') or failed ('error'), or
    // nothing for line 0, and brings that line into view.
    showPlace(line, kind) {
      const ok = line > 0 && line <= view.state.doc.lines;
      const effects = [setPlace.of(ok ? { line, kind } : null)];
      if (ok) effects.push(EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'center' }));
      view.dispatch({ effects });
    },
    setEditable(on) {
      view.dispatch({ effects: editable.reconfigure(on ? [] : [EditorState.readOnly.of(true)]) });
    },
    readOnly: () => view.state.readOnly,
    // Changes only the part of the line that differs, so that the marks
    // on the line (a breakpoint) stay.
    replaceLine(number, text) {
      const line = view.state.doc.line(number);
      const old = line.text;
      let a = 0, z = 0;
      while (a < old.length && a < text.length && old[a] === text[a]) ++a;
      while (z < old.length - a && z < text.length - a && old[old.length - 1 - z] === text[text.length - 1 - z]) ++z;
      view.dispatch({ changes: { from: line.from + a, to: line.to - z, insert: text.slice(a, text.length - z) },
        userEvent: 'input.mark' });
    },
    line: (number) => view.state.doc.line(number).text,
    // The line numbers that have a breakpoint, in order.
    breakLines: () => view.state.field(breakField).map((b) => view.state.doc.lineAt(b.at).number),
    toggleBreak(number) { view.dispatch({ effects: toggleBreak.of(number) }); },
    // Marks the breakpoints of these lines as refused (no statement there),
    // the others as set.
    refuseBreaks(lines) { view.dispatch({ effects: refuseBreaks.of(lines) }); },
    focus: () => view.focus(),
  };
}
