// zu_lex.cpp - reading lexemes: blanks, line ends, numbers, names, strings.
// Characters come straight from the stream buffer; nothing is allocated per lexeme.
#include "lex/zu_lex.h"

#include "base/zu_err.h"
#include "lex/zu_keywords.h"
#include "symbols/zu_api.h"
#include "symbols/zu_names.h"
#include "symbols/zu_varbase.h"

namespace zu {

namespace {

using traits = std::char_traits<char>;
constexpr int kEof = traits::eof();

// Text of the end of text and of an unknown character: no word equals it.
constexpr char kNoText[] = "";

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_hex_letter(int c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }
inline bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\f'; }
// The characters of a name after its first, and its first (a letter), by
// a table: the lexer's most frequent question.
struct name_chars {
  bool inner[256] = {};
  bool first[256] = {};
  constexpr name_chars() {
    for (int c = 0; c < 256; ++c) {
      first[c] = is_alpha(c);
      inner[c] = is_alpha(c) || is_digit(c) || c == '_' || c == '$' || c == '%';
    }
  }
};
constexpr name_chars kNameChars;
inline bool is_name_char(int c) { return c >= 0 && c < 256 && kNameChars.inner[c]; }
inline bool is_name_start(int c) { return kNameChars.first[c]; }
inline int byte_at(const char *p) { return static_cast<unsigned char>(*p); }
constexpr int kNoLexeme = -1;

int single_char_kind(int c) {
  switch (c) {
    case '+': return LK_PLUS;
    case '-': return LK_MINUS;
    case '*': return LK_MUL;
    case '/': return LK_DIV;
    case '^': return LK_POW;
    case '=': return LK_EQ;
    case '(': return LK_LPAREN;
    case ')': return LK_RPAREN;
    case ';': return LK_SEMI;
    case ',': return LK_COMMA;
    case '<': return LK_LT;
    case '>': return LK_GT;
    case '#': return LK_HASH;
    case '@': return LK_AT;
    default: return -1;
  }
}

}  // namespace

zu_lex::zu_lex(std::istream *stream, zu_names *names, zu_keywords *keywords)
    : names_(names), keywords_(keywords), text_(kNoText) {
  attach(stream);
}

void zu_lex::attach(std::istream *stream) {
  text_ = kNoText;
  length_ = 1;
  stream_ = stream;
  state_ = stream;
  memory_ = stream ? dynamic_cast<zu_membuf *>(stream->rdbuf()) : nullptr;
  lexeme_start_ = rewind_ = tell();
}

zu_pos zu_lex::tell_stream() const {
  if (stream_ == nullptr || stream_->rdbuf() == nullptr) return zu_pos(0);
  return stream_->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

void zu_lex::seek_any(zu_pos p) {
  if (stream_ == nullptr) return;
  std::streamoff to = p;
  if (memory_ != nullptr && to >= 0 && static_cast<std::size_t>(to) <= memory_->size()) {
    // Text in memory: the same move without the stream's virtual calls.
    if (stream_->rdstate() != std::ios_base::goodbit) stream_->clear();
    memory_->set_offset(static_cast<std::size_t>(to));
    return;
  }
  stream_->clear();
  if (stream_->rdbuf() != nullptr) stream_->rdbuf()->pubseekpos(p, std::ios_base::in);
}

void zu_lex::too_long() {
  back_to_lexeme_start();
  raise(E_TOO_LONG);
}

inline void zu_lex::store(char c) {
  if (fill_ >= kLexemeBuffer - 1) too_long();
  buffer_[fill_++] = c;
}

void zu_lex::skip_line() {
  int k;
  do {
    k = next();
  } while (k != LK_EOL && k != LK_EOT);
}

// A stream whose reads fail, such as a directory that opened as a file,
// reads as an empty text like one that could not be opened, instead of
// throwing the standard library's failure through the run.
template <bool kKeywordsOnly>
int zu_lex::read_guarded() {
  try {
    return read_next<kKeywordsOnly>();
  } catch (const std::ios_base::failure &) {
    return end_of_text(std::ios_base::badbit | std::ios_base::eofbit);
  }
}

int zu_lex::end_of_text(std::ios_base::iostate state) {
  stream_->setstate(state);
  kind_ = LK_EOT;
  text_ = kNoText;
  length_ = 1;
  return kind_;
}

// The same lexeme, with the same errors at the same places and the same
// characters stored before them, read in place from a text in memory:
// through local pointers, with no call per character.
inline int zu_lex::read_in_memory() {
  const char *p = memory_->cursor();
  const char *const end = memory_->end();
  if (!stream_->good()) {
    end_of_text(std::ios_base::eofbit);
    return kNoLexeme;
  }
  while (p != end && is_blank(byte_at(p))) ++p;
  if (p == end) {
    memory_->set_cursor(p);
    end_of_text(std::ios_base::eofbit);
    return kNoLexeme;
  }
  const char *const start = p;
  const int c = byte_at(p++);
  char *out = buffer_.data();
  constexpr unsigned kMost = kLexemeBuffer - 1;  // characters a lexeme may have
  if (is_name_start(c)) {
    unsigned n = 1;
    out[0] = static_cast<char>(c);
    for (; p != end && is_name_char(byte_at(p)); ++p) {
      if (n >= kMost) {
        fill_ = n;
        too_long();
      }
      out[n++] = *p;
    }
    fill_ = n;
    memory_->set_cursor(p);
    return LK_NEWNAME;
  }
  if (is_line_end(c)) {
    int partner = c == '\n' ? '\r' : '\n';
    if (p != end && byte_at(p) == partner) ++p;
    out[fill_++] = static_cast<char>(c);
    memory_->set_cursor(p);
    return LK_EOL;
  }
  int k = single_char_kind(c);
  if (k >= 0) {
    out[fill_++] = static_cast<char>(c);
    memory_->set_cursor(p);
    return k;
  }
  if (c == '"' || c == '\'') {
    const void *quote = std::memchr(p, c, static_cast<std::size_t>(end - p));
    const char *stop = quote != nullptr ? static_cast<const char *>(quote) + 1 : end;
    std::size_t n = static_cast<std::size_t>(stop - start);
    if (n > kMost) {
      std::memcpy(out, start, kMost);
      fill_ = kMost;
      too_long();
    }
    std::memcpy(out, start, n);
    fill_ = static_cast<unsigned>(n);
    memory_->set_cursor(stop);
    if (quote == nullptr) {
      back_to_lexeme_start();
      raise(E_NO_QUOTE);
    }
    return LK_STRING;
  }
  if (is_digit(c) || c == '.') {
    bool point = c == '.';
    bool hex = false;
    unsigned n = 1;
    out[0] = static_cast<char>(c);
    for (; p != end; ++p) {
      int d = byte_at(p);
      if (d == '.') {
        if (point) number_error(E_TWO_POINTS, n, p);
        point = true;
      } else if (d == 'x' || d == 'X') {
        if (hex || !(n == 1 && out[0] == '0')) number_error(E_HEX_FORMAT, n, p);
        hex = true;
      }
      if (point && hex) number_error(E_POINT_IN_HEX, n, p);
      if (!(is_digit(d) || d == '.' || d == 'x' || d == 'X' || (hex && is_hex_letter(d)))) break;
      if (n >= kMost) {
        fill_ = n;
        too_long();
      }
      out[n++] = static_cast<char>(d);
    }
    fill_ = n;
    memory_->set_cursor(p);
    return point ? LK_FLOAT : hex ? LK_HEX : LK_DEC;
  }
  memory_->set_cursor(p);
  other_character();
  return kNoLexeme;
}

// An error in a number leaves the stream on the character that raised it,
// unread, with the `n` characters before it stored.
void zu_lex::number_error(int code, unsigned n, const char *at) {
  fill_ = n;
  memory_->set_cursor(at);
  raise(code);
}

// Reads the lexeme from the text.
template <bool kKeywordsOnly>
int zu_lex::read_next() {
  if (stream_ == nullptr) raise(E_READ_STREAM);
  // Taken with the first lexeme, before anything changes: an instance whose
  // program reads no console input and no DATA never holds those lexers'.
  if (buffer_.data() == nullptr) buffer_ = decltype(buffer_)(kLexemeBuffer);
  found_ = nullptr;
  fill_ = 0;
  lexeme_start_ = tell();
  int k = memory_ != nullptr ? read_in_memory() : read_from_stream();
  if (k < 0) return kind_;  // the end of text, or a character that begins no lexeme
  buffer_[fill_] = '\0';
  text_ = buffer_.data();
  length_ = fill_ + 1;
  kind_ = k;
  if (k == LK_NEWNAME) {
    if constexpr (kKeywordsOnly) {
      if (keywords_ != nullptr) {
        if (zu_operator *op = keywords_->find_operator(text_, length_)) {
          found_ = op;
          kind_ = LK_KEYWORD;
        }
      }
    } else {
      classify_name();
    }
  }
  return kind_;
}

// The lexeme's characters one by one through the stream buffer: its kind,
// or kNoLexeme where the current lexeme is made already.
int zu_lex::read_from_stream() {
  std::streambuf *sb = stream_->rdbuf();
  int c = kEof;
  if (stream_->good() && sb != nullptr) {
    do {
      c = sb->sbumpc();
    } while (is_blank(c));
  }
  // A failed stream reads as an empty text, again and again.
  if (c == kEof) {
    end_of_text(std::ios_base::eofbit);
    return kNoLexeme;
  }
  if (is_line_end(c)) {
    int partner = c == '\n' ? '\r' : '\n';
    if (sb->sgetc() == partner) sb->sbumpc();
    buffer_[fill_++] = static_cast<char>(c);
    return LK_EOL;
  }
  int k = single_char_kind(c);
  if (k >= 0) {
    buffer_[fill_++] = static_cast<char>(c);
    return k;
  }
  if (c == '"' || c == '\'') return read_string(c);
  if (is_digit(c) || c == '.') return read_number(c);
  if (is_alpha(c)) return read_name(c);
  other_character();
  return kNoLexeme;
}

void zu_lex::other_character() {
  kind_ = LK_OTHER;
  text_ = kNoText;
  length_ = 1;
}

template int zu_lex::read_next<false>();
template int zu_lex::read_next<true>();
template int zu_lex::read_guarded<false>();
template int zu_lex::read_guarded<true>();

int zu_lex::read_string(int quote) {
  std::streambuf *sb = stream_->rdbuf();
  store(static_cast<char>(quote));
  for (;;) {
    int c = sb->sbumpc();
    if (c == kEof) {
      back_to_lexeme_start();
      raise(E_NO_QUOTE);
    }
    store(static_cast<char>(c));
    if (c == quote) return LK_STRING;
  }
}

int zu_lex::read_number(int first) {
  std::streambuf *sb = stream_->rdbuf();
  bool point = first == '.';
  bool hex = false;
  store(static_cast<char>(first));
  for (;;) {
    int c = sb->sgetc();
    if (c == kEof) break;
    if (c == '.') {
      if (point) raise(E_TWO_POINTS);
      point = true;
    } else if (c == 'x' || c == 'X') {
      if (hex) raise(E_HEX_FORMAT);
      if (!(fill_ == 1 && buffer_[0] == '0')) raise(E_HEX_FORMAT);
      hex = true;
    }
    if (point && hex) raise(E_POINT_IN_HEX);
    if (is_digit(c) || c == '.' || c == 'x' || c == 'X' || (hex && is_hex_letter(c))) {
      sb->sbumpc();
      store(static_cast<char>(c));
    } else {
      break;
    }
  }
  return point ? LK_FLOAT : hex ? LK_HEX : LK_DEC;
}

int zu_lex::read_name(int first) {
  std::streambuf *sb = stream_->rdbuf();
  store(static_cast<char>(first));
  for (int c = sb->sgetc(); c != kEof && is_name_char(c); c = sb->sgetc()) {
    sb->sbumpc();
    store(static_cast<char>(c));
  }
  return LK_NEWNAME;
}

// found_ is null on entry.
void zu_lex::classify_name() {
  hash_ = name_hash_of_buffer(text_, length_);  // the buffer has kLexemeBuffer bytes
  kind_ = classify_name_text(text_, length_, hash_, names_, keywords_, found_);
}

// By the name's hash in hash_; found_ is null on entry.
void zu_lex::classify_in_tables() {
  kind_ = classify_name_text(text_, length_, hash_, names_, nullptr, found_);
}

void zu_lex::reclassify() {
  if (kind_ < LK_FUNC || kind_ > LK_NEWNAME) return;
  found_ = nullptr;
  classify_name();
}

unsigned name_at(const char *text, unsigned &start) {
  unsigned i = 0;
  while (is_blank(static_cast<unsigned char>(text[i]))) ++i;
  start = i;
  if (!is_alpha(static_cast<unsigned char>(text[i]))) return 0;
  while (is_name_char(static_cast<unsigned char>(text[++i]))) {
  }
  return i - start;
}

// Keyword, then function, scalar, array; the first hit decides.
int classify_name_text(const char *text, unsigned length_with_zero, std::uint32_t hash,
                       zu_names *names, zu_keywords *keywords, void *&found) {
  if (keywords != nullptr) {
    if (zu_operator *op = keywords->find_operator(text, length_with_zero)) {
      found = op;
      return LK_KEYWORD;
    }
  }
  if (names == nullptr) return LK_NEWNAME;
  if (zu_api *f = names->functions.find_named(text, length_with_zero, hash)) {
    found = f;
    return LK_FUNC;
  }
  if (zu_varone *v = names->variables.find_named(text, length_with_zero, hash)) {
    found = v;
    return LK_SCALAR;
  }
  if (zu_vararray *a = names->arrays.find_named(text, length_with_zero, hash)) {
    found = a;
    return LK_ARRAY;
  }
  return LK_NEWNAME;
}

}  // namespace zu
