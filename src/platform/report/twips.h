#pragma once
// Layout units of the report engine. Every position and size in a layout,
// in a section and in the page model is in twips: 1440 to the inch, 20 to
// the point. Only the painter converts to device units (deviceScale).
namespace kelvora::report {

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;

// A rectangle in twips; right() and bottom() lie just outside it.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const TwipRect&) const = default;
};

struct TwipSize {
    int width = 0;
    int height = 0;
    bool operator==(const TwipSize&) const = default;
};

// A4 portrait: 210 x 297 mm.
constexpr TwipSize kA4Portrait{11906, 16838};

// Device units per twip for a device of the given resolution (dots per inch).
constexpr double deviceScale(double dotsPerInch) { return dotsPerInch / kTwipsPerInch; }

}  // namespace kelvora::report
