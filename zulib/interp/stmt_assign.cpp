// stmt_assign.cpp - statements that store values: assignment with or without
// LET, DIM of one or more arrays, and the call statement that drops its result.
#include <memory>

#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/host_call_form.h"
#include "interp/statement_grammar.h"
#include "interp/statements.h"
#include "interp/variable_resolution.h"
#include "interp/zu_arguments.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_var.h"

namespace zu {

namespace {

// One piece of a concatenation, the lexer on it: a literal, a string
// scalar, or a built-in's text of a number (D2STR$(expression)). Leaves the
// lexer on the lexeme after it.
void compile_piece(zu_lex &lex, zu_formbuilder &b) {
  switch (lex.kind()) {
    case LK_STRING: {
      // The characters between the quotes, found in the text itself.
      zu_op o = op_here(OP_PIECE_LITERAL, lex);
      unsigned count;
      o.v.to[0] = literal_chars(lex, count);
      o.v.to[1] = count;
      b.add(o, 0);
      break;
    }
    case LK_SCALAR: {
      zu_var *v = lex.scalar()->value.get();
      if (v == nullptr || v->tag != T_STR) return b.fail();
      zu_op o = op_here(OP_PIECE_SCALAR, lex);
      o.v.scalar = lex.scalar();
      b.add(o, 0);
      break;
    }
    case LK_FUNC: {
      zu_op o = op_here(OP_PIECE_TEXT, lex);
      o.v.direct = &lex.function()->direct;
      if (o.v.direct->text_of_number == nullptr || lex.next() != LK_LPAREN) return b.fail();
      int k = lex.next();
      if (k == LK_RPAREN || k == LK_COMMA || k == LK_EOL || k == LK_EOT) return b.fail();
      compile_expression(lex, b);
      if (b.failed() || lex.kind() != LK_RPAREN) return b.fail();
      b.add(o, -1);
      break;
    }
    default: return b.fail();
  }
  lex.next();
}

// S$ = S$ + piece + ...: the right side, the lexer on its first lexeme.
// The pieces are gathered, then appended to S$ in one step instead of
// copying S$ for each +. Anything after the last piece that would go on
// the expression (another operator) is left to reading.
void compile_append(zu_lex &lex, zu_formbuilder &b, const zu_op &append) {
  if (lex.kind() != LK_SCALAR || lex.scalar() != append.v.scalar || lex.next() != LK_PLUS)
    return b.fail();
  do {
    lex.next();
    compile_piece(lex, b);
  } while (!b.failed() && lex.kind() == LK_PLUS);
  int k = lex.kind();
  if (k == LK_MINUS || k == LK_MUL || k == LK_DIV || k == LK_POW) return b.fail();
  b.add(append, 0);
}

// The reading back end of an assignment: the target's place is taken
// before the right side runs, since evaluating it may select another
// element of the same array (A(I) = A(J) + 1 writes A(I)).
struct assignment_reader {
  static constexpr bool ok() { return true; }
  [[noreturn]] static void refuse(int code) { raise(code); }
  static zu_pos mark(const zu_lex &lex) { return lex.lexeme_start(); }
  static void end(const zu_lex &) {}

  static zu_place target(zu_lex &lex) {
    // A scalar is the lexeme's own record: no call to resolve it.
    zu_varbase *target = lex.kind() == LK_SCALAR ? lex.scalar() : target_variable(lex);
    if (target == nullptr) raise(E_SYNTAX);
    return target->place();
  }
  static void assign(zu_lex &lex, zu_place &place, const zu_pos &equals) {
    zu_savewrapper value;
    evaluate_expression(lex, value);
    lex.blame(equals, [&] { place.assign_temporary(*value.get()); });
  }
};

// The emitting back end: a number into a numeric scalar or element (the
// element selected, the value computed, then stored, in the order reading
// takes), or a string scalar's concatenation onto itself. A new name or a
// string element has no form.
struct assignment_emitter {
  zu_formbuilder &b;

