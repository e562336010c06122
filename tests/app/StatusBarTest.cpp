#include "StatusBar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace voxlinga {
namespace {

// The bar the window shows: panels of 235, 155 and 50 pixels on a bar 577 wide.
class StatusPanels : public ::testing::Test {
protected:
    StatusPanels()
    {
        bar.setPanels({235, 155, 50}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        bar.resize(577, 19);
    }
    StatusBar bar;
};

struct PanelCase {
    int x;
    int panel;
};

class StatusPanelHit : public StatusPanels, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StatusPanelHit, FindsThePanelUnderX)
{
    EXPECT_EQ(bar.panelAt(GetParam().x), GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P(Panels, StatusPanelHit,
                         ::testing::Values(PanelCase{-1, -1}, PanelCase{0, 0}, PanelCase{234, 0}, PanelCase{235, 1},
                                           PanelCase{389, 1}, PanelCase{390, 2}, PanelCase{576, 2}, PanelCase{900, 2}),
                         [](const ::testing::TestParamInfo<PanelCase>& testCase) {
                             const int x = testCase.param.x;
                             return (x < 0 ? "XMinus" + std::to_string(-x) : "X" + std::to_string(x));
                         });

// Hit-testing and drawing share one geometry: the panels tile the bar, the last to its edge.
TEST_F(StatusPanels, PanelsAreDrawnWhereTheyAreHit)
{
    EXPECT_EQ(bar.panelRect(0), QRect(0, 0, 235, 19));
    EXPECT_EQ(bar.panelRect(1), QRect(235, 0, 155, 19));
    EXPECT_EQ(bar.panelRect(2), QRect(390, 0, 187, 19));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar.panelAt(bar.panelRect(i).left()), i);
        EXPECT_EQ(bar.panelAt(bar.panelRect(i).right()), i);
    }
}

TEST_F(StatusPanels, AClickReportsItsPanel)
{
    QSignalSpy clicked(&bar, &StatusBar::panelClicked);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 9));
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(10, 9)); // only the left button clicks
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(500, 9));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
}

} // namespace
} // namespace voxlinga

int main(int argc, char** argv)
{
    // The bar needs no screen; run headless unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
