/* memchr_simd.c - memchr and strnlen for the WebAssembly build, sixteen
 * bytes at a time with WebAssembly SIMD. The C library's own go four bytes
 * at a time, and the library finds the end of every string it copies with
 * strnlen: on the string workloads that search was a third of the time.
 * Built without the compiler's builtins, so that it cannot turn into a call
 * of itself. */
#include <stddef.h>
#include <stdint.h>
#include <wasm_simd128.h>

void *memchr(const void *source, int c, size_t n) {
  const unsigned char *s = source;
  const unsigned char byte = (unsigned char)c;
  const v128_t wanted = wasm_i8x16_splat((int8_t)byte);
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
