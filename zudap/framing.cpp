// framing.cpp - dap_framing: Content-Length headers, bodies read whole, and
// writes that go on after a signal or a short write.
#include "framing.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zudap {

// Makes one read of at most 64 KiB and returns true as soon as bytes arrive, so callers loop until
// they have enough. End of input and an error other than EINTR both set ended_, after which it
// returns false without reading.
bool dap_framing::fill() {
  if (ended_) return false;
  // Consumed bytes are dropped only when nothing unread is left, so pos_ goes back to 0 together
  // with the clear.
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(in_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

bool dap_framing::ready() {
  // The end counts as ready so that the caller goes on to read() and gets END; the timeout of 0
  // keeps poll from waiting.
  if (pos_ < buffer_.size() || ended_) return true;
  pollfd p{in_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// One header line without its CR LF; a line longer than kMaxHeaderLine is
// kept cut (it is no Content-Length line then).
bool dap_framing::line(std::string &out) {
  out.clear();
  for (;;) {
    while (pos_ < buffer_.size()) {
      char c = buffer_[pos_++];
      if (c == '\n') {
        if (!out.empty() && out.back() == '\r') out.pop_back();
        return true;
      }
      if (out.size() < kMaxHeaderLine) out.push_back(c);
    }
    if (!fill()) return false;
  }
}

dap_framing::status dap_framing::read(std::string &body) {
  std::string header;
  long long length = -1;
  bool any = false;
  for (;;) {
    if (!line(header)) return END;
    if (header.empty()) {
      if (!any) continue;  // blank lines between frames
      break;
    }
    any = true;
    static const char kName[] = "Content-Length:";
    if (header.compare(0, sizeof kName - 1, kName) == 0) {
      const char *p = header.c_str() + sizeof kName - 1;
      while (*p == ' ' || *p == '\t') ++p;
      char *end = nullptr;
      errno = 0;
      long long n = std::strtoll(p, &end, 10);
      bool digits = end != p && *end == '\0' && errno == 0 && *p != '-' && *p != '+';
      // -1 means no such header came, -2 one whose value is not a plain number: "12x" leaves end
      // at the x and gives -2, refused by the range test below. A repeated header overwrites the
      // earlier one.
      length = digits ? n : -2;
    }
  }
  if (length == -1) {
    body = "a frame without a Content-Length header";
    return BAD_FRAME;
  }
  if (length < 0 || static_cast<unsigned long long>(length) > kMaxBody) {
    body = "a Content-Length that is no length up to 16 MiB";
    return BAD_FRAME;
  }
  std::size_t n = static_cast<std::size_t>(length);
  while (buffer_.size() - pos_ < n)
    if (!fill()) return END;
  body.assign(buffer_, pos_, n);
  pos_ += n;
  return MESSAGE;
}

bool dap_framing::write(const std::string &body) {
  if (broken_) return false;
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const char *p = frame.data();
  std::size_t left = frame.size();
  while (left > 0) {
    ssize_t n = ::write(out_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Part of the frame may already be out, so broken_ stays set and later writes fail at once.
      broken_ = true;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace zudap
