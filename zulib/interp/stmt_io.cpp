// stmt_io.cpp - PRINT, INPUT, OPEN, CLOSE and KILL: the console and the
// numbered file channels a program opens, reads, writes and closes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/read_into_variables.h"
#include "interp/statement_grammar.h"
#include "interp/statement_ops.h"
#include "interp/statements.h"
#include "interp/text_form.h"
#include "interp/zu_tarvo.h"
#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_plain_output.h"
#include "values/zu_var.h"

namespace zu {

namespace {

// The longest file name passed on: the name buffer holds 4096 bytes with
// the terminating zero.
constexpr unsigned kMaxFileName = 4095;

// A channel expression: an integer as it is, a float truncated, a string 76.
std::int32_t channel_number(zu_lex &lex) {
  zu_savewrapper value;
  evaluate_expression(lex, value);
  return value.get()->get_int();
}

// The channel whose expression is current, which must be open (38).
zu_file &channel_file(zu_lex &lex) {
  zu_file *f = interp_of(lex)->files.find(channel_number(lex));
  if (f == nullptr) raise(E_FILE_NOT_OPEN);
  return *f;
}

// The channel after "#", which must be open (38).
zu_file &open_channel(zu_lex &lex) {
  lex.next();
  return channel_file(lex);
}

// The file name of a value (73, 74 for numbers). False when the name cannot
// go to the platform as it stands: longer than the name buffer, or holding
// a NUL byte that would cut it short and name another file.
bool file_name(zu_var &value, std::string &name) {
  const char *p = value.get_string();
  unsigned n = value.size();
  if (n > kMaxFileName || std::memchr(p, '\0', n) != nullptr) return false;
  name.assign(p, n);
  return true;
}

// A file name with code: a literal alone, read by the expression grammar
// as any operand (compile_operand), that the platform can take (not too
// long, no zero among its characters). The literal's OP_TEXT_OPERAND, or
// `b` failed.
zu_op compile_file_name(zu_lex &lex, zu_formbuilder &b) {
  zu_op name;
  unsigned written = 0;
  if (!compile_operand(lex, b, name, &written) || (name.n & kTextKind) != TEXT_LITERAL ||
      name.v.to[1] > kMaxFileName || written != name.v.to[1])
    b.fail();
  return name;
}

// PRINT read: each item computed and written at once. The tab of "," and
// the line end are written without the stream's test.
struct print_reader {
  static constexpr bool ok() { return true; }
  static constexpr bool item_room() { return true; }
  static std::ostream *print_to(const zu_lex &lex) { return interp_of(lex)->output_stream; }
  static void channel(zu_lex &lex, std::ostream *&out) { out = &channel_file(lex).stream; }
  static void items_begin(std::ostream *) {}
  static void tab(const zu_lex &, std::ostream *out) {
    if (out != nullptr) put_plainly(*out, '\t');
  }
  static void item(zu_lex &lex, std::ostream *out) {
    zu_savewrapper value;
    evaluate_expression(lex, value);
    value.get()->write(out);  // 81 on a missing or failed stream
  }
  // A trailing ";" or "," keeps the line open for the next PRINT.
  static void finish(const zu_lex &, std::ostream *out, bool line_end) {
    if (line_end && out != nullptr) {
      put_plainly(*out, '\n');
      out->flush();
    }
  }
};

// PRINT's form: to the console or to a channel given by its number, of
// numeric expressions, literals and the other text operands (string
// scalars and elements, D2STR$), the separators as reading writes them.
// Any other item (a string expression, a channel expression) has no form.
// All the expressions come first, then a check that every text operand
// can be written, and the writes after them, so that a form that refuses
// (a divisor of 0 in the last item, a bad index) has written nothing.
struct print_emitter {
  explicit print_emitter(zu_formbuilder &builder) : b(builder) {}
  zu_formbuilder &b;
  zu_op writes[zu_formbuilder::kStack * 2 + 2];
  unsigned count = 0;
  unsigned numbers = 0;  // numbers of the items so far: the next one's stack slot
  bool texts = false;    // whether a text operand is written

  static bool ends_item(int k) {
    return k == LK_SEMI || k == LK_COMMA || k == LK_EOL || k == LK_EOT || k == LK_KEYWORD;
  }

