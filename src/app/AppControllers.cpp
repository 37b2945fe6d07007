/*
 * Answers the shell's questions about the optional ports. A missing Radio, export or presentation
 * reads as inactive, idle or not presenting, and a missing presentation reads as following the
 * Studio timeline.
 */
#include "app/AppControllers.h"

#include "app/ExportPort.h"
#include "app/PresentationPort.h"
#include "app/RadioPort.h"

namespace tess {

bool AppControllers::radioActive() const {
    return radio != nullptr && radio->isActive();
}

bool AppControllers::exporting() const {
    return exporter != nullptr && exporter->isExporting();
}

bool AppControllers::presenting() const {
    return presentation != nullptr && presentation->isPresented();
}

bool AppControllers::followsStudioTimeline() const {
    return presentation == nullptr || presentation->followsStudioTimeline();
}

}  // namespace tess
