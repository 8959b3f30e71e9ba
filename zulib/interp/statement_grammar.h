// statement_grammar.h - owns the statements' syntax, written once: one
// parser per statement family, over a back end that acts or emits code.
#pragma once

#include "base/zu_err.h"
#include "interp/statements.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"

namespace zu {

// Each statement family is parsed here, lexeme for lexeme, by one function;
// what happens at each effect (a value computed, a store, a jump, a write,
// a call) is its back end's. Two back ends drive every parser, as two drive
// the expression grammar (expression_grammar.h): the reading one, beside
// the family's `stmt_<name>`, acts at once and raises where the text is
// wrong; the emitting one, behind `compile_<name>`, appends a form's
// operations and gives up where the statement has no form. A family's back
// ends live in its own file (stmt_assign.cpp, stmt_control.cpp,
// stmt_io.cpp, stmt_data.cpp).
//
// Every back end B provides:
//   ok()          false once the emitting end has given up; the reading
//                 end's is a constant true, so its tests vanish
//   refuse(code)  the text is wrong here: reading raises `code`, emitting
//                 gives up
//   mark(lex)     the place an error of a later effect is blamed on
//   end(lex)      the statement ends at the current lexeme (where a form's
//                 reading goes on)
// and, per family, the effects named in its parser's comment.
template <class B>
struct zu_statement_grammar {
  // name = expression, or name(indices) = expression. The target's place
  // is taken first (`target`: a new name is made, an element selected),
  // then `assign` evaluates the right side and stores it.
  static void assignment(zu_lex &lex, B &b) {
    auto target = b.target(lex);
    if (!b.ok()) return;
    if (lex.next() != LK_EQ) return b.refuse(E_MISSING_EQ);
    auto equals = b.mark(lex);  // the place of a failed conversion
    lex.next();
    b.assign(lex, target, equals);
    b.end(lex);
  }

  // LET only introduces the assignment the run loop finds next; ENDIF does
  // nothing; REM passes over its line, still reading it as lexemes (a
  // quote in it opens a string); ELSE is reached only after a block that
  // ran, and passes over the other branch.
  static void let(zu_lex &lex, B &b) {
    lex.next();
    b.end(lex);
  }
  static void endif(zu_lex &lex, B &b) {
    lex.next();
    b.end(lex);
  }
  static void rem(zu_lex &lex, B &b) {
    lex.skip_line();
    b.end(lex);
  }
  static void else_branch(zu_lex &lex, B &b) {
    skip_to_word(lex, "ENDIF", nullptr);
    b.end(lex);
  }

  // IF left relation right THEN: `left` and `right` read each side
  // (typename B::operand), `holds` decides (and says whether the statements
  // after THEN run), `otherwise` runs the passing over, after the ELSE or
  // ENDIF of a block or to the end of the line.
  static void if_statement(zu_lex &lex, B &b) {
    auto test = b.if_here(lex);
    lex.next();
    typename B::operand left, right;
    b.left(lex, left);
    if (!b.ok()) return;
    auto relation_at = b.mark(lex);  // a comparison that fails is the relation's fault
    int code = read_relation(lex);
    b.right(lex, left, right);
    if (!b.ok()) return;
    if (!lex.is("THEN")) return b.refuse(E_IF_THEN);
    bool block = lex.next() == LK_EOL;
    if (b.holds(lex, test, left, right, code, relation_at)) return;
    b.otherwise(lex, test, left, right, [&] { pass_over(lex, block); });
  }

  // FOR counter = start TO limit [STEP step]: `counter` resolves the
  // counter (kind `k`: a scalar, an array or a new name), `start` assigns
  // it, `limit` and `step` (given or the integer 1) are computed, `enter`
  // makes the loop's record and goes into the body or past its NEXT.
  static void for_statement(zu_lex &lex, B &b) {
    typename B::loop loop;
    b.for_here(lex, loop);
    int k = lex.next();
    if (k != LK_SCALAR && k != LK_ARRAY && k != LK_NEWNAME) return b.refuse(E_FOR_COUNTER);
    b.counter(lex, loop, k);
    if (!b.ok()) return;
    if (lex.next() != LK_EQ) return b.refuse(E_MISSING_EQ);
    lex.next();
    b.start(lex, loop);
    if (!b.ok()) return;
    if (!lex.is("TO")) return b.refuse(E_FOR_TO);
    lex.next();
    b.limit(lex, loop);
    if (!b.ok()) return;
    bool stepped = lex.is("STEP");
    if (stepped) lex.next();
    b.step(lex, loop, stepped);
    if (!b.ok()) return;
    b.enter(lex, loop);
  }

  // NEXT counter: `step` adds the step to the counter (of kind `k`) and
  // goes back into the body (the lexeme there read next) or on.
  static void next(zu_lex &lex, B &b) {
    auto at = b.next_here(lex);
    int k = lex.next();
    if (k != LK_SCALAR && k != LK_ARRAY) return b.refuse(E_NEXT_COUNTER);
    b.step_counter(lex, at, k);
    if (!b.ok()) return;
    lex.next();
    b.end(lex);
  }

