#include <QCoreApplication>

#include <gtest/gtest.h>

// The player reports failures through queued signals, which need an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
