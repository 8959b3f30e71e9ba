// embed.cpp - what a host pays per call: each call a host makes in its own
// loop, written against Tarvo's interface and against Lua 5.4's C API side by
// side, so that the ratios come from one run on one machine.
//
// usage: tarvo_embed_bench [benchmark flags]   Google Benchmark, every case
//        tarvo_embed_bench count CASE N        CASE's call N times (callgrind)
//        tarvo_embed_bench size                bytes of an idle instance
// CASE is a case's name with its side: tarvo/read_int, lua/read_int.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zulib.h"

#if TARVO_EMBED_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace {

// Stops the run with a message: a case that fails measures nothing.
void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "embed bench: %s failed\n", what);
    std::exit(1);
  }
}

// A program of `lines` numbered lines of plain statements.
std::string tarvo_program(int lines) {
  std::string s = "10 A% = 0\n";
  for (int i = 2; i <= lines; ++i)
    s += std::to_string(i * 10) + " A% = A% + " + std::to_string(i) + "\n";
  return s;
}
std::string lua_program(int lines) {
  std::string s = "a = 0\n";
  for (int i = 2; i <= lines; ++i) s += "a = a + " + std::to_string(i) + "\n";
  return s;
}

// ---- Tarvo -----------------------------------------------------------

// An instance with a program that holds A% = 41, a 10-element integer array
// B%, and a subroutine at 100 that adds 1 to A% and returns.
struct tarvo_instance {
  tarvo_instance() {
    h = zudll_create();
    check(h != 0, "zudll_create");
    static const char kProgram[] =
        "10 A% = 41\n20 DIM B%(10)\n30 B%(3) = 7\n40 GOTO 200\n"
        "100 A% = A% + 1\n110 RETURN\n200 REM the end of the text, which keeps the labels\n";
    check(zudll_load1(h, kProgram, 0, 1) == 0, "zudll_load1");
    int stop = 0;
    check(zudll_run(h, &stop) == 0 && stop == 1, "zudll_run");
  }
  ~tarvo_instance() {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  zudll_handle h = 0;
};

struct tarvo_create_delete {
  bool op() {
    zudll_handle h = zudll_create();
    int deleted = 0;
    return zudll_delete(h, &deleted) == 0 && deleted == 1;
  }
};

struct tarvo_load10 : tarvo_instance {
  std::string text = tarvo_program(10);
  bool op() { return zudll_load1(h, text.c_str(), static_cast<int>(text.size()), 1) == 0; }
};

struct tarvo_run_empty : tarvo_instance {
  tarvo_run_empty() { zudll_load1(h, "", 0, 1); }
  bool op() {
    int stop = 0;
    return zudll_run(h, &stop) == 0 && stop == 1;
  }
};

struct tarvo_read_int : tarvo_instance {
  bool op() {
    int v = 0, ok = 0;
    int rc = zudll_readvar2(h, "A%", &v, nullptr, &ok);
    benchmark::DoNotOptimize(v);
    return rc == 0 && ok == 1;
  }
};

// The name with a blank before it: found by its text on every call, never
// kept by its address (what a name built anew for each call costs).
struct tarvo_read_int_looked_up : tarvo_instance {
  bool op() {
    int v = 0, ok = 0;
    int rc = zudll_readvar2(h, " A%", &v, nullptr, &ok);
    benchmark::DoNotOptimize(v);
    return rc == 0 && ok == 1;
  }
};

struct tarvo_write_int : tarvo_instance {
  int v = 0;
  bool op() {
    int ok = 0;
    return zudll_writevar2(h, "A%", ++v, nullptr, &ok) == 0 && ok == 1;
  }
};

struct tarvo_read_element : tarvo_instance {
  bool op() {
    static const unsigned kAt[1] = {3};
    int v = 0, ok = 0;
    int rc = zudll_readvar2(h, "B%", &v, kAt, &ok);
    benchmark::DoNotOptimize(v);
    return rc == 0 && ok == 1;
  }
};

struct tarvo_write_element : tarvo_instance {
  int v = 0;
  bool op() {
    static const unsigned kAt[1] = {3};
    int ok = 0;
    return zudll_writevar2(h, "B%", ++v, kAt, &ok) == 0 && ok == 1;
  }
};

// The same element named by program text: read by the lexer, as a program
// would read it (not held to Lua's cost; shown for the host's planning).
struct tarvo_read_element_text : tarvo_instance {
  bool op() {
    int v = 0, ok = 0;
    int rc = zudll_readvar2(h, "B%(3)", &v, nullptr, &ok);
    benchmark::DoNotOptimize(v);
    return rc == 0 && ok == 1;
  }
};

struct tarvo_gosub : tarvo_instance {
  bool op() {
    int stop = 0;
    return zudll_gosub(h, "100", &stop) == 0 && stop == 9;
  }
};

// One loop pass per slice: two statements, an assignment and a GOTO.
struct tarvo_budget_slice : tarvo_instance {
  tarvo_budget_slice() {
    // The first line cannot carry a label.
    zudll_load1(h, "REM slices\n10 A% = A% + 1\n20 GOTO 10\n", 0, 1);
    zudll_setbudget(h, 2);
  }
  bool op() {
    int stop = 0;
    return zudll_run(h, &stop) == 0 && stop == 8;
  }
};

// A program loop calling a host function that adds its argument to a sum
// the host keeps: one op is one run of kLoopCalls passes.
constexpr int kLoopCalls = 1000;
long long host_sum = 0;
int host_add(zudll_handle, const char *, const int *, const int *, const int *, const float *,
             const int *pari, const char *) {
  host_sum += pari[0];
  return 0;
}

struct tarvo_host_call_loop : tarvo_instance {
  // The loop is a subroutine, so that every run finds it (and its forms)
  // where the last one left them.
  std::string text = "REM host calls\nGOTO 900\n100 FOR I% = 1 TO " + std::to_string(kLoopCalls) +
                     "\nADD%(I%)\nNEXT I%\nRETURN\n900 REM the end\n";
  tarvo_host_call_loop() {
    int replaced = 0;
    zudll_setfun2(h, "ADD%", host_add, &replaced);
    check(zudll_load1(h, text.c_str(), 0, 1) == 0, "zudll_load1");
    int stop = 0;
    check(zudll_run(h, &stop) == 0 && stop == 1, "zudll_run");
  }
  bool op() {
    int stop = 0;
    return zudll_gosub(h, "100", &stop) == 0 && stop == 9;
  }
};

// ---- Lua 5.4 -----------------------------------------------------------

#if TARVO_EMBED_LUA
struct lua_instance {
  lua_instance() {
    L = luaL_newstate();
    check(L != nullptr, "luaL_newstate");
    luaL_openlibs(L);
    static const char kProgram[] =
        "a = 41\nb = {0, 0, 7, 0, 0, 0, 0, 0, 0, 0}\n"
        "function sub() a = a + 1 end\n";
    check(luaL_dostring(L, kProgram) == LUA_OK, "luaL_dostring");
  }
  ~lua_instance() { lua_close(L); }
  lua_State *L = nullptr;
};

struct lua_create_delete {
  bool op() {
    lua_State *L = luaL_newstate();
    lua_close(L);
    return L != nullptr;
  }
};

struct lua_load10 : lua_instance {
  std::string text = lua_program(10);
  bool op() {
    int rc = luaL_loadstring(L, text.c_str());
    lua_pop(L, 1);
    return rc == LUA_OK;
  }
};

struct lua_run_empty : lua_instance {
  lua_run_empty() {
    luaL_loadstring(L, "");
    lua_setglobal(L, "empty");
  }
  bool op() {
    lua_getglobal(L, "empty");
    return lua_pcall(L, 0, 0, 0) == LUA_OK;
  }
};

struct lua_read_int : lua_instance {
  bool op() {
    lua_getglobal(L, "a");
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, -1, &ok);
    lua_pop(L, 1);
    benchmark::DoNotOptimize(v);
    return ok != 0;
  }
};

