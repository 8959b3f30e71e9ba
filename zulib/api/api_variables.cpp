// api_variables.cpp - exported functions through which the host inspects,
// creates, writes and reads a program's variables and arrays, and clears them.
#include <climits>
#include <cstring>
#include <memory>

#include "api/registry.h"
#include "interp/variable_resolution.h"
#include "lex/zu_lex.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

using namespace zu;

namespace {

// A null name reads as the empty text, which names nothing a program can
// reach; a name too long to measure in 32 bits is refused like a lexeme.
struct host_name {
  explicit host_name(const char *p) : text(p != nullptr ? p : "") {
    std::size_t n = std::strlen(text);
    if (n >= UINT_MAX) raise(E_TOO_LONG);
    length = static_cast<unsigned>(n);
  }
  unsigned with_zero() const { return length + 1; }
  const char *text;
  unsigned length;
};

// A name the lexer's rules need not read: at most this many characters
// (longer ones are rare, and the lexer measures them against its limit).
inline constexpr unsigned kPlainNameRoom = 64;

// The place of a host name that begins with a name not followed by an
// index list, found as a name lexeme of that text is classified but with no
// stream and no lexer: a scalar, or a new name (made a scalar when
// creating); a keyword or a function name denotes nothing. What follows the
// name is ignored, as program text ignores it. False when the text needs
// the lexer: it begins with no name (a number or a string may be malformed
// and says so), or with an array's name (its index list follows), or with a
// long name. A text that is a scalar's name and nothing else is kept in the
// instance's name cache.
bool resolve_plain(zudll_control &c, const char *text, bool create, zu_place &out) {
  zu_tarvo &t = *c.interpreter;
  unsigned start = 0;
  unsigned length = name_at(text, start);
  if (length == 0 || length >= kPlainNameRoom) return false;
  const char *name = text + start;
  const bool exact = start == 0 && name[length] == '\0';
  char alone[kPlainNameRoom];
  if (name[length] != '\0') {  // more text follows: the name alone, with its zero
    std::memcpy(alone, name, length);
    alone[length] = '\0';
    name = alone;
  }
  unsigned with_zero = length + 1;
  void *found = nullptr;
  zu_varone *v = nullptr;
  switch (classify_name_text(name, with_zero, name_hash(name, with_zero), &t, &t, found)) {
    case LK_ARRAY: return false;
    case LK_SCALAR: v = static_cast<zu_varone *>(found); break;
    case LK_NEWNAME:
      if (create) {
        std::unique_ptr<zu_varone> fresh(new zu_varone(name, length));
        t.variables.insert_front(fresh.get());
        v = fresh.release();
      }
      break;
    default: break;
  }
  if (v != nullptr) {
    if (exact) c.host_names.keep(zu_name_cache::SCALAR, text, v, t.changes());
    out = zu_place(v->value_slot());
  }
  return true;
}

// The place a host name denotes, empty when it denotes nothing.
// With indices: the element of the array with exactly that name.
// Without: the first variable reference of the name read as program text;
// a plain name is found directly (or in the name cache), and a text with an
// index list is read by a lexer of its own, which may evaluate index
// expressions and so call host functions; the instance counts as busy
// meanwhile.
zu_place resolve(zudll_control &c, const char *name, const unsigned *indices, bool create) {
  zu_tarvo &t = *c.interpreter;
  if (indices != nullptr) {
    zu_vararray *a = name != nullptr
                         ? c.host_names.find<zu_vararray>(zu_name_cache::ARRAY, name, t.changes())
                         : nullptr;
    if (a == nullptr) {
      host_name n(name);
      a = t.arrays.find_named(n.text, n.with_zero());
      if (a == nullptr) return zu_place();
      if (name != nullptr) c.host_names.keep(zu_name_cache::ARRAY, name, a, t.changes());
    }
    a->select(indices, a->dims.count());
    return a->place();
  }
  if (name != nullptr) {
    if (zu_varone *v = c.host_names.find<zu_varone>(zu_name_cache::SCALAR, name, t.changes()))
      return zu_place(v->value_slot());
  }
  zu_meter_scope metering(t.meter);
  zu_place plain;
  if (resolve_plain(c, name != nullptr ? name : "", create, plain)) return plain;
  host_name n(name);
  busy_scope resolving(c);
  zu_memistream in(n.text, n.length);
  zu_lex lex(&in, &t, &t);
  lex.next();
  zu_varbase *v = create ? target_variable(lex) : existing_variable(lex);
  return v != nullptr ? v->place() : zu_place();
}

// Writes the value `make` makes into the named variable with the assignment
// rules of the language (a new scalar name is created).
template <class Make>
int write_value(zudll_handle h, const char *name, const unsigned *indices, int *ok, Make make) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int found = 0;
  int rc = barrier([&] {
    // The host's value counts against the instance it is written to.
    zu_meter_scope metering(c->interpreter->meter);
    auto value = make();
    zu_place target = resolve(*c, name, indices, true);
    if (target.empty()) return;
    target.assign(value);
    found = 1;
  });
  if (ok) *ok = rc == 0 ? found : 0;
  return rc;
}