  bool ok() const { return !b.failed(); }
  bool item_room() {
    if (count + 2 < sizeof writes / sizeof writes[0]) return true;
    b.fail();
    return false;
  }
  static zu_op print_to(const zu_lex &lex) { return op_here(OP_PRINT_TO, lex); }
  // The channel is one number: an operator would go on with its expression.
  void channel(zu_lex &lex, zu_op &to) {
    if (lex.kind() != LK_DEC) return b.fail();
    zu_number n = literal_value(lex);
    if (!n.is_int) return b.fail();
    to.n = 1;
    to.v.i = n.i;
    if (!ends_item(lex.next())) b.fail();
  }
  void items_begin(const zu_op &to) { b.add(to, 0); }
  void tab(const zu_lex &lex, const zu_op &) { writes[count++] = op_here(OP_PRINT_TAB, lex); }
  void item(zu_lex &lex, const zu_op &);
  void finish(const zu_lex &lex, const zu_op &, bool line_end) {
    if (line_end) {
      writes[count] = zu_op{};
      writes[count].code = OP_PRINT_END;
      writes[count++].at = offset_here(lex);
    }
    if (texts) b.add(op_here(OP_PRINT_CHECK, lex), 0);
    for (unsigned i = 0; i < count; ++i) b.add(writes[i], 0);
    b.next = offset_here(lex);
  }
};

void print_emitter::item(zu_lex &lex, const zu_op &) {
  zu_op &o = writes[count];
  o = zu_op{};
  zu_op operand;
  unsigned written = 0;
  if (compile_operand(lex, b, operand, &written)) {
    // A text operand that an operator goes on from is a string expression.
    if (b.failed() || !ends_item(lex.kind())) return b.fail();
    o.at = offset_here(lex);
    b.add_flag(0, kPrintsText);
    if ((operand.n & kTextKind) == TEXT_LITERAL) {
      // A literal is written from the text, its characters up to a zero.
      if (written > kPieceRoom) return b.fail();
      o.code = OP_PRINT_TEXT;
      o.v.to[0] = operand.v.to[0];
      o.v.to[1] = written;
    } else {
      o.code = OP_PRINT_STRING;
      o.n = static_cast<unsigned char>(numbers);
      numbers += unsigned{operand.n} >> kTextNumbersShift;
      writes[++count] = operand;
      texts = true;
    }
  } else {
    if (b.failed() || numbers >= static_cast<unsigned>(zu_formbuilder::kStack)) return b.fail();
    o.code = OP_PRINT_NUMBER;
    o.n = static_cast<unsigned char>(numbers++);
    o.at = offset_here(lex);
  }
  ++count;
}

}  // namespace

void stmt_print(zu_lex &lex) {
  print_reader r;
  zu_statement_grammar<print_reader>::print(lex, r);
}
void compile_print(zu_lex &lex, zu_formbuilder &b) {
  print_emitter e(b);
  zu_statement_grammar<print_emitter>::print(lex, e);
}

// A channel is read through a reader of its own on the file's stream; the
// reader takes characters straight from the stream buffer and only peeks
// past the last one it consumes, so the file stays exactly past them.
// One rule for every INPUT, console or channel: a value ends where its
// expression ends, one "," or line end after it is passed over, and what is
// left on the line (`1 2`: the 2) is the next value, for this INPUT or the
// next one; a value is never dropped between two INPUTs.
namespace {

bool leaves_value(const zu_lex &source) {
  const int k = source.kind();
  return k != LK_COMMA && k != LK_EOL && k != LK_EOT;
}

}  // namespace

void stmt_input(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  if (lex.next() == LK_HASH) {
    zu_file &f = open_channel(lex);
    zu_lex source(&f.stream, &t, &t);
    source.next();
    read_into_variables(lex, source);
    // The reader consumed the value after the last one it assigned: the
    // file goes back to its start, so that the next INPUT # reads it.
    // Reading that value to its end may have met the end of the file.
    if (leaves_value(source) && !f.stream.bad()) {
      f.stream.clear();
      f.stream.seekg(source.lexeme_start());
    }
    return;
  }
  // The first INPUT from a source reads its first lexeme; a later one
  // passes over the separator the last one stopped on, and starts at a
  // value it left unread.
  if (!t.input_begun || !leaves_value(t.input_lexer)) t.input_lexer.next();
  t.input_begun = true;
  // An input that ends early leaves the remaining variables as they were.
  read_into_variables(lex, t.input_lexer);
}

// What a channel's record holds against the memory limit: the record, the
// stream's buffer and the table's entry.
constexpr std::uint64_t kChannelBytes =
    sizeof(zu_file) + BUFSIZ + kTableEntryBytes + 2 * kBlockBytes;

bool may_open(const zu_tarvo &t, bool reading) {
  return t.file_access != FILES_NONE && (t.file_access != FILES_READONLY || reading);
}

// The channel's earlier file is closed before the new one opens, so what it
// still held is on disk when the same file is opened again. A file that
// cannot be opened is no error: the channel exists with its stream failed,
// so PRINT to it raises 81 and INPUT from it reads nothing. False where the
// file the channel had lost output.
bool open_file(zu_tarvo &t, std::int32_t number, const std::string *name, bool reading) {
  auto file = std::make_unique<zu_file>(number);
  file->charge.take(&t.meter, kChannelBytes);
  zu_filetable &files = t.files;
  bool written = zu_filetable::close(files.remove(file->number));
  std::ios_base::openmode mode = reading ? std::ios_base::in | std::ios_base::binary
                                         : std::ios_base::out | std::ios_base::trunc;
  if (name != nullptr) file->stream.open(*name, mode);
  if (!file->stream.is_open()) file->stream.setstate(std::ios_base::failbit);
  files.insert(file.get());
  file.release();
  return written;
}

namespace {

// OPEN read: the name's value and the channel's, then the file opened.
struct open_reader {
  struct opening {
    zu_pos at;
    std::string name;
    bool usable = false;
  };
  static constexpr bool ok() { return true; }
  [[noreturn]] static void refuse(int code) { raise(code); }
  static void end(const zu_lex &) {}
  static void open_here(const zu_lex &lex, opening &o) { o.at = lex.lexeme_start(); }
  static void file_name(zu_lex &lex, opening &o) {
    zu_savewrapper value;
    evaluate_expression(lex, value);
    o.usable = zu::file_name(*value.get(), o.name);
  }
  static void open_channel(zu_lex &lex, opening &o, bool reading) {
    zu_tarvo &t = *interp_of(lex);
    std::int32_t number = channel_number(lex);
    if (!may_open(t, reading)) {
      lex.mark_error(o.at);  // the refusal is the statement's, not its line end's
      raise(E_FILE_ACCESS);
    }
    // The new channel is open; the file it replaced lost output.
    if (!open_file(t, number, o.usable ? &o.name : nullptr, reading)) raise(E_WRITE_STREAM);
  }
};

// OPEN's code: the channel's number, then OP_OPEN with the name's place in
// the text and OP_NAME_LENGTH with its length. Only a literal name alone has
// code (an operator after it makes a string expression).
struct open_emitter {
  zu_formbuilder &b;
  struct opening {
    std::uint32_t first = 0;  // the name's characters
    unsigned count = 0;
  };
  bool ok() const { return !b.failed(); }
  void refuse(int) { b.fail(); }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }
  static void open_here(const zu_lex &, opening &) {}
  // A name the platform cannot take (too long, holding a zero) is read.
  void file_name(zu_lex &lex, opening &o) {
    zu_op name = compile_file_name(lex, b);
    o.first = name.v.to[0];
    o.count = name.v.to[1];
  }
  void open_channel(zu_lex &lex, opening &o, bool reading) {
    compile_expression(lex, b);
    zu_op open = op_here(OP_OPEN, lex, static_cast<unsigned char>(reading ? 1 : 0));
    open.v.i = static_cast<std::int32_t>(o.first);
    zu_op name = op_here(OP_NAME_LENGTH, lex);
    name.v.i = static_cast<std::int32_t>(o.count);
    b.add(open, -1);
    b.add(name, 0);
  }
};

}  // namespace

