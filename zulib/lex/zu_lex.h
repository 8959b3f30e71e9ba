// zu_lex.h - zu_lex, the lexeme reader over one character stream.
// Reads one lexeme per call through the stream buffer and classifies names.
#pragma once

#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <utility>

#include "base/mvect.h"
#include "base/zu_limits.h"
#include "lex/zu_membuf.h"
#include "symbols/zu_names.h"

namespace zu {

class zu_names;
class zu_keywords;
struct zu_operator;
class zu_api;
class zu_varone;
class zu_vararray;

// Lexeme kinds; the numbers are reported to the host.
enum lex_kind : int {
  LK_PLUS = 0,
  LK_MINUS = 1,
  LK_MUL = 2,
  LK_DIV = 3,
  LK_POW = 4,
  LK_EQ = 5,
  LK_LPAREN = 6,
  LK_RPAREN = 7,
  LK_STRING = 8,
  LK_SEMI = 9,
  LK_COMMA = 10,
  LK_EOT = 11,
  LK_EOL = 12,
  LK_LT = 13,
  LK_GT = 14,
  LK_HASH = 15,
  LK_AT = 16,
  LK_DEC = 17,
  LK_HEX = 18,
  LK_FLOAT = 19,
  LK_FUNC = 20,
  LK_KEYWORD = 21,
  LK_SCALAR = 22,
  LK_ARRAY = 23,
  LK_NEWNAME = 24,
  LK_OTHER = 25,
};

using zu_pos = std::streampos;

class zu_lex {
 public:
  // Names are classified against `names` and `keywords`, given together;
  // with both null the lexer is a plain reader and every name is a new name.
  zu_lex(std::istream *stream, zu_names *names, zu_keywords *keywords);
  zu_lex(const zu_lex &) = delete;
  zu_lex &operator=(const zu_lex &) = delete;

  // Replaces the current lexeme by the next one and returns its kind.
  // Raises 9 without a stream, and 6, 54, 55, 56, 57 for bad text. Host
  // memory never fails a read; other streams go through the guard.
  int next() { return memory_ != nullptr ? read_next<false>() : read_guarded<false>(); }
  // Reads the next lexeme as next() does, with the same errors at the same
  // places, but looks a name up among the keywords only: any other name is
  // a new name, with no hash and no record. For a pass over the whole text
  // that uses no name's record (a load's), where the lookups in the name
  // tables would be thrown away.
  int scan() { return memory_ != nullptr ? read_next<true>() : read_guarded<true>(); }

  int kind() const { return kind_; }
  const char *text() const { return text_; }
  unsigned text_length() const { return length_; }  // counts the zero
  zu_operator *keyword() const {
    return kind_ == LK_KEYWORD ? static_cast<zu_operator *>(found_) : nullptr;
  }
  zu_api *function() const { return kind_ == LK_FUNC ? static_cast<zu_api *>(found_) : nullptr; }
  zu_varone *scalar() const {
    return kind_ == LK_SCALAR ? static_cast<zu_varone *>(found_) : nullptr;
  }
  zu_vararray *array() const {
    return kind_ == LK_ARRAY ? static_cast<zu_vararray *>(found_) : nullptr;
  }
  zu_names *names() const { return names_; }
  std::istream *stream() const { return stream_; }

  // True when the current lexeme's text is exactly `w` (bytes and length).
  template <unsigned N>
  bool is(const char (&w)[N]) const {
    return length_ == N && std::memcmp(text_, w, N) == 0;
  }

  zu_pos lexeme_start() const { return lexeme_start_; }
  zu_pos rewind_position() const { return rewind_; }
  void set_rewind_position(zu_pos p) { rewind_ = p; }
  void set_lexeme_start(zu_pos p) { lexeme_start_ = p; }

  // Attaches another stream (or none); lexeme start and rewind position
  // become its current position (zero without a stream).
  void attach(std::istream *stream);

  // The stream's read position; zero without a stream. Taken before every
  // lexeme, so a program held in memory answers without a virtual call.
  zu_pos tell() const {
    if (memory_ != nullptr) return zu_pos(static_cast<std::streamoff>(memory_->offset()));
    return tell_stream();
  }
  // Clears the stream's error state and moves it to p. A move within a
  // text in memory whose stream is in good state is done here, inline: loops
  // and jumps do it on every pass.
  void seek(zu_pos p) {
    std::streamoff to = p;
    if (memory_ != nullptr && stream_ != nullptr && to >= 0 &&
        static_cast<std::size_t>(to) <= memory_->size() &&
        stream_->rdstate() == std::ios_base::goodbit) {
      memory_->set_offset(static_cast<std::size_t>(to));
      return;
    }
    seek_any(p);
  }
  // Moves back so the current lexeme is read again.
  void back_to_lexeme_start() { seek(lexeme_start_); }
  // A jump: seek, then read the next lexeme.
  int jump(zu_pos p) {
    seek(p);
    return next();
  }

