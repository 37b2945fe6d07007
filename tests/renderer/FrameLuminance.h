#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>

namespace tess::testing {

// A pixel's luminance with the Rec. 709 weights, 0 to 255.
inline double luminance(QRgb c) {
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// How bright a frame is on the whole and how much its pixels differ: a blank, blown out or
// flat frame shows in these two figures.
struct Luminance {
    double mean = 0.0;
    double deviation = 0.0;
};

inline Luminance measureLuminance(const QImage& image) {
    double sum = 0.0;
    double squares = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double l = luminance(image.pixel(x, y));
            sum += l;
            squares += l * l;
        }
    }
    const double n = static_cast<double>(image.width()) * image.height();
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(squares / n - mean * mean, 0.0))};
}

}  // namespace tess::testing
