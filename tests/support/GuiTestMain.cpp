#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "renderer/ShaderCachePolicy.h"

// Widget and GL tests need a QApplication for the whole run.
int main(int argc, char** argv) {
    // The driver's shader cache set up as the application's entry does, before any thread and any
    // OpenGL context, so that GL tests run the driver as the application runs it.
    tess::ShaderCachePolicy::applyAtStart();
    QApplication app(argc, argv);
    // Start the accessibility bridge before any GL context exists: without a session bus its
    // first connection forks, which must not happen while the driver's threads run.
    QAccessible::isActive();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
