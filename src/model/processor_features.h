// The instruction sets of the processor that the zygote kernels may use.
#ifndef VARNIX_MODEL_PROCESSOR_FEATURES_H
#define VARNIX_MODEL_PROCESSOR_FEATURES_H

struct ProcessorFeatures {
  bool x86_64V2;  // CMPXCHG16B, LAHF and SAHF, POPCNT, SSE3 to SSE4.2
  bool avx2;
  bool avx512;   // F, BW, DQ and VL
  bool neon;     // 64-bit ARM, which always has it
  bool simd128;  // WebAssembly's 128-bit vectors, which the module is built for
};

// Those of this processor, read once per process; a set counts only where
// the program is built for its processor and the system saves its registers.
const ProcessorFeatures& processorFeatures();

#endif
