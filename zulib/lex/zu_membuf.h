// zu_membuf.h - stream buffers over host memory, read and written in place.
// Program text, console input and console output buffers use them.
#pragma once

#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

namespace zu {

// Reads exactly `size` bytes in place; NUL bytes inside are ordinary
// characters. Seeking works anywhere inside the text.
class zu_membuf : public std::streambuf {
 public:
  zu_membuf() { setg(nullptr, nullptr, nullptr); }
  zu_membuf(const char *text, std::size_t size) { reset(text, size); }
  void reset(const char *text, std::size_t size) {
    char *p = const_cast<char *>(text);  // the get area is only read
    if (p == nullptr) size = 0;
    setg(p, p, p + size);
  }
  std::size_t offset() const { return static_cast<std::size_t>(gptr() - eback()); }
  // The whole text, and a move inside it without a virtual call (a jump's
  // seek, on every pass of a loop).
  const char *text() const { return eback(); }
  std::size_t size() const { return static_cast<std::size_t>(egptr() - eback()); }
  void set_offset(std::size_t at) { setg(eback(), eback() + at, egptr()); }
  // The next character to read and the end of the text, for a reader that
  // takes its characters in place (the lexer), and where it stopped.
  const char *cursor() const { return gptr(); }
  const char *end() const { return egptr(); }
  void set_cursor(const char *at) { setg(eback(), const_cast<char *>(at), egptr()); }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg   ? 0
                    : dir == std::ios_base::cur ? gptr() - eback()
                                                : egptr() - eback();
    off_type target = base + off;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }
};

// Writes into a host buffer from its first byte. With a bound, a character
// that does not fit is refused, which turns the owning stream bad; a size
// below 0 means the host vouches for the room and nothing is refused.
class zu_memoutbuf : public std::streambuf {
 public:
  zu_memoutbuf() = default;
  zu_memoutbuf(char *buffer, int size) { reset(buffer, size); }
  void reset(char *buffer, int size) {
    buffer_ = buffer;
    written_ = 0;
    unbounded_ = buffer != nullptr && size < 0;
    std::size_t room = 0;
    if (buffer == nullptr) room = 0;
    else if (size > 0) room = static_cast<std::size_t>(size);
    else if (size == 0) room = std::strlen(buffer);
    room_ = room;
    setp(nullptr, nullptr);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (buffer_ == nullptr || (!unbounded_ && written_ >= room_)) return traits_type::eof();
    buffer_[written_++] = traits_type::to_char_type(c);
    return c;
  }
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n && !traits_type::eq_int_type(overflow(traits_type::to_int_type(s[done])),
                                                 traits_type::eof()))
      ++done;
    return done;
  }

 private:
  char *buffer_ = nullptr;
  std::size_t room_ = 0;
  std::size_t written_ = 0;
  bool unbounded_ = false;
};

// An input stream that owns its memory buffer.
class zu_memistream : public std::istream {
 public:
  zu_memistream(const char *text, std::size_t size) : std::istream(nullptr), buf_(text, size) {
    rdbuf(&buf_);
  }
  std::size_t offset() const { return buf_.offset(); }

 private:
  zu_membuf buf_;
};

// An output stream that owns its memory buffer.
class zu_memostream : public std::ostream {
 public:
  zu_memostream(char *buffer, int size) : std::ostream(nullptr), buf_(buffer, size) {
    rdbuf(&buf_);
  }

 private:
  zu_memoutbuf buf_;
};

}  // namespace zu
