// fuzz_host.cpp - fuzz target over sequences of interface calls: the bytes
// choose calls on two instance slots (create, delete, load, run, every
// variable and array call with names and index expressions from the bytes,
// redirections, line extraction with fuzzed sizes) and host functions that
// call back into the interface while a run or an index expression is in
// progress.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kSlots = 2;
constexpr int kMaxCalls = 200;
constexpr int kMaxRunsPerCall = 50;
constexpr int kBufferSize = 4096;

// Names worth meeting often; any other name comes from the bytes.
const char *const kNames[] = {
    "A",      "A%",       "A$",        "B",      "I",       "S$",      "ARR",
    "ARR%",   "ARR$",     "ARR(1)",    "ARR(2,2)", "ARR%(I)", "ARR$(1,1,1)",
    "ARR(HI%(1))", "HF",  "HI%",       "HS$",    "RND",     "X$",      "",
    "ARR(0)", "ARR(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)", "123", "PRINT"};
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

struct slot {
  zudll_handle h = 0;
  char out[kBufferSize + 1];
};
slot slots[kSlots];

// Texts the library reads in place stay alive until the input ends.
std::deque<std::string> kept;
const std::string &keep(std::string s) {
  kept.push_back(std::move(s));
  return kept.back();
}

// The bytes of the current input, shared with the host functions, which
// take their next action from them.
fuzz::bytes *input = nullptr;
int depth = 0;  // host functions calling host functions stop here

std::string name_from(fuzz::bytes &in) {
  std::uint8_t b = in.byte();
  if (b < 200) return kNames[b % kNameCount];
  return in.text(64);
}

zudll_handle other_than(zudll_handle h) {
  for (const slot &s : slots)
    if (s.h != 0 && s.h != h) return s.h;
  return h;
}

void call(zudll_handle h, fuzz::bytes &in);

// A host function does one interface call chosen by the bytes, on its own
// instance or on the other one, then returns a value.
void callback_action(zudll_handle h) {
  if (input == nullptr || depth >= 3) return;
  ++depth;
  call(input->byte() & 1 ? other_than(h) : h, *input);
  --depth;
}

float host_float(zudll_handle h, const char *, const int *descrf, const int *, const int *,
                 const float *parf, const int *, const char *) {
  callback_action(h);
  return descrf[0] > 0 ? parf[0] : 0.5f;
}

int host_int(zudll_handle h, const char *, const int *, const int *descri, const int *,
             const float *, const int *pari, const char *) {
  callback_action(h);
  return descri[0] > 0 ? pari[descri[0] - 1] : 1;
}

const char *host_string(zudll_handle h, const char *argtext, const int *, const int *,
                        const int *descrc, const float *, const int *, const char *parc) {
  callback_action(h);
  return zudll_getstringparam(descrc, parc, 0)[0] ? parc : argtext;
}

const char *host_string_owned(zudll_handle h, const char *, const int *, const int *,
                              const int *, const float *, const int *, const char *) {
  callback_action(h);
  char *p = zudll_new(4);
  if (p != nullptr) std::memcpy(p, "new", 4);
  return p;
}

// An output function: takes the text, and now and then acts on the instance
// whose handle the user data holds, as a host function does.
void take_output(void *userdata, const char *text, int length) {
  if (length < 1 || text == nullptr) __builtin_trap();
  zudll_handle h = *static_cast<zudll_handle *>(userdata);
  if (input != nullptr && (input->byte() & 3) == 0) callback_action(h);
}

// Labels a program may have, and texts that are none.
const char *const kLabels[] = {"10", "100", "20", "0100", "", "x", "1 0", "99999999999"};

void read_string(zudll_handle h, const std::string &name, const unsigned *indices) {
  int length = -1, kind = 3, ok = 0;
  zudll_strlenvar(h, name.c_str(), &length, indices, &kind);
  // The unbounded read trusts zudll_strlenvar; that is only sound when no
  // index expression (and so no host function) runs between the two calls.
  bool fixed = indices != nullptr || name.find('(') == std::string::npos;
  if (kind == 2 && length >= 0 && fixed) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    zudll_readvar3(h, name.c_str(), buffer.data(), indices, &ok);
  }
  char small[16];
  zudll_readvar3n(h, name.c_str(), small, static_cast<int>(input->byte() % 17), indices, &ok);
}

