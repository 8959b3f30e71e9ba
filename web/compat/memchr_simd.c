/* memchr_simd.c - memchr, strnlen and memcpy for the WebAssembly build,
 * with WebAssembly SIMD: 64 bytes a round, 16 at a time. The C library's own
 * go four bytes at a time, and the library finds the end of every string it
 * reads with strnlen and then copies it: on the string workloads the search
 * alone was a third of the time. Built without the compiler's builtins, so
 * that none of them can turn into a call of itself. */
#include <stddef.h>
#include <stdint.h>
#include <wasm_simd128.h>

void *memchr(const void *source, int c, size_t n) {
  const unsigned char *s = source;
  const unsigned char byte = (unsigned char)c;
  const v128_t wanted = wasm_i8x16_splat((int8_t)byte);
  /* Four blocks are compared before one test; the block that holds the
   * byte is then found by the loop of single blocks. */
  for (; n >= 64; s += 64, n -= 64) {
    v128_t a = wasm_i8x16_eq(wasm_v128_load(s), wanted);
    v128_t b = wasm_i8x16_eq(wasm_v128_load(s + 16), wanted);
    v128_t d = wasm_i8x16_eq(wasm_v128_load(s + 32), wanted);
    v128_t e = wasm_i8x16_eq(wasm_v128_load(s + 48), wanted);
    if (wasm_v128_any_true(wasm_v128_or(wasm_v128_or(a, b), wasm_v128_or(d, e)))) break;
  }
  for (; n >= 16; s += 16, n -= 16) {
    int hits = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(s), wanted));
    if (hits != 0) return (void *)(s + __builtin_ctz((unsigned)hits));
  }
  for (; n > 0; ++s, --n)
    if (*s == byte) return (void *)s;
  return NULL;
}

size_t strnlen(const char *s, size_t n) {
  const char *zero = memchr(s, 0, n);
  return zero != NULL ? (size_t)(zero - s) : n;
}

void *memcpy(void *restrict target, const void *restrict source, size_t n) {
  unsigned char *d = target;
  const unsigned char *s = source;
  for (; n >= 64; d += 64, s += 64, n -= 64) {
    v128_t a = wasm_v128_load(s), b = wasm_v128_load(s + 16);
    v128_t c = wasm_v128_load(s + 32), e = wasm_v128_load(s + 48);
    wasm_v128_store(d, a);
    wasm_v128_store(d + 16, b);
    wasm_v128_store(d + 32, c);
    wasm_v128_store(d + 48, e);
  }
  for (; n >= 16; d += 16, s += 16, n -= 16) wasm_v128_store(d, wasm_v128_load(s));
  for (; n > 0; --n) *d++ = *s++;
  return target;
}
