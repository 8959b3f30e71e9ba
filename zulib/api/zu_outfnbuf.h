// zu_outfnbuf.h - the console output of zudll_setoutfn and zudll_setoutlines:
// a stream that hands text to a host function the moment it is written, or
// line by line.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include "base/zu_limits.h"
#include "zulib.h"

namespace zu {

// Piece by piece, nothing is buffered, so nothing can be cut or left behind
// when a run stops. Line by line, each line is handed over once it is
// complete, with its "\n"; the library holds the line begun until then
// (at most kMaxHeldLine bytes) and hands it over early when asked
// (deliver_held). A null function swallows the text.
class zu_outfnbuf : public std::streambuf {
 public:
  zu_outfnbuf(zudll_outfn fn, void *userdata, bool lines)
      : fn_(fn), userdata_(userdata), lines_(lines) {}

  // Hands over the line begun and not yet complete, if any. The text is
  // moved out first: the function may replace this very stream meanwhile.
  void deliver_held() {
    if (held_.empty()) return;
    std::string line = std::move(held_);
    held_ = std::string();
    deliver(line.data(), static_cast<std::streamsize>(line.size()));
  }
  bool holds_text() const { return !held_.empty(); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    take(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    take(s, n);
    return n;
  }

 private:
  void take(const char *s, std::streamsize n) {
    if (!lines_) {
      deliver(s, n);
      return;
    }
    while (n > 0) {
      const void *nl = std::memchr(s, '\n', static_cast<std::size_t>(n));
      std::streamsize line = nl ? static_cast<const char *>(nl) - s + 1 : n;
      std::streamsize room = static_cast<std::streamsize>(kMaxHeldLine - held_.size());
      std::streamsize piece = std::min(line, room);
      bool ends = (nl != nullptr && piece == line) || piece == room;
      if (ends && held_.empty()) {
        deliver(s, piece);  // a whole line, or a full piece, needs no holding
      } else {
        held_.append(s, static_cast<std::size_t>(piece));
        if (ends) deliver_held();
      }
      s += piece;
      n -= piece;
    }
  }

  void deliver(const char *s, std::streamsize n) {
    while (n > 0) {
      int piece = static_cast<int>(std::min<std::streamsize>(n, INT_MAX));
      if (fn_ != nullptr) fn_(userdata_, s, piece);
      s += piece;
      n -= piece;
    }
  }

  zudll_outfn fn_;
  void *userdata_;
  bool lines_;
  std::string held_;
};

// An output stream that owns its host-function buffer.
class zu_outfnstream : public std::ostream {
 public:
  zu_outfnstream(zudll_outfn fn, void *userdata, bool lines)
      : std::ostream(nullptr), buf_(fn, userdata, lines) {
    rdbuf(&buf_);
  }
  zu_outfnbuf &buffer() { return buf_; }

 private:
  zu_outfnbuf buf_;
};

}  // namespace zu