  // GOTO label and GOSUB label: `gosub` keeps the return point, right after
  // the label, so RETURN continues with the rest of the GOSUB's line. The
  // jump reads the lexeme at the label's place (the line end before it).
  static void go(zu_lex &lex, B &b, bool subroutine) {
    auto at = b.go_here(lex);
    zu_label &target = label(lex);
    if (subroutine) b.gosub(lex, at);
    lex.jump(target.position);
    b.end(lex);
  }
  // RETURN has no syntax of its own: `go_back` returns.
  static void return_statement(zu_lex &lex, B &b) { b.go_back(lex); }

  // PRINT [#channel] {item or separator}: `print_to` says where to,
  // `channel` reads the channel's expression (after "#"), `item` computes
  // and writes one value, `tab` writes a comma's tab, `finish` ends the
  // line unless the last mark was ";" or ",". `item_room` is false (the
  // emitting end gives up) where a form holds no more items.
  static void print(zu_lex &lex, B &b) {
    auto out = b.print_to(lex);
    if (lex.next() == LK_HASH) {
      lex.next();
      b.channel(lex, out);
      if (!b.ok()) return;
    }
    b.items_begin(out);
    int last = lex.kind();
    for (;;) {
      int k = lex.kind();
      if (k == LK_EOL || k == LK_EOT || k == LK_KEYWORD) break;
      if (!b.item_room()) return;
      if (k == LK_SEMI) {
        lex.next();
      } else if (k == LK_COMMA) {
        b.tab(lex, out);
        lex.next();
      } else {
        b.item(lex, out);
        if (!b.ok()) return;
        last = lex.kind();
      }
    }
    b.finish(lex, out, last != LK_SEMI && last != LK_COMMA);
  }

  // A statement that starts with a function name: `call` reads its
  // argument list and calls it, the result dropped; the list leaves ")"
  // (or what ended it) current.
  static void call(zu_lex &lex, B &b) {
    b.call(lex);
    if (!b.ok()) return;
    lex.next();
    b.end(lex);
  }

  // DATA passes over its line as REM does: its items were collected when
  // the program was loaded.
  static void data(zu_lex &lex, B &b) { rem(lex, b); }

  // STOP, END, RESTORE and RANDOMIZE are their keyword alone: the effect
  // (`stop`, END with `end`; `restore`; `randomize`), then the lexeme after
  // the keyword is read.
  static void stop(zu_lex &lex, B &b, bool end) {
    b.stop(lex, end);
    lex.next();
    b.end(lex);
  }
  static void restore(zu_lex &lex, B &b) {
    b.restore(lex);
    lex.next();
    b.end(lex);
  }
  static void randomize(zu_lex &lex, B &b) {
    b.randomize(lex);
    lex.next();
    b.end(lex);
  }

  // CLOSE alone closes every channel (`close_all`) and reads past its line
  // end. CLOSE [#]n, [#]m ...: `channel` reads each channel's expression
  // and closes it, in order; `closed` ends the list, where a final write
  // that failed is reported (`typename B::closing` keeps whether one did).
  static void close(zu_lex &lex, B &b) {
    typename B::closing c;
    if (lex.next() == LK_EOL) {
      b.close_all(lex);
      lex.next();
      b.end(lex);
      return;
    }
    for (;;) {
      if (lex.kind() == LK_HASH) lex.next();
      b.channel(lex, c);
      if (!b.ok()) return;
      if (lex.kind() != LK_COMMA) break;
      lex.next();
    }
    b.closed(lex, c);
    b.end(lex);
  }

  // OPEN "name" FOR INPUT|OUTPUT AS FILE #channel: `open_here` keeps the
  // keyword's place (an access refused is blamed on it), `file_name`
  // reads the name's expression, `open_channel` the channel's, and opens.
  static void open(zu_lex &lex, B &b) {
    typename B::opening o;
    b.open_here(lex, o);
    // A literal with at least one character between its quotes.
    if (lex.next() != LK_STRING || lex.text_length() < 4) return b.refuse(E_OPEN_NAME);
    b.file_name(lex, o);
    if (!b.ok()) return;
    if (!lex.is("FOR")) return b.refuse(E_OPEN_FOR);
    lex.next();
    bool reading = lex.is("INPUT");
    if (!reading && !lex.is("OUTPUT")) return b.refuse(E_OPEN_MODE);
    lex.next();
    if (!lex.is("AS")) return b.refuse(E_OPEN_AS);
    lex.next();
    if (!lex.is("FILE")) return b.refuse(E_OPEN_AS);
    lex.next();
    if (!lex.is("#")) return b.refuse(E_OPEN_AS);
    lex.next();
    b.open_channel(lex, o, reading);
    b.end(lex);
  }

  // KILL name, name ...: `kill_here` keeps the keyword's place (an access
  // refused is blamed on it), `kill_file` reads each name's expression and
  // deletes the file.
  static void kill(zu_lex &lex, B &b) {
    typename B::killing k;
    b.kill_here(lex, k);
    do {
      lex.next();
      b.kill_file(lex, k);
      if (!b.ok()) return;
    } while (lex.kind() == LK_COMMA);
    b.end(lex);
  }

  // The label a GOTO or GOSUB names, the lexer on it: a decimal number
  // (16) among the program's labels (12).
  static zu_label &label(zu_lex &lex) {
    if (lex.next() != LK_DEC) raise(E_GOTO_LABEL);
    zu_label *found = interp_of(lex)->labels.find_named(lex.text(), lex.text_length());
    if (found == nullptr) raise(E_NO_LABEL);
    return *found;
  }
};

}  // namespace zu