  // Reads lexemes up to an end of line or the end of text, which stays current.
  void skip_line();

  // Where an error arose, for the host that shows it: by default the
  // current lexeme, or an earlier lexeme marked as the culprit (the
  // operator whose operation failed, the IF or FOR that found no end). The
  // first mark after clear_error_mark wins, so an inner failure keeps its
  // own place as the error unwinds through outer ones.
  void mark_error(zu_pos p) {
    if (!error_marked_) {
      error_start_ = p;
      error_marked_ = true;
    }
  }
  void clear_error_mark() { error_marked_ = false; }
  // Runs f; when it fails, the lexeme that began at `at` is the place.
  template <class F>
  void blame(const zu_pos &at, F &&f) {
    try {
      f();
    } catch (...) {
      mark_error(at);
      throw;
    }
  }
  zu_pos error_start() const { return error_marked_ ? error_start_ : lexeme_start_; }

  // Looks a name lexeme up again, for a reader that met the name earlier
  // than it uses it (the DATA reader); other kinds are left alone.
  void reclassify();

  // Whether the text is held in memory, where offsets are plain byte
  // counts from its start; and its size then.
  bool in_memory() const { return memory_ != nullptr; }
  std::size_t text_size() const { return memory_ != nullptr ? memory_->size() : 0; }
  // The text's bytes, when it is held in memory; null otherwise.
  const char *text_bytes() const { return memory_ != nullptr ? memory_->text() : nullptr; }
  // The current lexeme's position (where reading it began, blanks before
  // it included) as a byte offset.
  std::size_t offset_of_lexeme() const {
    return static_cast<std::size_t>(std::streamoff(lexeme_start_));
  }

 private:
  void seek_any(zu_pos p);
  template <bool kKeywordsOnly>
  int read_next();
  template <bool kKeywordsOnly>
  int read_guarded();
  // The current lexeme becomes the end of text; the stream gets `state`.
  int end_of_text(std::ios_base::iostate state);
  int read_from_stream();
  // Inlined into read_next: it is the lexer's path for every program held
  // in memory.
  [[gnu::always_inline]] int read_in_memory();
  [[noreturn]] void number_error(int code, unsigned n, const char *at);
  void other_character();
  int read_number(int first);
  int read_name(int first);
  int read_string(int quote);
  void store(char c);
  void classify_name();
  void classify_in_tables();
  void too_long();
  zu_pos tell_stream() const;

  zu_names *names_;
  zu_keywords *keywords_;
  int kind_ = LK_EOT;
  // The lexeme being read, kLexemeBuffer bytes; none until the first one.
  mvect_common<mstore_dynamicalloc<char, unsigned>> buffer_;
  const char *text_;
  unsigned length_ = 1;
  unsigned fill_ = 0;      // characters stored while a lexeme is being read
  void *found_ = nullptr;  // the record of a keyword or a name in a table, by kind_
  zu_pos lexeme_start_{0};
  zu_pos rewind_{0};
  zu_pos error_start_{0};
  bool error_marked_ = false;
  std::istream *stream_ = nullptr;
  const std::ios *state_ = nullptr;  // the stream's state, found once per stream
  zu_membuf *memory_ = nullptr;      // the stream's buffer when it is host memory
  std::uint32_t hash_ = 0;           // of the current name
};

// The name a zero-terminated text begins with, as the lexer reads it: it
// starts `start` characters in, past the blanks, and its length is
// returned; 0 when the text begins with no name.
unsigned name_at(const char *text, unsigned &start);
// The kind a name lexeme of this text (its length with the zero, its
// name_hash) is classified as against the tables given (either may be null):
// a keyword, then a function, scalar or array, else a new name; `found`
// gets the record and is left alone for a new name.
int classify_name_text(const char *text, unsigned length_with_zero, std::uint32_t hash,
                       zu_names *names, zu_keywords *keywords, void *&found);

// Fills up to three buffers with the program lines around the stream's
// position; the stream's position is the same afterwards. Absent buffers or
// a size below 1 take no line.
// With `at`, the lines are those around `at` instead of the stream's
// position, each buffer takes its own line whether the others are given or
// not, and `at` on the first line gives an empty line before it.
void extract_lines(std::istream &s, int size, char *before, char *current, char *after,
                   const zu_pos *at = nullptr);

// Line and column (both from 1) of the lexeme that starts at `at`, or of
// the blanks before it, in the text that starts at `from`; line ends are
// counted as the lexer reads them. The stream's position and state are the
// same afterwards.
struct zu_text_point {
  int line = 0;
  int column = 0;
  zu_pos lexeme{0};  // where the lexeme itself starts, after the blanks
};
zu_text_point locate(std::istream &s, zu_pos from, zu_pos at);

}  // namespace zu
