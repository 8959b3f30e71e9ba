// api_debug.cpp - exported functions a debugger needs: line breakpoints, the
// frames of the GOSUB stack, a walk over the names, and expressions' values.
#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "api/registry.h"
#include "interp/builtins.h"
#include "interp/evaluator.h"
#include "interp/statements.h"
#include "symbols/zu_varbase.h"
#include "values/zu_int.h"

using namespace zu;

namespace {

// A value outside the range a call accepts; nothing is changed.
constexpr int kBadArgument = E_BUILTIN_ARGS;

// Frame kinds, as the header names them.
constexpr int kFrameHere = 0;
constexpr int kFrameGosub = 1;
constexpr int kFrameHostCall = 2;

// The line and column of a position of the loaded program.
zu_text_point place_of(zudll_control &c, zu_pos at) {
  zu_tarvo &t = *c.interpreter;
  if (c.current_source == nullptr || t.program_lexer.stream() == nullptr) return {};
  return locate(*c.current_source, t.program_lexer.rewind_position(), at);
}

// Puts the random generator back as it was: looking at a value must not
// change the numbers RND gives the program.
struct random_kept {
  std::uint32_t state = random_state();
  ~random_kept() { random_restore(state); }
};

// Forbids host functions for the scope when asked to.
struct host_refusal {
  zu_host_calls &calls;
  bool old;
  host_refusal(zu_host_calls &c, bool refuse) : calls(c), old(c.refused) {
    if (refuse) calls.refused = true;
  }
  ~host_refusal() { calls.refused = old; }
};

}  // namespace

extern "C" {

ZULIB_API int zudll_setlinebreak(zudll_handle h, int line, int on, int *found) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  // Finding the lines reads the program's text, which a run in progress owns.
  if (c->busy > 0) return kRefusedWhileBusy;
  int set = 0;
  int rc = barrier([&] { set = c->interpreter->set_line_break(line, on != 0); });
  if (found) *found = rc == 0 ? set : 0;
  return rc;
}

ZULIB_API int zudll_clearlinebreaks(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  c->interpreter->clear_line_breaks();
  return 0;
}

ZULIB_API int zudll_getframecount(zudll_handle h, int *count) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo &t = *c->interpreter;
  int n = t.program_lexer.stream() == nullptr ? 0 : 1 + static_cast<int>(t.gosub_stack.count());
  if (count) *count = n;
  return 0;
}

ZULIB_API int zudll_getframe(zudll_handle h, int depth, int *line, int *column, int *kind) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo &t = *c->interpreter;
  if (t.program_lexer.stream() == nullptr || depth < 0 ||
      static_cast<unsigned>(depth) > t.gosub_stack.count())
    return kBadArgument;
  if (depth == 0) {
    int rc = zudll_getstoppos(h, line, column);
    if (kind) *kind = kFrameHere;
    return rc;
  }
  // The top of the stack is its first node; older returns follow it.
  auto *node = t.gosub_stack.first();
  for (int i = 1; i < depth; ++i) node = node->next;
  zu_text_point p = place_of(*c, node->value);
  unsigned from_bottom = t.gosub_stack.count() - static_cast<unsigned>(depth) + 1;
  if (line) *line = p.line > 0 ? p.line : 0;
  if (column) *column = p.line > 0 ? p.column : 0;
  if (kind) *kind = t.subcalls.call_at(from_bottom) ? kFrameHostCall : kFrameGosub;
  return 0;
}

ZULIB_API int zudll_walknames(zudll_handle h, int tables, zudll_namefn fn, void *data) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (tables < 1 || tables > 3 || fn == nullptr) return kBadArgument;
  struct entry {
    std::string name;
    int kind;
    int dims;
  };
  std::vector<entry> scalars, arrays;
  int rc = barrier([&] {
    zu_tarvo &t = *c->interpreter;
    // Copied first: the callback may create, change or clear names.
    if (tables & 1)
      t.variables.for_each([&](zu_varone *v) {
        scalars.push_back({v->name(), v->value.get()->type_code(), 0});
      });
    if (tables & 2)
      t.arrays.for_each([&](zu_vararray *a) {
        arrays.push_back({a->name(), a->kind(), static_cast<int>(a->dims.count())});
      });
    auto by_name = [](const entry &a, const entry &b) { return a.name < b.name; };
    std::sort(scalars.begin(), scalars.end(), by_name);
    std::sort(arrays.begin(), arrays.end(), by_name);
  });
  if (rc != 0) return rc;
  for (const entry &e : scalars)
    if (fn(h, e.name.c_str(), e.kind, 0, data) != 0) return 0;
  for (const entry &e : arrays)
    if (fn(h, e.name.c_str(), e.kind, e.dims, data) != 0) return 0;
  return 0;
}

ZULIB_API int zudll_evaluate(zudll_handle h, const char *text, int hostcalls, char *buffer,
                             int size, int *kind, int *length) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  std::string result;
  int k = 0;
  int rc = barrier([&] {
    zu_tarvo &t = *c->interpreter;
    zu_meter_scope metering(t.meter);
    const char *p = text != nullptr ? text : "";
    std::size_t n = std::strlen(p);
    if (n >= UINT_MAX) raise(E_TOO_LONG);
    busy_scope evaluating(*c);
    random_kept rnd;
    host_refusal refusal(t.host_calls, hostcalls == 0);
    zu_memistream in(p, n);
    zu_lex lex(&in, &t, &t);
    lex.next();
    zu_savewrapper slot;
    evaluate_expression(lex, slot);
    // A relation after it, as an IF reads one: the integer 1 or 0.
    int k0 = lex.kind();
    if (k0 == LK_EQ || k0 == LK_LT || k0 == LK_GT) {
      int code = read_relation(lex);
      zu_savewrapper right;
      evaluate_expression(lex, right);
      bool holds = relation_holds(*slot.get(), *right.get(), code);
      slot.reset();
      slot.setptr(new zu_int(holds ? 1 : 0));
    }
    // The whole text is the expression: what follows it is a mistake.
    if (lex.kind() != LK_EOT && lex.kind() != LK_EOL) raise(E_SYNTAX);
    zu_var *v = slot.get();
    k = v->type_code();
    if (k == T_STR) {
      result.assign(v->get_string(), v->size());
    } else {
      std::ostringstream out;
      v->write(&out);
      result = out.str();
    }
  });
  if (rc != 0) return rc;
  if (kind) *kind = k;
  if (length) *length = static_cast<int>(std::min<std::size_t>(result.size(), INT_MAX));
  if (buffer != nullptr && size > 0) {
    std::size_t m = std::min(result.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, result.data(), m);
    buffer[m] = '\0';
  }
  return 0;
}

}  // extern "C"
