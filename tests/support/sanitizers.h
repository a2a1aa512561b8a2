// Whether this build runs under AddressSanitizer (GCC and clang spell it
// differently): some checks only make sense without it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TRIVOLA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIVOLA_ASAN 1
#endif
#endif
