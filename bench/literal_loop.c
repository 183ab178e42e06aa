/* The worst silent run's arithmetic as a plain C loop: N = 10000, F = 0.5,
   W .9 1 .9 (the heterozygote fittest, so the run never ends early), 1000
   generations from seed 290196, each zygote drawn one uniform after another
   by the 32-bit decomposition. Real expressions are evaluated in long double
   (the x87 64-bit significand on x86) and rounded to float when stored, as
   the program does. Prints the final state, the last generation's counts
   and its f[B] after selection, so that the result can be compared with the
   program's. */
#include <stdint.h>
#include <stdio.h>

static int32_t state;

static float next_uniform(int32_t seed) {
  if (state == 0) state = seed;
  int32_t x = state;
  int32_t high = x / 65536;
  int32_t low_product = (int32_t)((uint32_t)(x - high * 65536) * 16807u);
  int32_t low_carry = low_product / 65536;
  int32_t high_product = high * 16807 + low_carry;
  int32_t wrap = high_product / 32768;
  int32_t next = (int32_t)((uint32_t)(low_product - low_carry * 65536) - 2147483647u +
                           (uint32_t)(high_product - wrap * 32768) * 65536u + (uint32_t)wrap);
  if (next < 0) next += 2147483647;
  state = next;
  return (float)next * 0x1p-31f;
}

int main(void) {
  const int32_t seed = 290196, N = 10000, generations = 1000;
  const float q = 0.5f, F = 0.5f, W[3] = {0.9f, 1.0f, 0.9f};

  /* The death probabilities: 1 less each fitness over the largest, derived
     once from the data line and once more when the next run reuses them. */
  float s[3];
  for (int pass = 0; pass < 2; ++pass) {
    float w[3];
    for (int g = 0; g < 3; ++g) w[g] = pass == 0 ? W[g] : (float)(1.0L - (long double)s[g]);
    float largest = w[0];
    if (w[1] > largest) largest = w[1];
    if (w[2] > largest) largest = w[2];
    for (int g = 0; g < 3; ++g) {
      w[g] = (float)((long double)w[g] / (long double)largest);
      s[g] = (float)(1.0L - (long double)w[g]);
    }
  }

  float pool = (float)(1.0L - (long double)q), previous_q = q, freq_b_after = 0;
  int32_t zygotes[3] = {0, 0, 0}, survivors[3] = {0, 0, 0};
  for (int32_t generation = 1; generation <= generations; ++generation) {
    for (int g = 0; g < 3; ++g) zygotes[g] = survivors[g] = 0;
    int32_t total = 0;
    do {
      float u1 = next_uniform(seed);
      float u2 = next_uniform(seed);
      if (F > 0) {
        float u3 = next_uniform(seed);
        if (u3 <= F) u2 = u1;
      }
      int genotype = 2 - (u1 <= pool) - (u2 <= pool); /* 0 AA, 1 AB, 2 BB */
      float u4 = next_uniform(seed);
      zygotes[genotype] += 1;
      if (!(u4 < s[genotype])) survivors[genotype] += 1;
      total = zygotes[0] + zygotes[1] + zygotes[2];
    } while (total < N);

    long double x = (long double)(2 * zygotes[0] + zygotes[1]) / (long double)(2 * total);
    previous_q = (float)(1.0L - x);
    int32_t alive = survivors[0] + survivors[1] + survivors[2];
    if (alive == 0) break;
    long double y = (long double)(2 * survivors[0] + survivors[1]) / (long double)(2 * alive);
    pool = (float)y;
    freq_b_after = (float)(1.0L - y);
    if (pool == 0 || freq_b_after == 0) break;
  }
  printf("state %d zygotes %d %d %d survivors %d %d %d f[B] %.9g f[B] before %.9g\n", state,
         zygotes[0], zygotes[1], zygotes[2], survivors[0], survivors[1], survivors[2], freq_b_after,
         previous_q);
  return 0;
}
