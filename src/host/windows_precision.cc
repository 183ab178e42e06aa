#include "host/windows_precision.h"

#include <cstdint>

#include "base/platform.h"

void setExtendedPrecision() {
#if VARNIX_X87
  // Precision control (bits 8-9) 11: 64 bits; rounding control (bits 10-11)
  // 00: to nearest, ties to even.
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0F00u) | 0x0300u);
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}
