// What the processor, the compiler and the system offer, decided in one
// place: every other file asks these switches rather than the compiler's
// own macros.
//
//   VARNIX_MACOS        the system is macOS (its POSIX calls differ in a few
//                       places from Linux's)
//   VARNIX_X86_64       the processor is x86-64: its vector kernels and
//                       feature tests are built
//   VARNIX_X87          the processor has the x87 unit (x86-64 or x86)
//   VARNIX_INT128       the compiler has 128-bit integers: Int128 and
//                       UInt128 are defined (the arithmetic of Real does
//                       without them; the products of the raster and of
//                       the picture's size need them)
#ifndef VARNIX_BASE_PLATFORM_H
#define VARNIX_BASE_PLATFORM_H

#if defined(__APPLE__)
#define VARNIX_MACOS 1
#else
#define VARNIX_MACOS 0
#endif

#if defined(__x86_64__)
#define VARNIX_X86_64 1
#else
#define VARNIX_X86_64 0
#endif

#if defined(__x86_64__) || defined(__i386__)
#define VARNIX_X87 1
#else
#define VARNIX_X87 0
#endif

#if defined(__SIZEOF_INT128__)
#define VARNIX_INT128 1
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;
#else
#define VARNIX_INT128 0
#endif

#endif