// Calls look with the place's value: a number element is looked at in a
// value on the stack, anything else as zu_place::value gives it.
template <class Look>
void look_at(const zu_place &place, Look look) {
  if (const zu_vararray *a = place.array()) {
    if (a->kind() == T_INT) {
      zu_int v(a->int_at(place.index()));
      look(v);
      return;
    }
    if (a->kind() == T_FLOAT) {
      zu_float v(a->float_at(place.index()));
      look(v);
      return;
    }
  }
  zu_savewrapper scratch;
  look(place.value(scratch));
}

// Reads the named variable (never creating one) and hands its value to
// `store`, which converts it to the kind the host asked for.
template <class Store>
int read_value(zudll_handle h, const char *name, const unsigned *indices, int *ok, Store store) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int found = 0;
  int rc = barrier([&] {
    zu_place source = resolve(*c, name, indices, false);
    if (source.empty()) return;
    look_at(source, store);
    found = 1;
  });
  if (ok) *ok = rc == 0 ? found : 0;
  return rc;
}

// The whole stored string, not a 4095-character copy: the bytes are taken
// from the value itself. The host vouches for the room; a null buffer has
// none and raises 6.
void copy_string(zu_var &source, char *buffer) {
  if (source.type_code() != T_STR) raise(E_ARITH_STRING);
  if (buffer == nullptr) raise(E_TOO_LONG);
  std::memcpy(buffer, source.get_string(), source.size());
  buffer[source.size()] = '\0';
}

}  // namespace

extern "C" {

ZULIB_API int zudll_typevar(zudll_handle h, const char *name, int *kind) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int k = T_NONE;
  int rc = barrier([&] {
    host_name n(name);
    zu_varone *v = c->interpreter->variables.find_named(n.text, n.with_zero());
    if (v != nullptr) k = v->value.get()->type_code();
  });
  if (kind) *kind = k;
  return rc;
}

ZULIB_API int zudll_typearray(zudll_handle h, const char *name, int *kind) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int k = T_NONE;
  int rc = barrier([&] {
    host_name n(name);
    zu_vararray *a = c->interpreter->arrays.find_named(n.text, n.with_zero());
    if (a != nullptr) k = a->kind();
  });
  if (kind) *kind = k;
  return rc;
}

ZULIB_API int zudll_strlenvar(zudll_handle h, const char *name, int *length,
                              const unsigned *indices, int *kind) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int k = T_NONE;
  int rc = barrier([&] {
    zu_place place = resolve(*c, name, indices, false);
    if (place.empty()) return;
    zu_savewrapper scratch;
    zu_var &v = place.value(scratch);
    unsigned n = v.size();
    if (n > INT_MAX) raise(E_TOO_LONG);
    k = v.type_code();
    if (length) *length = static_cast<int>(n);
  });
  if (kind) *kind = rc == 0 ? k : T_NONE;
  return rc;
}

ZULIB_API int zudll_createvar(zudll_handle h, const char *name) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] { resolve(*c, name, nullptr, true); });
}