void stmt_open(zu_lex &lex) {
  open_reader r;
  zu_statement_grammar<open_reader>::open(lex, r);
}
void compile_open(zu_lex &lex, zu_formbuilder &b) {
  open_emitter e{b};
  zu_statement_grammar<open_emitter>::open(lex, e);
}

bool run_open(const zu_form &form, const zu_code *o, const zu_number &channel, zu_tarvo &t) {
  const bool reading = (o->n & 1) != 0;
  const auto count = static_cast<std::uint32_t>(o[1].w.i);
  // Reading makes a string value of the name first, then charges the record.
  const std::uint64_t value_bytes = std::uint64_t{count} + 1 + kBlockBytes;
  const std::uint64_t most = value_bytes > kChannelBytes ? value_bytes : kChannelBytes;
  if (!may_open(t, reading) || !zu_meter::active_fits(most) || !t.meter.fits(most)) return false;
  bool written;
  try {
    std::string name(t.program_lexer.text_bytes() + static_cast<std::uint32_t>(o->w.i), count);
    written = open_file(t, as_int(channel.is_int, channel.i, channel.f), &name, reading);
  } catch (...) {
    stand_as_reading(form, t, form.at_of(o));
    throw;
  }
  if (!written) {
    stand_as_reading(form, t, form.at_of(o));
    raise(E_WRITE_STREAM);
  }
  return true;
}

// Closing writes what a file still holds; false where that failed.
bool close_channel(zu_tarvo &t, std::int32_t number) {
  return zu_filetable::close(t.files.remove(number));
}

