// variable_resolution.cpp - name lexemes to variables or selected elements
// (a scalar is created on first assignment).
#include <memory>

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

}  // namespace zu
