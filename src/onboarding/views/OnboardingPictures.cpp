#include "onboarding/views/OnboardingPictures.h"

#include "platform/Resources.h"

#include <QString>

namespace tess {

QPixmap onboardingImage(const std::string& name) {
    for (const char* folder : {"Resources/Onboarding/", "Onboarding/"}) {
        const auto file = Resources::find(std::string(folder) + name + ".png");
        if (!file) {
            continue;
        }
        // The first file found is the picture, whether or not it loads.
        QPixmap picture;
        picture.load(QString::fromStdString(file->string()), "PNG");
        return picture;
    }
    return {};
}

}  // namespace tess