namespace {

// CLOSE read: every named channel is closed as its number is read; then a
// final write that failed is reported with 81.
struct close_reader {
  struct closing {
    bool written = true;
  };
  static constexpr bool ok() { return true; }
  static void end(const zu_lex &) {}
  static void close_all(const zu_lex &lex) {
    if (!interp_of(lex)->files.close_all()) raise(E_WRITE_STREAM);
  }
  static void channel(zu_lex &lex, closing &c) {
    if (!close_channel(*interp_of(lex), channel_number(lex))) c.written = false;
  }
  static void closed(const zu_lex &, const closing &c) {
    if (!c.written) raise(E_WRITE_STREAM);
  }
};

// CLOSE's code: the channels' numbers, then one OP_CLOSE that closes them
// in order. A channel's expression has no effect a close could change, so
// computing them all first does what reading does; one that refuses
// leaves every channel open for reading to close.
struct close_emitter {
  zu_formbuilder &b;
  struct closing {
    unsigned count = 0;
  };
  bool ok() const { return !b.failed(); }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }
  void close_all(const zu_lex &lex) { b.add(op_here(OP_CLOSE, lex), 0); }
  void channel(zu_lex &lex, closing &c) {
    compile_expression(lex, b);
    ++c.count;
  }
  void closed(const zu_lex &lex, const closing &c) {
    b.add(op_here(OP_CLOSE, lex, static_cast<unsigned char>(c.count)), -static_cast<int>(c.count));
  }
};

}  // namespace

void stmt_close(zu_lex &lex) {
  close_reader r;
  zu_statement_grammar<close_reader>::close(lex, r);
}
void compile_close(zu_lex &lex, zu_formbuilder &b) {
  close_emitter e{b};
  zu_statement_grammar<close_emitter>::close(lex, e);
}

// A channel's number is its value's integer, as a channel expression read.
void run_close(const zu_form &form, const zu_code *o, const zu_number *channels, zu_tarvo &t) {
  bool written = true;
  if (o->n == 0) {
    written = t.files.close_all();
  } else {
    for (unsigned i = 0; i < o->n; ++i) {
      const zu_number &n = channels[i];
      if (!close_channel(t, as_int(n.is_int, n.i, n.f))) written = false;
    }
  }
  if (!written) {
    stand_as_reading(form, t, form.at_of(o));
    raise(E_WRITE_STREAM);
  }
}

// Deletion goes straight to the platform; its outcome is not reported.
void kill_file(const std::string &name) { std::remove(name.c_str()); }

namespace {

// KILL read: each name's value, the access checked, the file deleted.
struct kill_reader {
  using killing = zu_pos;
  static constexpr bool ok() { return true; }
  static void end(const zu_lex &) {}
  static void kill_here(const zu_lex &lex, killing &at) { at = lex.lexeme_start(); }
  static void kill_file(zu_lex &lex, const killing &at) {
    zu_savewrapper value;
    evaluate_expression(lex, value);
    std::string name;
    bool usable = file_name(*value.get(), name);
    if (interp_of(lex)->file_access != FILES_ALL) {
      lex.mark_error(at);
      raise(E_FILE_ACCESS);
    }
    if (usable) zu::kill_file(name);
  }
};

// KILL's code: one literal name the platform can take, alone: OP_KILL with
// its place in the text, OP_NAME_LENGTH with its length.
struct kill_emitter {
  zu_formbuilder &b;
  using killing = int;
  bool ok() const { return !b.failed(); }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }
  static void kill_here(const zu_lex &, killing &names) { names = 0; }
  void kill_file(zu_lex &lex, killing &names) {
    // A list of names is read: the access is checked at each.
    if (++names > 1) return b.fail();
    zu_op name = compile_file_name(lex, b);
    if (b.failed()) return;
    zu_op kill;
    kill.code = OP_KILL;
    kill.at = name.at;
    kill.v.i = static_cast<std::int32_t>(name.v.to[0]);
    int k = lex.kind();
    // A literal followed by anything but the list's end is not a name alone.
    if (k != LK_COMMA && k != LK_EOL && k != LK_EOT && k != LK_KEYWORD) return b.fail();
    zu_op length = op_here(OP_NAME_LENGTH, lex);
    length.v.i = static_cast<std::int32_t>(name.v.to[1]);
    b.add(kill, 0);
    b.add(length, 0);
  }
};

}  // namespace

void stmt_kill(zu_lex &lex) {
  kill_reader r;
  zu_statement_grammar<kill_reader>::kill(lex, r);
}
void compile_kill(zu_lex &lex, zu_formbuilder &b) {
  kill_emitter e{b};
  zu_statement_grammar<kill_emitter>::kill(lex, e);
}

bool run_kill(const zu_form &, const zu_code *o, zu_tarvo &t) {
  const auto count = static_cast<std::uint32_t>(o[1].w.i);
  if (t.file_access != FILES_ALL || !zu_meter::active_fits(std::uint64_t{count} + 1 + kBlockBytes))
    return false;
  kill_file(std::string(t.program_lexer.text_bytes() + static_cast<std::uint32_t>(o->w.i), count));
  return true;
}

}  // namespace zu
