#pragma once

#include "app/PresentationPort.h"

namespace tess {

class StudioPresentationController;

// The Studio's presentation controller as the shell drives it, on the shell's top-level widget.
class StudioPresentationPort : public PresentationPort {
    Q_OBJECT

public:
    explicit StudioPresentationPort(StudioPresentationController& controller,
                                    QObject* parent = nullptr);

    StudioPresentationController& controller() const { return controller_; }

    bool isPresented() const override;
    bool followsStudioTimeline() const override;
    void attach(QWidget* window) override;
    bool present(AudioController& audio, Mode mode) override;
    void dismiss() override;
    bool canPresentEditorSheet() const override;
    void holdKeys(bool held) override;

private:
    StudioPresentationController& controller_;
};

}  // namespace tess