struct lua_write_int : lua_instance {
  lua_Integer v = 0;
  bool op() {
    lua_pushinteger(L, ++v);
    lua_setglobal(L, "a");
    return true;
  }
};

struct lua_read_element : lua_instance {
  bool op() {
    lua_getglobal(L, "b");
    lua_geti(L, -1, 3);
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, -1, &ok);
    lua_pop(L, 2);
    benchmark::DoNotOptimize(v);
    return ok != 0;
  }
};

struct lua_write_element : lua_instance {
  lua_Integer v = 0;
  bool op() {
    lua_getglobal(L, "b");
    lua_pushinteger(L, ++v);
    lua_seti(L, -2, 3);
    lua_pop(L, 1);
    return true;
  }
};

struct lua_gosub : lua_instance {
  bool op() {
    lua_getglobal(L, "sub");
    return lua_pcall(L, 0, 0, 0) == LUA_OK;
  }
};

// One loop pass per slice: a coroutine resumed, yielding after each pass.
struct lua_budget_slice : lua_instance {
  lua_budget_slice() {
    co = lua_newthread(L);
    lua_setglobal(L, "co");
    check(luaL_loadstring(co, "while true do a = a + 1 coroutine.yield() end") == LUA_OK,
          "luaL_loadstring");
  }
  bool op() {
    int results = 0;
    int rc = lua_resume(co, L, 0, &results);
    lua_pop(co, results);
    return rc == LUA_YIELD;
  }
  lua_State *co = nullptr;
};

