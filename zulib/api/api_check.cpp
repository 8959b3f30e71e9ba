// api_check.cpp - zudll_check and zudll_checkinstance, the exported checker:
// the findings of a program text handed to the host one by one, never run.
#include <climits>
#include <cstring>

#include "api/registry.h"
#include "api/zudll_control.h"
#include "interp/zu_checker.h"
#include "interp/zu_tarvo.h"

using namespace zu;

namespace {

// Checks a program text without running it, hands each finding to the host's callback and counts
// errors and warnings apart. Both exported functions fill a zu_host_names with lookups and leave
// the rest to one shared routine. The string library's names come from a temporary instance that
// lives for one call; a check against an instance also looks up that instance's own functions,
// variables and arrays. Lookup lengths count the closing NUL, so a two-letter name is sought with
// length 3.
bool has(zu_table<zu_api> &t, const std::string &name) {
  return t.find_named(name.c_str(), static_cast<unsigned>(name.size() + 1)) != nullptr;
}

// An instance with the string library on, whose functions name the
// library: the checker then knows its names from the library itself.
class library_names {
 public:
  // When the library cannot be opened the half-made instance is deleted and h_ becomes 0;
  // contains() then answers false for every name, and the check still runs.
  library_names() : h_(zudll_create()) {
    if (h_ != 0 && zudll_openstrings(h_) != 0) {
      int deleted = 0;
      zudll_delete(h_, &deleted);
      h_ = 0;
    }
  }
  ~library_names() {
    int deleted = 0;
    if (h_ != 0) zudll_delete(h_, &deleted);
  }
  library_names(const library_names &) = delete;
  library_names &operator=(const library_names &) = delete;

  bool contains(const std::string &name) const {
    zudll_control *c = h_ != 0 ? find_instance(h_) : nullptr;
    return c != nullptr && has(c->interpreter->functions, name);
  }

 private:
  zudll_handle h_;
};

int report(const char *text, int length, const zu_host_names &host, zudll_checkfn fn,
           void *userdata, int *errors, int *warnings) {
  int found_errors = 0;
  int found_warnings = 0;
  int code = barrier([&] {
    // A positive length is taken as given, so 5 reads five bytes even past a NUL; 0 or a negative
    // one reads up to the NUL, and a null text is empty.
    std::size_t size = text == nullptr ? 0
                       : length > 0    ? static_cast<std::size_t>(length)
                                       : std::strlen(text);
    for (const zu_finding &f : check_program(text, size, host)) {
      // The order of the codes decides: those below ZU_W_THEN_NUMBER are errors, that one and
      // those above it warnings.
      if (f.code < ZU_W_THEN_NUMBER) ++found_errors;
      else ++found_warnings;
      if (fn != nullptr) fn(userdata, f.line, f.column, f.code, f.message.c_str());
    }
  });
  // On a failure the caller's counts stay untouched, though the callback may already have had some
  // findings.
  if (code != 0) return code;
  if (errors != nullptr) *errors = found_errors;
  if (warnings != nullptr) *warnings = found_warnings;
  return 0;
}

}  // namespace

extern "C" {

ZULIB_API int zudll_check(const char *text, int length, zudll_checkfn fn, void *userdata,
                          int *errors, int *warnings) {
  library_names library;
  zu_host_names host;
  // The lambda holds `library` by reference, so `library` must outlive the check.
  host.library = [&](const std::string &name) { return library.contains(name); };
  return report(text, length, host, fn, userdata, errors, warnings);
}

ZULIB_API int zudll_checkinstance(zudll_handle h, const char *text, int length, zudll_checkfn fn,
                                  void *userdata, int *errors, int *warnings) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo &t = *c->interpreter;
  library_names library;
  zu_host_names host;
  host.library = [&](const std::string &name) { return library.contains(name); };
  host.function = [&](const std::string &name) { return has(t.functions, name); };
  host.variable = [&](const std::string &name) {
    const unsigned n = static_cast<unsigned>(name.size() + 1);
    // Scalars and arrays sit in separate tables; a name in either one counts as known.
    return t.variables.find_named(name.c_str(), n) != nullptr ||
           t.arrays.find_named(name.c_str(), n) != nullptr;
  };
  return report(text, length, host, fn, userdata, errors, warnings);
}

}  // extern "C"
