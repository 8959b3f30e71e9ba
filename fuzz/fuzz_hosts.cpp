// fuzz_hosts.cpp - the differential targets' host functions: each reads its
// arguments as a host sees them, logs them, acts on the instance through the
// interface table of the running library and returns a value.
#include "fuzz_hosts.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace fuzz::hosts {
namespace {

// Host function signatures carry no library table, so the callbacks find it here. begin() stores
// the address of its argument, so that table must outlive the callbacks that follow.
const api *active = &kLinked;
std::uint64_t log_hash = 1469598103934665603ull;
// Set after each registering or deleting call whatever its return code, but after clrtablfun when
// that returns 0. An unneeded rebuild of the instance is the worst result of a failed call.
bool changed = false;
int depth = 0;  // host functions running, one inside another's interface call

// Inside an interface call a name's index expression may call host
// functions again; past this depth they return at once.
constexpr int kMaxDepth = 3;

// Xor then multiply, byte by byte, makes the hash depend on order: the same values logged in
// another sequence give another hash.
void mix(const void *p, std::size_t n) {
  const auto *b = static_cast<const unsigned char *>(p);
  for (std::size_t i = 0; i < n; ++i) log_hash = (log_hash ^ b[i]) * 1099511628211ull;
}
// Ints and chars widen to long long here, so each number adds the same count of bytes.
void mix(long long v) { mix(&v, sizeof v); }
// The length goes in first so that neighbouring texts keep their borders: "ab","c" and "a","bc"
// hash differently.
void mix(const std::string &s) {
  mix(static_cast<long long>(s.size()));
  mix(s.data(), s.size());
}

// One argument as the host received it, in the order of the argument list.
struct argument {
  char kind = 0;  // 'f', 'i' or 's'
  float f = 0;
  int i = 0;
  std::string s;
  // Truncates toward zero, so -2.7 gives -2. NaN, infinities and floats of magnitude 1e9 or more
  // give 0, which keeps the cast within range; strings give 0 too.
  long long number() const {
    if (kind == 'i') return i;
    if (kind == 'f') return std::isfinite(f) && std::fabs(f) < 1e9f ? static_cast<long long>(f) : 0;
    return 0;
  }
};

// Both vectors run by argument position and have equal length once read() has filled them. The
// arguments are copies, so act() does not depend on the library's argument buffers.
struct view {
  std::vector<argument> args;
  std::vector<std::string> texts;  // each argument's source text
  const argument *at(std::size_t k) const { return k < args.size() ? &args[k] : nullptr; }
  // Kind 'n' is a wildcard for both numeric kinds; it is unrelated to the 'n' in kEntries.
  const argument *first(char kind) const {
    for (const argument &a : args)
      if ((kind == 'n') ? a.kind != 's' : a.kind == kind) return &a;
    return nullptr;
  }
  // The numbers after the name argument (position 0), in order.
  std::vector<long long> numbers_after_name() const {
    // Position 0 is skipped whatever its kind, so ZARR%(3, 4, 5) takes 3 as the name number and
    // yields 4 and 5.
    std::vector<long long> n;
    for (std::size_t k = 1; k < args.size(); ++k)
      if (args[k].kind != 's') n.push_back(args[k].number());
    return n;
  }
};

// Names a program reaches easily by number.
const char *const kNames[] = {"A",  "A%",  "A$",  "B(1)", "B%(1)", "B$(1)",
                              "ZF", "ZI%", "ZS$", "RND",  "C",     "D(ZI%(1))"};
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

std::string name_of(const view &v) {
  if (const argument *s = v.first('s')) return s->s;
  long long n = v.first('n') ? v.first('n')->number() : 0;
  // The second modulo brings negative numbers into range: -1 becomes 11 and picks "D(ZI%(1))", a
  // name whose index itself calls a host function.
  return kNames[((n % kNameCount) + kNameCount) % kNameCount];
}

// Reads the arguments through the descriptors, as a host does, and logs
// every byte of them.
view read(const api &a, const char *argtext, const int *descrf, const int *descri,
          const int *descrc, const float *parf, const int *pari, const char *parc) {
  view v;
  // Element 0 of each descriptor is a count and the elements after it are zero-based positions in
  // the argument list; values are packed by kind. For a float, a string and an integer in that
  // order, descrf is {1,0}, descrc {1,1} and descri {1,2}.
  int nf = descrf[0], ni = descri[0], nc = descrc[0];
  int total = nf + ni + nc;
  v.args.resize(static_cast<std::size_t>(total));
  for (int k = 0; k < nf; ++k) {
    // at() throws on a position outside the list, so a wrong descriptor stops the run instead of
    // writing past the vector.
    argument &x = v.args.at(static_cast<std::size_t>(descrf[k + 1]));
    x.kind = 'f';
    x.f = parf[k];
  }
  for (int k = 0; k < ni; ++k) {
    argument &x = v.args.at(static_cast<std::size_t>(descri[k + 1]));
    x.kind = 'i';
    x.i = pari[k];
  }
  for (int k = 0; k < nc; ++k) {
    argument &x = v.args.at(static_cast<std::size_t>(descrc[k + 1]));
    x.kind = 's';
    x.s = a.getstringparam(descrc, parc, k);
  }
  // The source texts are fetched like string arguments, with a descriptor that holds just the
  // count of all arguments.
  int all[1] = {total};
  for (int k = 0; k < total; ++k) v.texts.emplace_back(a.getstringparam(all, argtext, k));
  mix(total);
  for (std::size_t k = 0; k < v.args.size(); ++k) {
    const argument &x = v.args[k];
    mix(x.kind);
    // The raw bytes are logged because number() would hide fractions, the sign of zero and large
    // values.
    if (x.kind == 'f') mix(&x.f, sizeof x.f);
    if (x.kind == 'i') mix(x.i);
    mix(x.s);
    mix(v.texts[k]);
  }
  return v;
}

// The order carries meaning: act() treats everything up to kN as a pure function, and the values
// index kEntries. Insert a new enumerator and its row at the same place.
enum which {
  kF,
  kI,
  kS,
  kN,
  kVar,
  kArr,
  kSet,
  kGetF,
  kGetI,
  kGetS,
  kKind,
  kFun,
  kDel,
  kErr,
  kRaise,
  kBudget,
  kStep,
  kBreak,
  kBusy,
  kCount
};

struct entry {
  const char *name;
  char type;  // 'f' float, 'i' integer, 's' string, 'n' string from zudll_new
};

constexpr entry kEntries[kCount] = {
    {"ZF", 'f'},     {"ZI%", 'i'},    {"ZS$", 's'},   {"ZN$", 'n'},   {"ZVAR%", 'i'},
    {"ZARR%", 'i'},  {"ZSET%", 'i'},  {"ZGET", 'f'},  {"ZGET%", 'i'}, {"ZGET$", 's'},
    {"ZKIND%", 'i'}, {"ZFUN%", 'i'},  {"ZDEL%", 'i'}, {"ZERR%", 'i'}, {"ZRAISE%", 'i'},
    {"ZBUD%", 'i'},  {"ZSTEP%", 'i'}, {"ZBRK%", 'i'}, {"ZBUSY%", 'i'}};

// Each entry point takes the one field that fits its return type; the others may keep their
// defaults.
struct result {
  float f = 0;
  int i = 0;
  std::string s;
};

// A value made of every argument: the pure functions' result.
result value_of(const view &v) {
  result r;
  // Unsigned arithmetic wraps where a signed sum could overflow. For the integer 3 and the string
  // "ab" the sum is 2000 + 3 + 2 = 2005, and the float result is 3 + 0.5 + 1 = 4.5.
  unsigned sum = static_cast<unsigned>(v.args.size()) * 1000u;
  std::string text;
  for (const argument &x : v.args) {
    if (x.kind == 'f') r.f += x.f;
    if (x.kind == 'i') r.f += static_cast<float>(x.i);
    if (x.kind == 's') r.f += 0.25f * static_cast<float>(x.s.size());
    sum += static_cast<unsigned>(x.kind == 's' ? static_cast<long long>(x.s.size()) : x.number());
    text += x.s;
  }
  r.f += 0.5f * static_cast<float>(v.args.size());
  r.i = static_cast<int>(sum);
  text += "<";
  for (std::size_t k = 0; k < v.texts.size(); ++k) text += (k ? "," : "") + v.texts[k];
  text += ">";
  // The cut bounds growth when results are fed back in as arguments.
  r.s = text.substr(0, 240);
  return r;
}

// Combines the interface's answers into one integer result, and logs them.
int answer(std::initializer_list<long long> parts) {
  long long r = 0;
  for (long long p : parts) {
    mix(p);
    // Answers fold as decimal digits, so {2, 1} gives 21. Different lists can meet, as {1, 0} and
    // {0, 10} do, but the hash receives each part separately.
    r = r * 10 + p;
  }
  return static_cast<int>(r % 1000000007);
}

// Declared ahead because act() registers these three, while their bodies lead back through call()
// to act().
float zf_entry(zudll_handle, const char *, const int *, const int *, const int *, const float *,
               const int *, const char *);
int zi_entry(zudll_handle, const char *, const int *, const int *, const int *, const float *,
             const int *, const char *);
const char *zs_entry(zudll_handle, const char *, const int *, const int *, const int *,
                     const float *, const int *, const char *);

result act(which w, zudll_handle h, const view &v) {
  const api &a = *active;
  if (w <= kN) return value_of(v);
  result r;
  std::string name = name_of(v);
  // Position 1 is taken whatever its kind, while n0 below is the first number at any position.
  const argument *second = v.at(1);
  long long n1 = second ? second->number() : 0;
  long long n0 = v.first('n') ? v.first('n')->number() : 0;
  int ok = 0, kind = 3, rc = 0;
  switch (w) {
    case kVar: r.i = answer({a.createvar(h, name.c_str())}); break;
    case kArr: {
      std::vector<long long> sizes = v.numbers_after_name();
      std::vector<unsigned> dims;
      long long elements = 1;
      for (long long d : sizes) {
        dims.push_back(static_cast<unsigned>(((d % 12) + 12) % 12));
        // A zero size counts as 1, or it would hold the product at 0 and let later sizes pass
        // unchecked. Testing after each factor also prevents overflow: four sizes of 11 give 14641
        // and pass, a fifth gives 161051 and returns 0 without a call.
        elements *= dims.back() ? dims.back() : 1;
        if (elements > 100000) return r;  // far from any memory cap
      }
      r.i = answer({a.createarray(h, name.c_str(), static_cast<int>(dims.size()),
                                  dims.empty() ? nullptr : dims.data())});
      break;
    }
    case kSet:
      // Without a value argument the integer 7 is written, so a bare name still exercises a write.
      if (second == nullptr) rc = a.writevar2(h, name.c_str(), 7, nullptr, &ok);
      else if (second->kind == 'f') rc = a.writevar1(h, name.c_str(), second->f, nullptr, &ok);
      else if (second->kind == 'i') rc = a.writevar2(h, name.c_str(), second->i, nullptr, &ok);
      else rc = a.writevar3(h, name.c_str(), second->s.c_str(), nullptr, &ok);
      r.i = answer({rc, ok});
      break;
    case kGetF:
      // The preset value shows in the log and the result if the read stores nothing; the integer
      // and string reads do likewise with -1 and "?".
      r.f = -1.0f;
      rc = a.readvar1(h, name.c_str(), &r.f, nullptr, &ok);
      // Called for its logging; the folded result is dropped because the function returns the
      // value read.
      answer({rc, ok});
      mix(&r.f, sizeof r.f);
      break;
    case kGetI:
      r.i = -1;
      rc = a.readvar2(h, name.c_str(), &r.i, nullptr, &ok);
      answer({rc, ok, r.i});
      break;
    case kGetS: {
      char buffer[64] = "?";
      rc = a.readvar3n(h, name.c_str(), buffer, static_cast<int>(sizeof buffer), nullptr, &ok);
      r.s = buffer;
      answer({rc, ok});
      mix(r.s);
      break;
    }
    case kKind: {
      int scalar = 3, array = 3, length = -1, count = -1;
      const unsigned *dims = nullptr;
      a.typevar(h, name.c_str(), &scalar);
      a.typearray(h, name.c_str(), &array);
      rc = a.strlenvar(h, name.c_str(), &length, nullptr, &kind);
      a.getarraysize(h, name.c_str(), &dims, &count);
      long long extent = 0;
      // Folding in base 13 makes the order of sizes count: (2,3) gives 29 and (3,2) gives 41. A
      // null dims is never read, whatever count says.
      for (int k = 0; dims != nullptr && k < count; ++k) extent = extent * 13 + dims[k];
      r.i = answer({scalar, array, rc, kind, length, count, extent});
      break;
    }
    case kFun: {
      int replaced = 0;
      // Negative k wraps as well: -1 gives 3, which registers a null function.
      switch (((n1 % 4) + 4) % 4) {
        case 0: rc = a.setfun1(h, name.c_str(), zf_entry, &replaced); break;
        case 1: rc = a.setfun2(h, name.c_str(), zi_entry, &replaced); break;
        case 2: rc = a.setfun3(h, name.c_str(), zs_entry, 0, &replaced); break;
        default: rc = a.setfun1(h, name.c_str(), nullptr, &replaced); break;
      }
      changed = true;
      r.i = answer({rc, replaced});
      break;
    }
    case kDel: {
      int deleted = 0;
      rc = a.delfun(h, name.c_str(), &deleted);
      changed = true;
      r.i = answer({rc, deleted});
      break;
    }
    case kErr: r.i = answer({a.seterror(h, static_cast<int>(n0))}); break;
    case kRaise: {
      const argument *text = v.first('s');
      r.i = answer({a.raiseerror(h, static_cast<int>(n0), text ? text->s.c_str() : nullptr)});
      break;
    }
    case kBudget: r.i = answer({a.setbudget(h, n0)}); break;
    case kStep: r.i = answer({a.setstep(h, static_cast<int>(n0))}); break;
    case kBreak: {
      const argument *word = v.first('s');
      std::string keyword =
          word ? word->s : kKeywords[((n0 % kKeywordCount) + kKeywordCount) % kKeywordCount];
      // The flags come from position 1 whether the keyword was given as text or by number. Bit 0
      // is the first break argument and bit 1 the second, which jumps() forces on: flags 1 with a
      // jump keyword passes 1 and true.
      long long flags = word ? n1 : (v.at(1) ? v.at(1)->number() : 0);
      int found = 0;
      rc = a.setoperatorbreak(h, keyword.c_str(), static_cast<int>(flags & 1),
                              (flags & 2) != 0 || jumps(keyword.c_str()), &found);
      r.i = answer({rc, found});
      break;
    }
    case kBusy: {
      int stop = -1;
      int run = a.run(h, &stop);
      // Saved because gosub writes to the same variable next, and both answers are logged.
      int stop_after_run = stop;
      int gosub = a.gosub(h, "10", &stop);
      int skip = a.skipline(h);
      int clear = a.clrtabl(h, 1);
      int clear_functions = a.clrtablfun(h);
      if (clear_functions == 0) changed = true;
      r.i = answer({run, stop_after_run, gosub, stop, skip, clear, clear_functions});
      break;
    }
    default: break;
  }
  return r;
}

// Every registered function comes here: reads, logs, acts and returns.
result call(which w, zudll_handle h, const char *argtext, const int *descrf, const int *descri,
            const int *descrc, const float *parf, const int *pari, const char *parc) {
  const api &a = *active;
  mix(static_cast<long long>(w));
  mix(static_cast<long long>(depth));
  // Arguments are read and logged even at the depth limit, so a call that does not act still
  // counts in the comparison.
  view v = read(a, argtext, descrf, descri, descrc, parf, pari, parc);
  // Depths 0 to 2 act; at depth 3 the pure value is returned, which ends the recursion.
  if (depth >= kMaxDepth) return value_of(v);
  ++depth;
  result r = act(w, h, v);
  --depth;
  return r;
}

// The texts string functions return, one per depth: each stays valid until
// its callback has returned, while callbacks deeper down use their own.
std::string returned[kMaxDepth + 2];

// The library passes no function number to a callback, so each W makes a separate function whose
// address stands for one kEntries row.
template <int W>
float float_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
                  const float *pf, const int *pi, const char *pc) {
  return call(static_cast<which>(W), h, t, df, di, dc, pf, pi, pc).f;
}

