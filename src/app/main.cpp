#include "app/Application.h"
#include "app/FramePacing.h"
#include "app/MainWindow.h"
#include "common/Log.h"

namespace {

void runFrameLoop(Application& app) {
    while (app.running) {
        app.beginFrame();
        drawMainWindow();
        app.endFrame();
        sleepAfterFrame();
    }
}

} // namespace

// Command-line arguments are ignored.
int main(int, char**) {
    setupLogging();
    Application app;
    if (!app.createWindow("Cartolux 1.20", 400, 300)) return 1;
    runFrameLoop(app);
    app.shutdown();
    return 0;
}
