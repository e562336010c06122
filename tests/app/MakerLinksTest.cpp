#include "MakerLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace voxlinga {
namespace {

TEST(MakerLinks, MailLinkKeepsItsPartsAndEncodesTheSubjectAsUtf8)
{
    EXPECT_EQ(feedbackMailLink(QStringLiteral("me@example.org")).toStdString(),
              "Mailto:me@example.org?subject=Voxlinga"
              "%E8%BD%AF%E4%BB%B6%E7%94%A8%E6%88%B7%E6%84%8F%E8%A7%81%E6%88%96%E5%BB%BA%E8%AE%AE&cc=");
}

struct PanelCase {
    int x;
    int panel;
};

class StatusPanelHit : public ::testing::TestWithParam<PanelCase> {};

TEST_P(StatusPanelHit, FindsThePanelUnderX)
{
    EXPECT_EQ(statusPanelAt(GetParam().x, {235, 155, 50}, 577), GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P(Panels, StatusPanelHit,
                         ::testing::Values(PanelCase{-1, -1}, PanelCase{0, 0}, PanelCase{234, 0}, PanelCase{235, 1},
                                           PanelCase{389, 1}, PanelCase{390, 2}, PanelCase{576, 2},
                                           PanelCase{900, 2}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) {
                             const int x = info.param.x;
                             return (x < 0 ? "XMinus" + std::to_string(-x) : "X" + std::to_string(x));
                         });

} // namespace
} // namespace voxlinga