// No dimensions, more than 20, a size of 0, a product beyond the element
// limit and memory that cannot be had are refused before the old array is
// touched.
ZULIB_API int zudll_createarray(zudll_handle h, const char *name, int count, const unsigned *dims) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    zu_tarvo &t = *c->interpreter;
    zu_meter_scope metering(t.meter);
    host_name n(name);
    if (c->busy > 0 && t.arrays.find_named(n.text, n.with_zero()) != nullptr)
      raise(kRefusedWhileBusy);
    if (count <= 0 || dims == nullptr) raise(E_DIM_ZERO);
    if (count > static_cast<int>(kMaxDimensions)) raise(E_TOO_MANY_DIMS);
    zu_index_vector sizes(dims, static_cast<unsigned>(count));
    auto fresh = std::make_unique<zu_vararray>(n.text, n.length, sizes);
    t.arrays.insert_replace(fresh.get());
    fresh.release();
  });
}

ZULIB_API int zudll_writevar1(zudll_handle h, const char *name, float value,
                              const unsigned *indices, int *ok) {
  return write_value(h, name, indices, ok, [value] { return zu_float(value); });
}

ZULIB_API int zudll_writevar2(zudll_handle h, const char *name, int value, const unsigned *indices,
                              int *ok) {
  return write_value(h, name, indices, ok, [value] { return zu_int(value); });
}

// The host's text is stored whole (the 4095 cut is for copies made by the
// language); a null value is the empty text.
ZULIB_API int zudll_writevar3(zudll_handle h, const char *name, const char *value,
                              const unsigned *indices, int *ok) {
  return write_value(h, name, indices, ok, [value] {
    const char *text = value != nullptr ? value : "";
    std::size_t n = std::strlen(text);
    if (n >= UINT_MAX) raise(E_TOO_LONG);
    return zu_str(text, static_cast<unsigned>(n + 1));
  });
}

ZULIB_API int zudll_readvar1(zudll_handle h, const char *name, float *value,
                             const unsigned *indices, int *ok) {
  return read_value(h, name, indices, ok, [value](zu_var &source) {
    zu_float converted;
    converted.assign(source);
    if (value) *value = converted.get_float();
  });
}

ZULIB_API int zudll_readvar2(zudll_handle h, const char *name, int *value, const unsigned *indices,
                             int *ok) {
  return read_value(h, name, indices, ok, [value](zu_var &source) {
    zu_int converted;
    converted.assign(source);
    if (value) *value = converted.get_int();
  });
}

ZULIB_API int zudll_readvar3(zudll_handle h, const char *name, char *buffer,
                             const unsigned *indices, int *ok) {
  return read_value(h, name, indices, ok,
                    [buffer](zu_var &source) { copy_string(source, buffer); });
}

ZULIB_API int zudll_readvar3n(zudll_handle h, const char *name, char *buffer, int size,
                              const unsigned *indices, int *ok) {
  // The bounded read cuts silently: the variable was found, so ok is 1, and
  // the host learns the full length from zudll_strlenvar.
  return read_value(h, name, indices, ok, [buffer, size](zu_var &source) {
    if (source.type_code() != T_STR) raise(E_ARITH_STRING);
    if (buffer == nullptr || size <= 0) return;
    std::size_t n = source.size();
    std::size_t room = static_cast<std::size_t>(size) - 1;
    if (n > room) n = room;
    std::memcpy(buffer, source.get_string(), n);
    buffer[n] = '\0';
  });
}

ZULIB_API int zudll_getarraysize(zudll_handle h, const char *name, const unsigned **dims,
                                 int *count) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_vararray *a = nullptr;
  int rc = barrier([&] {
    host_name n(name);
    a = c->interpreter->arrays.find_named(n.text, n.with_zero());
  });
  if (dims) *dims = a != nullptr ? a->dims.data() : nullptr;
  if (count && a != nullptr) *count = static_cast<int>(a->dims.count());
  return rc;
}

ZULIB_API int zudll_clrtabl(zudll_handle h, int flag) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->busy > 0) return kRefusedWhileBusy;
  return barrier([&] {
    if (!c->interpreter->clear_program_state(flag != 0)) raise(E_WRITE_STREAM);
  });
}

ZULIB_API int zudll_clrtablfun(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->busy > 0) return kRefusedWhileBusy;
  return barrier([&] { c->interpreter->functions.clear_table(); });
}

}  // extern "C"
