// zudap_c.cpp - the C interface of zudap: a session over descriptors or a
// loopback TCP port, served on the caller's thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "session.h"
#include "zudap.h"

// Gives a C host a handle through which an editor can debug one instance. Opening and listening
// only record the handle, a copy of the source and the descriptors; the blocking work, accepting a
// client included, waits for zudap_serve. Closing shuts only the sockets made on the listening
// path, so descriptors given to zudap_open stay the caller's to close.
struct zudap_session {
  zudll_handle h = 0;
  std::string source;
  int in_fd = -1, out_fd = -1;
  int listen_fd = -1;  // zudap_listen's socket, until a client connects
  int client_fd = -1;
};

extern "C" {

zudap_session *zudap_open(zudll_handle h, const char *source, int in_fd, int out_fd) {
  int step = 0;
  if (zudll_getstep(h, &step) != 0) return nullptr;  // an unknown handle
  auto *s = new (std::nothrow) zudap_session;
  if (s == nullptr) return nullptr;
  s->h = h;
  s->source = source != nullptr ? source : "";
  s->in_fd = in_fd;
  s->out_fd = out_fd;
  return s;
}

zudap_session *zudap_listen(zudll_handle h, const char *source, int port, int *bound) {
  if (port < 0 || port > 65535) return nullptr;
  zudap_session *s = zudap_open(h, source, -1, -1);
  if (s == nullptr) return nullptr;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    delete s;
    return nullptr;
  }
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
  socklen_t len = sizeof addr;
  // Port 0 lets the system pick a free port, so the address is read back after the bind: asked for
  // 0, the host may get 49731 in `bound`.
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    ::close(fd);
    delete s;
    return nullptr;
  }
  if (bound != nullptr) *bound = ntohs(addr.sin_port);
  s->listen_fd = fd;
  return s;
}

int zudap_serve(zudap_session *s) {
  if (s == nullptr) return -1;
  // A client once accepted is kept, so a second call serves the same connection and accepts no
  // other.
  if (s->listen_fd >= 0 && s->client_fd < 0) {
    int c;
    do {
      c = ::accept4(s->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (c < 0 && errno == EINTR);
    if (c < 0) return 1;
    // A socket carries both directions; client_fd also marks it as ours to close.
    s->client_fd = s->in_fd = s->out_fd = c;
  }
  try {
    // The false leaves the instance the caller's: the session does not own it.
    zudap::dap_session session(s->h, s->source, s->in_fd, s->out_fd, false);
    return session.serve();
  } catch (...) {
    return 1;  // memory exhausted: the session ends, the host goes on
  }
}

void zudap_close(zudap_session *s) {
  if (s == nullptr) return;
  if (s->client_fd >= 0) ::close(s->client_fd);
  if (s->listen_fd >= 0) ::close(s->listen_fd);
  delete s;
}

}  // extern "C"