void call(zudll_handle h, fuzz::bytes &in) {
  int ok = 0, kind = 0, stop = 0, value = 0;
  float f = 0;
  unsigned indices[21];
  for (unsigned &i : indices) i = 1;
  std::uint8_t op = in.byte();
  switch (op % 24) {
    case 0: {  // the program: text from the bytes, in place
      const std::string &text = keep(in.text(1024));
      zudll_load1(h, text.data(), static_cast<int>(text.size()), in.byte() & 1);
      break;
    }
    case 1:
    case 2:
      for (int run = 0; run < kMaxRunsPerCall; ++run) {
        int rc = zudll_run(h, &stop);
        if (rc != 0 || stop == 1 || stop == 2 || stop == 5 || (in.byte() & 7) == 0) break;
      }
      break;
    case 3:
      zudll_setstep(h, in.byte() & 1);
      break;
    case 4: {
      std::uint8_t k = in.byte();
      std::uint8_t flags = in.byte();
      fuzz::set_break(h, fuzz::kKeywords[k % fuzz::kKeywordCount], flags & 1, flags & 2);
      break;
    }
    case 5: {
      std::string name = name_from(in);
      std::uint8_t how = in.byte();
      const unsigned *ix = (how & 4) ? indices : nullptr;
      if (ix) indices[0] = in.byte() % 4;
      if (how % 4 == 0) zudll_writevar1(h, name.c_str(), 1.25f, ix, &ok);
      else if (how % 4 == 1) zudll_writevar2(h, name.c_str(), static_cast<int>(in.u32()), ix, &ok);
      else zudll_writevar3(h, name.c_str(), in.text(300).c_str(), ix, &ok);
      break;
    }
    case 6: {
      std::string name = name_from(in);
      std::uint8_t how = in.byte();
      const unsigned *ix = (how & 4) ? indices : nullptr;
      if (ix) indices[0] = in.byte() % 4;
      if (how % 4 == 0) zudll_readvar1(h, name.c_str(), &f, ix, &ok);
      else if (how % 4 == 1) zudll_readvar2(h, name.c_str(), &value, ix, &ok);
      else read_string(h, name, ix);
      break;
    }
    case 7:
      zudll_createvar(h, name_from(in).c_str());
      break;
    case 8: {
      std::string name = name_from(in);
      int count = static_cast<int>(in.byte() % 23) - 1;
      unsigned dims[22];
      for (unsigned &d : dims) {
        std::uint8_t b = in.byte();
        d = b < 250 ? b % 5 : (b == 250 ? 1u << 24 : 0xFFFFFFFFu);
      }
      zudll_createarray(h, name.c_str(), count, in.byte() & 1 ? dims : nullptr);
      break;
    }
    case 9: {
      std::string name = name_from(in);
      const unsigned *dims = nullptr;
      int count = 0;
      zudll_typevar(h, name.c_str(), &kind);
      zudll_typearray(h, name.c_str(), &kind);
      zudll_getarraysize(h, name.c_str(), &dims, &count);
      if (dims != nullptr)
        for (int i = 0; i < count; ++i) value += static_cast<int>(dims[i]);
      break;
    }
    case 10: {
      static const char *const kHostNames[] = {"HF", "HI", "HS"};
      std::string name = in.byte() & 1 ? in.text(40) : kHostNames[in.byte() % 3];
      int replaced = 0;
      switch (in.byte() % 5) {
        case 0: zudll_setfun1(h, name.c_str(), host_float, &replaced); break;
        case 1: zudll_setfun2(h, (name + "%").c_str(), host_int, &replaced); break;
        case 2: zudll_setfun3(h, (name + "$").c_str(), host_string, 0, &replaced); break;
        case 3: zudll_setfun3(h, (name + "$").c_str(), host_string_owned, 1, &replaced); break;
        default: zudll_setfun1(h, name.c_str(), nullptr, &replaced); break;
      }
      break;
    }
    case 11: {
      int deleted = 0;
      zudll_delfun(h, name_from(in).c_str(), &deleted);
      break;
    }
    case 12:
      zudll_clrtabl(h, in.byte() & 1);
      break;
    case 13:
      if ((in.byte() & 15) == 0) zudll_clrtablfun(h);
      break;
    case 14: {  // the console output buffer, with a room from the bytes
      for (slot &s : slots)
        if (s.h == h) {
          s.out[kBufferSize] = '\0';
          zudll_setout(h, s.out, static_cast<int>(in.byte()) * 16 % (kBufferSize + 1));
        }
      zudll_ends(h);
      break;
    }
    case 15: {
      const std::string &text = keep(in.text(200));
      zudll_setin(h, text.data(), static_cast<int>(text.size()));
      break;
    }
    case 16:
      zudll_gettypenextlex(h, &kind);
      if (in.byte() & 1) zudll_restoreinputpointer(h);
      value = zudll_getinputptr(h);
      break;
    case 17: {
      // Room for the largest size given, which is up to 67 bytes.
      char lines[3][68];
      int size = static_cast<int>(in.byte() % 70) - 2;
      std::uint8_t which = in.byte();
      zudll_loadbreakstr(h, size, which & 1 ? lines[0] : nullptr, which & 2 ? lines[1] : nullptr,
                         which & 4 ? lines[2] : nullptr);
      break;
    }
    case 18:
      zudll_getmessage(static_cast<int>(in.byte()) - 5);
      zudll_getcurrentoperatorname(h);
      zudll_getstep(h, &value);
      value = zudll_getstarttime(h) ^ zudll_getstoptime(h);
      break;
    case 19: {  // files: a program file written here, a directory, a missing one
      std::uint8_t which = in.byte() % 4;
      const char *name = which == 0 ? "prog.bas" : which == 1 ? "." : which == 2 ? "none.bas" : nullptr;
      if (which == 0) {
        std::string text = in.text(512);
        if (FILE *p = std::fopen("prog.bas", "wb")) {
          std::fwrite(text.data(), 1, text.size(), p);
          std::fclose(p);
        }
      }
      zudll_load(h, name, in.byte() & 1);
      break;
    }
    case 20: {
      std::uint8_t which = in.byte() % 4;
      const char *name = which == 0 ? "out.txt" : which == 1 ? "." : which == 2 ? "prog.bas" : nullptr;
      if (in.byte() & 1) zudll_setout1(h, name);
      else zudll_setin1(h, name);
      break;
    }
    case 21:
      zudll_strlenvar(h, name_from(in).c_str(), &value, nullptr, &kind);
      break;
    case 22: {  // a handle that is not live
      int deleted = 0;
      zudll_handle stale = static_cast<zudll_handle>(in.u32());
      zudll_run(stale, &stop);
      zudll_delete(stale, &deleted);
      break;
    }
    default: {
      switch (in.byte() % 8) {
        case 0: {  // a subroutine by label, then maybe on with the run
          std::uint8_t b = in.byte();
          std::string label = b < 200 ? kLabels[b % 8] : in.text(8);
          int rc = zudll_gosub(h, b == 255 ? nullptr : label.c_str(), &stop);
          if (rc == 0 && stop != 9 && (in.byte() & 1)) zudll_run(h, &stop);
          break;
        }
        case 1: {  // an error with the host's words, from anywhere
          std::uint8_t b = in.byte();
          std::string text = in.text(b & 1 ? 2000 : 16);
          zudll_raiseerror(h, static_cast<int>(in.byte()) - 2, b & 2 ? nullptr : text.c_str());
          zudll_getlastmessage(h);
          break;
        }
        case 2: {  // output in whole lines, or in pieces, to a function
          for (slot &sl : slots)
            if (sl.h == h) {
              if (in.byte() & 1) zudll_setoutlines(h, take_output, &sl.h);
              else zudll_setoutfn(h, in.byte() & 1 ? take_output : nullptr, &sl.h);
            }
          break;
        }
        case 3:
          zudll_flushout(h);
          break;
        case 4: {
          int line = 0, column = 0;
          zudll_getstoppos(h, &line, &column);
          zudll_getstoppos(h, nullptr, nullptr);
          break;
        }
        case 5:
          zudll_skipline(h);
          break;
        default: {
          const unsigned *dims = nullptr;
          int count = 0;
          zudll_getarraysize(h, "ARR", &dims, &count);
          std::string name = name_from(in);
          zudll_strlenvar(h, name.c_str(), &value, nullptr, &kind);
          break;
        }
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::enter_clean_scratch();
  fuzz::bytes in(data, size);
  input = &in;
  {
    fuzz::memory_cap cap(fuzz::kMemoryCap);
    for (int calls = 0; calls < kMaxCalls && !in.empty(); ++calls) {
      std::uint8_t b = in.byte();
      slot &s = slots[b & 1];
      if (b >= 0xF0 || s.h == 0) {  // create, or delete and create again
        int deleted = 0;
        if (s.h != 0) zudll_delete(s.h, &deleted);
        s.h = (b & 0x0E) == 0x0E ? 0 : zudll_create();
        if (s.h == 0) continue;
        fuzz::keep_runs_short(s.h);
        // The console starts in memory: the process's own standard input
        // would block a run, and its output is noise.
        zudll_setout(s.h, s.out, kBufferSize);
        zudll_setin(s.h, "", 0);
        continue;
      }
      call(s.h, in);
    }
    for (slot &s : slots) {
      int deleted = 0;
      zudll_delete(s.h, &deleted);
      s.h = 0;
    }
  }
  input = nullptr;
  kept.clear();
  return 0;
}
