/* A maths library with other last bits, preloaded into a test binary.
 *
 * glibc picks the code of exp, log, pow, sin and the other double functions
 * by processor (FMA or not), and other versions and C libraries differ in
 * the long double ones, so their results may move by a unit in the last
 * place from one machine to the next. An answer whose status (a value or an
 * error) changes with that is wrong on some machine. Each function wrapped
 * here returns the system's result moved by -1, 0 or +1 unit in the last
 * place, chosen by a hash of its argument bits and a seed: the same argument
 * always gives the same result, as every real library does, but not this
 * machine's. `make test-jitter` runs the numeric test binaries under it.
 *
 *   LD_PRELOAD=build/libvoq_libm_jitter.so LIBM_JITTER_SEED=3 build/test_solver
 *
 * LIBM_JITTER_SEED: any integer (default 1); 0 passes every result through.
 * LIBM_JITTER_LONG: 1 moves the long double functions too.
 * A seed moves the same functions the same way as the seed of the shared
 * libm-jitter tool, so a failure found here is repeated there by hand.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static uint64_t SeedValue(void) {
  static int ready = 0;
  static uint64_t seed = 1;
  if (!ready) {
    const char* text = getenv("LIBM_JITTER_SEED");
    if (text != NULL) seed = strtoull(text, NULL, 10);
    ready = 1;
  }
  return seed;
}

/* The 64-bit finaliser of MurmurHash3: every argument bit reaches every
   bit of the hash. */
static uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

static int StepOf(const void* bytes, size_t n, uint64_t salt) {
  const uint64_t seed = SeedValue();
  if (seed == 0) return 0;
  uint64_t h = seed * 0x9e3779b97f4a7c15ULL ^ salt;
  const unsigned char* p = (const unsigned char*)bytes;
  for (size_t i = 0; i < n; ++i) h = Mix(h ^ p[i]);
  return (int)(h % 3) - 1;
}

static int LongToo(void) {
  static int ready = 0, value = 0;
  if (!ready) {
    const char* text = getenv("LIBM_JITTER_LONG");
    value = text != NULL && atoi(text) != 0;
    ready = 1;
  }
  return value;
}

static double Moved(double r, int step) {
  if (step == 0 || !isfinite(r) || r == 0) return r;
  return nextafter(r, step > 0 ? INFINITY : -INFINITY);
}

static long double MovedLong(long double r, int step) {
  if (step == 0 || !LongToo() || !isfinite(r) || r == 0) return r;
  return nextafterl(r, step > 0 ? (long double)INFINITY : -(long double)INFINITY);
}

/* A long double holds 10 bytes of value in 16: the padding is not hashed. */
#define VALUE_BYTES(T) (sizeof(T) == 16 ? 10 : sizeof(T))

#define WRAP1(name, T, MOVE)                                                         \
  T name(T x) {                                                                      \
    static T (*real)(T) = NULL;                                                      \
    if (real == NULL) real = (T(*)(T))dlsym(RTLD_NEXT, #name);                       \
    unsigned char b[sizeof(T)];                                                      \
    memset(b, 0, sizeof b);                                                          \
    memcpy(b, &x, VALUE_BYTES(T));                                                   \
    return MOVE(real(x), StepOf(b, sizeof b, (uint64_t)(uintptr_t)#name[0] * 131 + sizeof(T))); \
  }
#define WRAP2(name, T, MOVE)                                                         \
  T name(T x, T y) {                                                                 \
    static T (*real)(T, T) = NULL;                                                   \
    if (real == NULL) real = (T(*)(T, T))dlsym(RTLD_NEXT, #name);                    \
    unsigned char b[2 * sizeof(T)];                                                  \
    memset(b, 0, sizeof b);                                                          \
    memcpy(b, &x, VALUE_BYTES(T));                                                   \
    memcpy(b + sizeof(T), &y, VALUE_BYTES(T));                                       \
    return MOVE(real(x, y), StepOf(b, sizeof b, (uint64_t)(uintptr_t)#name[1] * 137 + sizeof(T))); \
  }

WRAP1(exp, double, Moved)
WRAP1(log, double, Moved)
WRAP1(log10, double, Moved)
WRAP1(log1p, double, Moved)
WRAP1(expm1, double, Moved)
WRAP1(cbrt, double, Moved)
WRAP1(sin, double, Moved)
WRAP1(cos, double, Moved)
WRAP1(tan, double, Moved)
WRAP1(atan, double, Moved)
WRAP1(sinh, double, Moved)
WRAP1(cosh, double, Moved)
WRAP1(tanh, double, Moved)
WRAP2(pow, double, Moved)
WRAP2(atan2, double, Moved)
WRAP2(hypot, double, Moved)
WRAP1(expl, long double, MovedLong)
WRAP1(logl, long double, MovedLong)
WRAP1(log10l, long double, MovedLong)
WRAP1(log2l, long double, MovedLong)
WRAP1(exp2l, long double, MovedLong)
WRAP1(log1pl, long double, MovedLong)
WRAP1(expm1l, long double, MovedLong)
WRAP1(cbrtl, long double, MovedLong)
WRAP1(sinl, long double, MovedLong)
WRAP1(cosl, long double, MovedLong)
WRAP1(tanl, long double, MovedLong)
WRAP1(atanl, long double, MovedLong)
WRAP1(sinhl, long double, MovedLong)
WRAP1(coshl, long double, MovedLong)
WRAP1(tanhl, long double, MovedLong)
WRAP2(powl, long double, MovedLong)
WRAP2(atan2l, long double, MovedLong)
WRAP2(hypotl, long double, MovedLong)
