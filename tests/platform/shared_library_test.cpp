/*
 * Takes a library through open, bind and complete, in that order, for a function that exists, one
 * that does not and a library that is missing, checking each result and the error text.
 */
#include "platform/base/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dc {
namespace {

using Cosine = double (*)(double);

// What a missing library or function says is all a player sees of it.
TEST(SharedLibrary, AMissingLibraryOrFunctionIsOneLineNamingIt) {
  struct Case {
    const char* file;
    const char* function;
    bool opens;
    bool complete;
    const char* says;  // the start of the line
  };
  const Case cases[] = {
      {"libm.so.6", "cos", true, true, ""},
      {"libm.so.6", "dashcutNoSuchFunction", true, false, "libm.so.6 has no dashcutNoSuchFunction"},
      {"libdashcut-no-such-library.so.0", "cos", false, false, "Maths could not be loaded ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.function);
    SharedLibrary library;
    std::string error;
    const bool opened = library.open(c.file, "Maths", &error);
    EXPECT_EQ(opened, c.opens);
    Cosine cosine = nullptr;
    if (opened) {
      library.bind(cosine, c.function);
      // A missing function shows up here, not at open: the second row opens libm.so.6, then
      // expects false.
      EXPECT_EQ(library.complete(&error), c.complete);
    }
    // Searching back from position 0 can match only at the start, so text after the "(" may vary.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    if (c.complete) {
      ASSERT_NE(cosine, nullptr);
      EXPECT_EQ(cosine(0.5), std::cos(0.5));
    }
  }
}

}  // namespace
}  // namespace dc
