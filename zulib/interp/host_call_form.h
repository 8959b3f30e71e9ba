// host_call_form.h - the compiled form of a call of a host function (or of a
// built-in without a direct form): compiling F(args) and running it.
#pragma once

#include <cstdint>

#include "base/zu_limits.h"
#include "interp/zu_form.h"
#include "lex/zu_lex.h"
#include "values/zu_par.h"

namespace zu {

class zu_lex;
class zu_tarvo;

// What run_form returns for a form that called a host function: the
// function may have changed the tables, the breaks, step mode, the memory
// limit or the stamp, so the run loop takes everything it keeps about them
// again, once, and goes on at zu_tarvo::host_call_next. No offset is this
// value (texts with forms are shorter than UINT32_MAX - 1 bytes). Where the
// instance's memory account holds more than its limit, the call refuses
// before anything: reading raises 83 as it makes the argument record.
inline constexpr std::uint32_t kCalledHost = UINT32_MAX - 1;
static_assert(kCalledHost != kRefused, "a call is not a refusal");

// What an instance keeps for the calls its forms make: the argument record
// of the last call site, so that a loop calling one function builds the
// record once (texts, positions, the zeros around them) and then writes only
// the values; and where the statement goes on after a call. Forms of one
// instance never run inside each other (a run is refused while a callback
// runs), but a record in use is never built over.
struct zu_form_calls {
  zu_par par;
  const zu_code *site = nullptr;  // the OP_HOST_CALL par was built for
  std::uint32_t epoch = 0;        // the forms' epoch then: the op is alive while it stands
  bool in_use = false;
  std::uint32_t next = 0;  // where reading goes on after the statement that called
};

// The call statement F(args), its function name current: a form when every
// argument is a number expression with a form, written between brackets.
// Parsed by the statement grammar (stmt_assign.cpp).
void compile_call_statement(zu_lex &lex, zu_formbuilder &b);

// F(args) met as a primary at nesting `depth` (the function name current),
// or as a `statement` of its own (its result dropped): leaves the lexer on
// ")" and, in an expression, the call's number on the stack, or fails `b`.
// The form keeps it only where it is the whole right side of an assignment
// or the statement (host_calls_fit).
void compile_host_call(zu_lex &lex, zu_formbuilder &b, int depth, bool statement = false);

// A host call's arguments as its form keeps them: an OP_HOST_ARG each, in
// order, its place among the numbers of its kind and its text's.
struct zu_host_arguments {
  zu_op ops[kMaxArguments];
  unsigned count = 0;
  unsigned char ints = 0, floats = 0;
  // The argument whose number is on top of `b`, written from offset
  // `start` to `end`.
  void add(const zu_formbuilder &b, std::uint32_t start, std::uint32_t end);
};

// The list after a call's "(" (the lexer on the lexeme after it, `start`
// where the first argument's text begins), read by the expression grammar
// with its emitting back end from nesting `depth`: "(" and ")" with
// nothing or expressions separated by "," between them, and nothing else
// (reading's laxer spellings fail `b`). Leaves the lexer on ")".
void compile_arguments(zu_lex &lex, zu_formbuilder &b, int depth, zu_pos start,
                       zu_host_arguments &args);

// Whether the calls in a compiled form are where a form may make them: at
// most one, and nothing after it but its assignment's store. What comes
// after a call in the text is read against the tables the call left, so no
// operation compiled from it may follow the call in the form.
bool host_calls_fit(const zu_formbuilder &b);

// Runs the OP_HOST_CALL at `o` with its arguments on the stack below `top`
// (and `selected`, the element an OP_SELECT before it chose): the argument
// record built as reading builds it, the callback called with the program's
// stream where reading has it, the result stored. Returns kCalledHost with
// t.form_calls.next set to where reading goes on; an error the call raises
// leaves the lexer where reading leaves it.
std::uint32_t run_host_call(const zu_form &form, const zu_code *o, zu_number *top,
                            unsigned selected, zu_tarvo &t);

}  // namespace zu