template <int W>
int int_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
              const float *pf, const int *pi, const char *pc) {
  return call(static_cast<which>(W), h, t, df, di, dc, pf, pi, pc).i;
}

template <int W>
const char *string_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
                         const float *pf, const int *pi, const char *pc) {
  // Depth is at most 3 here, since call() stops acting there, so the slot stays inside returned.
  int slot = depth;
  std::string s = call(static_cast<which>(W), h, t, df, di, dc, pf, pi, pc).s;
  if (kEntries[W].type == 'n') {
    // One extra byte holds the terminator. The block is not freed here: register_one registers
    // this kind with flag 1. A failed allocation returns null.
    char *p = active->alloc(static_cast<int>(s.size()) + 1);
    if (p != nullptr) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
  }
  // The pointer must be taken after the move; it holds until another string callback at the same
  // depth refills the slot.
  returned[slot] = std::move(s);
  return returned[slot].c_str();
}

// Functions registered by ZFUN% share the numbers of ZF, ZI% and ZS$, so the log does not tell
// them apart by number.
float zf_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
               const float *pf, const int *pi, const char *pc) {
  return float_entry<kF>(h, t, df, di, dc, pf, pi, pc);
}
int zi_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
             const float *pf, const int *pi, const char *pc) {
  return int_entry<kI>(h, t, df, di, dc, pf, pi, pc);
}
const char *zs_entry(zudll_handle h, const char *t, const int *df, const int *di, const int *dc,
                     const float *pf, const int *pi, const char *pc) {
  return string_entry<kS>(h, t, df, di, dc, pf, pi, pc);
}

