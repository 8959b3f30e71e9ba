// variable_resolution.cpp - name lexemes to variables or selected elements
// (a scalar is created on first assignment), and size or index lists.
#include <memory>

#include "interp/evaluator.h"
#include "interp/variable_resolution.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "symbols/zu_varbase.h"
#include "values/zu_var.h"

namespace zu {

zu_varbase *existing_variable(zu_lex &lex) {
  switch (lex.kind()) {
    case LK_SCALAR: return lex.scalar();
    case LK_ARRAY: {
      zu_vararray *a = lex.array();
      unsigned indices[kMaxDimensions];
      unsigned count = read_index_list(lex, indices);
      a->select(indices, count);
      return a;
    }
    default: return nullptr;
  }
}

// The new scalar goes to the front of its bucket without a search: the
// lexer has just found the name in no table.
zu_varbase *target_variable(zu_lex &lex) {
  if (lex.kind() != LK_NEWNAME) return existing_variable(lex);
  zu_tarvo *interp = interp_of(lex);
  if (interp == nullptr) return nullptr;
  std::unique_ptr<zu_varone> v(new zu_varone(lex.text(), lex.text_length() - 1));
  interp->variables.insert_front(v.get());
  return v.release();
}

zu_index_vector read_index_list(zu_lex &lex) {
  unsigned values[kMaxDimensions];
  unsigned count = read_index_list(lex, values);
  return zu_index_vector(values, count);
}

unsigned read_index_list(zu_lex &lex, unsigned (&values)[kMaxDimensions]) {
  if (lex.next() != LK_LPAREN) raise(E_MISSING_LPAREN);
  if (lex.next() == LK_RPAREN) raise(E_DIM_EMPTY);
  unsigned count = 0;
  for (;;) {
    if (count == kMaxDimensions) raise(E_TOO_MANY_DIMS);
    zu_savewrapper slot;
    zu_pos at = lex.lexeme_start();  // a bad value is placed at its expression
    evaluate_expression(lex, slot);
    std::int32_t v = 0;
    lex.blame(at, [&] {
      v = slot.get()->get_int();
      if (v <= 0) raise(E_DIM_NEGATIVE);
    });
    values[count++] = static_cast<unsigned>(v);
    if (lex.kind() == LK_RPAREN) break;
    if (lex.kind() != LK_COMMA) raise(E_DIM_COMMA);
    lex.next();
  }
  return count;
}

}  // namespace zu
