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
