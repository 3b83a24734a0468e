// Names the cases of a table-driven test after their `what` text, so a
// failure reads "Cases/MeshCheck.FindsTheFirstProblem/index_past_end"
// instead of the bytes of the parameter.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace dc::test {

struct CaseName {
  template <class P>
  std::string operator()(const testing::TestParamInfo<P>& info) const {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
  }
};
inline constexpr CaseName caseName{};

}  // namespace dc::test
