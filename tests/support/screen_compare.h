// Comparing screens pixel for pixel, with a message a person can act on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/drawing/framebuffer.h"

namespace trivola::test {

// Success when equal; otherwise how many pixels differ and where.
::testing::AssertionResult same_screen(const Framebuffer& actual, const Framebuffer& expected);

// Compares the PNG at `actual_path` with tests/golden/NAME.png.
::testing::AssertionResult matches_golden(const std::string& actual_path, const std::string& name);

}  // namespace trivola::test
