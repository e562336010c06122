#include "SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace voxlinga {
namespace {

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndResolvesItsFunctions)
{
    const SharedLibrary math({"libvoxlinga-absent.so.0", "libm.so.6"});
    double (*cosine)(double) = nullptr;
    math.resolve(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibrary, SaysWhyItCannotBeUsed)
{
    try {
        SharedLibrary({"libvoxlinga-absent.so.0", "libvoxlinga-absent.so.1"});
        FAIL() << "no error";
    } catch (const SharedLibraryError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "libvoxlinga-absent.so.0: cannot open shared object file: No such file or directory; "
                  "libvoxlinga-absent.so.1: cannot open shared object file: No such file or directory");
    }
    const SharedLibrary math({"libm.so.6"});
    void (*absent)() = nullptr;
    try {
        math.resolve(absent, "voxlinga_absent");
        FAIL() << "no error";
    } catch (const SharedLibraryError& e) {
        EXPECT_EQ(std::string(e.what()), "voxlinga_absent is missing");
    }
}

} // namespace
} // namespace voxlinga
