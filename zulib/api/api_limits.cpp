// api_limits.cpp - exported functions that bound what a program may do in
// an instance: statements per run, memory held, and access to files.
#include "api/registry.h"

using namespace zu;

namespace {

// A value outside the range a call accepts; nothing is changed.
constexpr int kBadArgument = E_BUILTIN_ARGS;

}  // namespace

extern "C" {

ZULIB_API int zudll_setbudget(zudll_handle h, long long n) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (n < 0) return kBadArgument;
  c->interpreter->statement_budget = static_cast<std::uint64_t>(n);
  return 0;
}

ZULIB_API int zudll_setmemorylimit(zudll_handle h, long long bytes) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (bytes < 0) return kBadArgument;
  c->interpreter->meter.limit = static_cast<std::uint64_t>(bytes);
  return 0;
}

ZULIB_API int zudll_setfileaccess(zudll_handle h, int mode) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (mode != FILES_ALL && mode != FILES_NONE && mode != FILES_READONLY) return kBadArgument;
  c->interpreter->file_access = mode;
  return 0;
}

}  // extern "C"
