#pragma once
// ORVE_ASAN is defined when the build runs under AddressSanitizer, as g++ and
// clang each announce it.

#if defined(__SANITIZE_ADDRESS__)
#define ORVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVE_ASAN 1
#endif
#endif
