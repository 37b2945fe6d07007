#pragma once

namespace tess {

// Where the live picture goes inside the canvas area, for an area size and an export shape. A
// tall area keeps bands of its own for the header (58 px) and the footer (27 px); as the area
// gets shorter than 440 px those bands shrink, and from 280 px down the header and footer lie over
// the picture. Sizes are logical pixels.
struct CanvasPreviewLayout {
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        double centerX() const { return x + width / 2; }
        double centerY() const { return y + height / 2; }
        bool operator==(const Rect&) const = default;
    };

    // `aspectRatio` is width over height of the export shape.
    CanvasPreviewLayout(double width, double height, double aspectRatio);

    // How open the area is: 0 at 280 px high and below, 1 from 440 px on.
    double openness = 0;
    // The header and footer lie over the picture.
    bool overlaysChrome = true;
    // Inset of the header and footer from the area's edges.
    double padding = 0;
    // The space the picture may take.
    Rect free;
    // The picture: the largest rectangle of the shape inside `free`, centred in it.
    Rect preview;
};

}  // namespace tess