  bool ok() const { return !b.failed(); }
  void refuse(int) { b.fail(); }
  static int mark(const zu_lex &) { return 0; }
  void end(const zu_lex &lex) {
    if (!b.failed()) b.next = offset_here(lex);
  }

  struct place {
    zu_op store;
    bool append = false;
  };
  place target(zu_lex &lex) {
    place p;
    p.store.at = offset_here(lex);
    if (lex.kind() == LK_SCALAR) {
      zu_var *v = lex.scalar()->value.get();
      if (v == nullptr) {
        b.fail();
        return p;
      }
      p.append = v->tag == T_STR;
      p.store.code = p.append ? OP_APPEND : OP_STORE_SCALAR;
      p.store.v.scalar = lex.scalar();
    } else if (lex.kind() == LK_ARRAY && lex.array()->kind() != T_STR) {
      zu_op select = p.store;
      select.code = OP_SELECT;
      select.v.array = lex.array();
      select.n = static_cast<unsigned char>(compile_index_list(lex, b));
      b.add(select, -static_cast<int>(select.n));
      p.store.code = OP_STORE_ELEMENT;
      p.store.v.array = select.v.array;
    } else {
      b.fail();  // a new name or a string target
    }
    return p;
  }
  void assign(zu_lex &lex, const place &p, int) {
    if (p.append) return compile_append(lex, b, p.store);
    compile_expression(lex, b);
    b.add(p.store, -1);
  }
};

}  // namespace

void stmt_assignment(zu_lex &lex) {
  assignment_reader r;
  zu_statement_grammar<assignment_reader>::assignment(lex, r);
}
void compile_assignment(zu_lex &lex, zu_formbuilder &b) {
  assignment_emitter e{b};
  zu_statement_grammar<assignment_emitter>::assignment(lex, e);
}

void stmt_let(zu_lex &lex) {
  assignment_reader r;
  zu_statement_grammar<assignment_reader>::let(lex, r);
}
void compile_let(zu_lex &lex, zu_formbuilder &b) {
  assignment_emitter e{b};
  zu_statement_grammar<assignment_emitter>::let(lex, e);
}

void stmt_dim(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  for (;;) {
    int k = lex.next();
    if (k != LK_ARRAY && k != LK_NEWNAME) raise(E_DIM_NAME);
    // The size list overwrites the lexeme text, so the name is copied first.
    zu_type_name name(lex.text(), lex.text_length() - 1);
    zu_index_vector sizes = read_index_list(lex);
    // Built whole before it replaces the old array, so that a failure
    // leaves the old one as it was.
    auto array = std::make_unique<zu_vararray>(name.name(), name.name_length() - 1, sizes);
    t.arrays.insert_replace(array.get());
    array.release();
    if (lex.next() != LK_COMMA) return;
  }
}

namespace {

// A call statement read: the record is taken before the argument list
// moves the lexer on.
struct call_reader {
  static constexpr bool ok() { return true; }
  static void end(const zu_lex &) {}
  static void call(zu_lex &lex) {
    zu_api *function = lex.function();
    if (function == nullptr) raise(E_SYNTAX);
    zu_par par;
    collect_arguments(par, lex, function->wants_text);
    zu_savewrapper result;
    zu_tarvo &t = *interp_of(lex);
    function->call(t.handle(), t.host_calls, par, result);
  }
};

// A call statement's form: the call of host_call_form.cpp, its result dropped.
struct call_emitter {
  zu_formbuilder &b;
  bool ok() const { return !b.failed(); }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }
  void call(zu_lex &lex) { compile_host_call(lex, b, 0, true); }
};

}  // namespace

void stmt_call(zu_lex &lex) {
  call_reader r;
  zu_statement_grammar<call_reader>::call(lex, r);
}
void compile_call_statement(zu_lex &lex, zu_formbuilder &b) {
  call_emitter e{b};
  zu_statement_grammar<call_emitter>::call(lex, e);
}

}  // namespace zu
