#pragma once
// Layout units and colours of the original windows: twips (1440 per inch)
// and VB colour numbers (red + 256*green + 65536*blue, i.e. BGR).
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string_view>

class QWidget;

namespace kelvora::ui {

inline constexpr int TwipsPerInch = 1440;

// Pixels of `twips` at `dpi` dots per inch, rounded to the nearest pixel
// (96 dpi: 15 twips per pixel).
int twipsToPixels(double twips, double dpi = 96.0);
double pixelsToTwips(int pixels, double dpi = 96.0);
QSize twipsToPixels(QSize twips, double dpi = 96.0);
QPoint twipsToPixels(QPoint twips, double dpi = 96.0);
// A rectangle given as Left, Top, Width, Height in twips.
QRect twipsRect(double left, double top, double width, double height, double dpi = 96.0);
// The logical dpi the windows lay themselves out with (the primary
// screen's, 96 without a screen).
double screenDpi();

// The colour of a VB colour number (BGR). Bits above 24 are ignored.
QColor vbColor(unsigned long colourNumber);
// The colour of a colour number written as decimal text ("12632064");
// black for a text that is not one.
QColor vbColorText(std::string_view decimalText);

}  // namespace kelvora::ui