template <int W>
void register_one(const api &a, zudll_handle h) {
  int replaced = 0;
  switch (kEntries[W].type) {
    case 'f': a.setfun1(h, kEntries[W].name, float_entry<W>, &replaced); break;
    case 'i': a.setfun2(h, kEntries[W].name, int_entry<W>, &replaced); break;
    case 's': a.setfun3(h, kEntries[W].name, string_entry<W>, 0, &replaced); break;
    // Type 'n' lands here and differs from 's' in the flag 1.
    default: a.setfun3(h, kEntries[W].name, string_entry<W>, 1, &replaced); break;
  }
}

// The comma fold runs left to right, so every library sees the registrations in enum order.
template <int... W>
void register_each(const api &a, zudll_handle h, std::integer_sequence<int, W...>) {
  (register_one<W>(a, h), ...);
}

}  // namespace

void register_all(const api &a, zudll_handle h) {
  register_stand_ins(a, h);
  register_each(a, h, std::make_integer_sequence<int, kCount>{});
}

// Call this before each run to be compared, since the hash depends on its start value and on
// depth.
void begin(const api &a) {
  active = &a;
  log_hash = 1469598103934665603ull;
  changed = false;
  depth = 0;
}

// Resets the hash alone: the active table and the changed flag last until begin().
std::uint64_t take_log() {
  std::uint64_t h = log_hash;
  log_hash = 1469598103934665603ull;
  return h;
}

// Ask before the next begin(), which clears the answer.
bool functions_changed() { return changed; }

}  // namespace fuzz::hosts