// The same loop in Lua, calling a C function that adds its argument.
int lua_add(lua_State *L) {
  host_sum += lua_tointegerx(L, 1, nullptr);
  lua_pushinteger(L, 0);
  return 1;
}

struct lua_host_call_loop : lua_instance {
  lua_host_call_loop() {
    lua_register(L, "add", lua_add);
    std::string loop = "for i = 1, " + std::to_string(kLoopCalls) + " do add(i) end";
    check(luaL_loadstring(L, loop.c_str()) == LUA_OK, "luaL_loadstring");
    lua_setglobal(L, "loop");
  }
  bool op() {
    lua_getglobal(L, "loop");
    return lua_pcall(L, 0, 0, 0) == LUA_OK;
  }
};
#endif

// ---- Running the cases -------------------------------------------------

// The first call is checked: a case whose call fails measures nothing.
template <class Case>
void bench(benchmark::State &state) {
  Case c;
  check(c.op(), "the first call");
  for (auto _ : state) c.op();
}

template <class Case>
void repeat(long n) {
  Case c;
  check(c.op(), "the first call");
  for (long i = 1; i < n; ++i) c.op();
}

struct embed_case {
  const char *name;
  void (*bench)(benchmark::State &);
  void (*repeat)(long);
};

#define EMBED_CASE(side, name) \
  { #side "/" #name, bench < side##_##name>, repeat < side##_##name> }

const embed_case kCases[] = {
    EMBED_CASE(tarvo, create_delete),
    EMBED_CASE(tarvo, load10),
    EMBED_CASE(tarvo, run_empty),
    EMBED_CASE(tarvo, read_int),
    EMBED_CASE(tarvo, read_int_looked_up),
    EMBED_CASE(tarvo, write_int),
    EMBED_CASE(tarvo, read_element),
    EMBED_CASE(tarvo, write_element),
    EMBED_CASE(tarvo, read_element_text),
    EMBED_CASE(tarvo, gosub),
    EMBED_CASE(tarvo, budget_slice),
    EMBED_CASE(tarvo, host_call_loop),
#if TARVO_EMBED_LUA
    EMBED_CASE(lua, create_delete),
    EMBED_CASE(lua, load10),
    EMBED_CASE(lua, run_empty),
    EMBED_CASE(lua, read_int),
    EMBED_CASE(lua, write_int),
    EMBED_CASE(lua, read_element),
    EMBED_CASE(lua, write_element),
    EMBED_CASE(lua, gosub),
    EMBED_CASE(lua, budget_slice),
    EMBED_CASE(lua, host_call_loop),
#endif
};

// Bytes the allocator hands out for `n` idle instances, each with a
// 100-line program loaded, per instance.
long tarvo_idle_bytes(int n) {
  std::string text = tarvo_program(100);
  zudll_handle hs[100];
  std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < n; ++i) {
    hs[i] = zudll_create();
    zudll_load1(hs[i], text.c_str(), static_cast<int>(text.size()), 1);
  }
  std::size_t after = mallinfo2().uordblks;
  for (int i = 0; i < n; ++i) {
    int deleted = 0;
    zudll_delete(hs[i], &deleted);
  }
  return static_cast<long>((after - before) / static_cast<std::size_t>(n));
}

#if TARVO_EMBED_LUA
long lua_idle_bytes(int n) {
  std::string text = lua_program(100);
  lua_State *ls[100];
  std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < n; ++i) {
    ls[i] = luaL_newstate();
    luaL_openlibs(ls[i]);
    luaL_loadstring(ls[i], text.c_str());
  }
  std::size_t after = mallinfo2().uordblks;
  for (int i = 0; i < n; ++i) lua_close(ls[i]);
  return static_cast<long>((after - before) / static_cast<std::size_t>(n));
}
#endif

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "count") == 0) {
    for (const embed_case &c : kCases) {
      if (std::strcmp(c.name, argv[2]) == 0) {
        c.repeat(std::atol(argv[3]));
        return 0;
      }
    }
    std::fprintf(stderr, "embed bench: no case %s\n", argv[2]);
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "size") == 0) {
    std::printf("tarvo/idle_instance %ld\n", tarvo_idle_bytes(100));
#if TARVO_EMBED_LUA
    std::printf("lua/idle_instance %ld\n", lua_idle_bytes(100));
#endif
    return 0;
  }
  for (const embed_case &c : kCases) benchmark::RegisterBenchmark(c.name, c.bench);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
