#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "renderer/ShaderCachePolicy.h"

// GL tests that draw projectM next to our own renderer: as in the application, every context
// shares objects, so the texture projectM draws in its own context can be composited by any
// renderer. Sharing must be asked for before the application starts.
int main(int argc, char** argv) {
    // The driver's shader cache set up as the application's entry does, before any thread and any
    // OpenGL context, so that GL tests run the driver as the application runs it.
    tess::ShaderCachePolicy::applyAtStart();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Start the accessibility bridge before any GL context exists: without a session bus its
    // first connection forks, which must not happen while the driver's threads run.
    QAccessible::isActive();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
