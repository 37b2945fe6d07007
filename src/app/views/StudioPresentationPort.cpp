/*
 * Adapts the Studio's presentation controller to the shell's PresentationPort interface. Each call
 * is forwarded unchanged except attach, which wraps the widget, and present, which translates the
 * mode. The controller's isPresentedChanged signal is relayed as the port's own signal.
 */
#include "app/views/StudioPresentationPort.h"

#include "studio/StudioPresentationController.h"
#include "studio/views/WidgetPresentationWindow.h"

#include <QWidget>

namespace tess {

StudioPresentationPort::StudioPresentationPort(StudioPresentationController& controller,
                                               QObject* parent)
    : PresentationPort(parent), controller_(controller) {
    // A signal-to-signal connection, so listeners of the port hear every change the controller
    // announces.
    connect(&controller_, &StudioPresentationController::isPresentedChanged, this,
            &PresentationPort::isPresentedChanged);
}

bool StudioPresentationPort::isPresented() const {
    return controller_.isPresented();
}

bool StudioPresentationPort::followsStudioTimeline() const {
    return controller_.followsStudioTimeline();
}

void StudioPresentationPort::attach(QWidget* window) {
    // A null window detaches the controller instead of wrapping anything.
    if (window == nullptr) {
        controller_.attach(nullptr);
        return;
    }
    controller_.attach(&WidgetPresentationWindow::of(*window));
}

bool StudioPresentationPort::present(AudioController& audio, Mode mode) {
    // Only Mode::studio maps to the controller's studio mode; any other value becomes visualizer.
    return controller_.present(audio, mode == Mode::studio
                                          ? StudioPresentationController::Mode::studio
                                          : StudioPresentationController::Mode::visualizer);
}

void StudioPresentationPort::dismiss() {
    controller_.dismiss();
}

bool StudioPresentationPort::canPresentEditorSheet() const {
    return controller_.canPresentEditorSheet();
}

void StudioPresentationPort::holdKeys(bool held) {
    controller_.holdKeys(held);
}

}  // namespace tess
