// Test helper: writes code-page-932 cases as readable UTF-8 literals.
#pragma once

#include <string>
#include <string_view>

namespace test {

// UTF-8 to code page 932 with glibc iconv; aborts the test on failure.
std::string Sj(std::string_view utf8);

// Code page 932 to UTF-8, for readable failure messages.
std::string Utf8(std::string_view cp932);

}  // namespace test
