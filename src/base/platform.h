// What the processor, the compiler and the system offer, decided in one
// place: every other file asks these switches rather than the compiler's
// own macros.
//
//   VARNIX_X86_64       the processor is x86-64: its vector kernels and
//                       feature tests are built
//   VARNIX_ARM64        the processor is 64-bit ARM: its NEON kernel is built
//   VARNIX_WASM_SIMD128 the program is WebAssembly with the 128-bit vectors:
//                       their kernel is built
//   VARNIX_MACOS        the system is macOS: its locale calls have a header
//                       of their own, and it saves the AVX-512 registers
//                       only from a thread's first use of them
//   VARNIX_X87          the processor has the x87 unit (x86-64 or x86)
//   VARNIX_INT128       the compiler has 128-bit integers: Int128 and
//                       UInt128 are defined (the arithmetic of Real does
//                       without them; the products of the raster and of
//                       the picture's size need them)
//   VARNIX_CONSTINIT    constinit where the standard library can build its
//                       vectors at compile time, and nothing where it cannot
//                       (the web build's library)
#ifndef VARNIX_BASE_PLATFORM_H
#define VARNIX_BASE_PLATFORM_H

#if defined(__x86_64__)
#define VARNIX_X86_64 1
#else
#define VARNIX_X86_64 0
#endif

#if defined(__aarch64__)
#define VARNIX_ARM64 1
#else
#define VARNIX_ARM64 0
#endif

#if defined(__wasm_simd128__)
#define VARNIX_WASM_SIMD128 1
#else
#define VARNIX_WASM_SIMD128 0
#endif

#if defined(__APPLE__)
#define VARNIX_MACOS 1
#else
#define VARNIX_MACOS 0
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

#include <version>
#if defined(__cpp_lib_constexpr_vector)
#define VARNIX_CONSTINIT constinit
#else
#define VARNIX_CONSTINIT
#endif

#endif
