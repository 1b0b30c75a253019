/*
 * Converts twips to pixels at a given dpi, singly or for sizes, points and rectangles, and turns
 * VB colour numbers, as numbers or decimal text, into QColor.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <cmath>

namespace kelvora::ui {

int twipsToPixels(double twips, double dpi)
{
    // 1000 twips at 96 dpi gives 1000 * 96 / 1440 = 66.67, rounded to 67 pixels.
    return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}

double pixelsToTwips(int pixels, double dpi) { return pixels * TwipsPerInch / dpi; }

QSize twipsToPixels(QSize twips, double dpi)
{
    return {twipsToPixels(twips.width(), dpi), twipsToPixels(twips.height(), dpi)};
}

QPoint twipsToPixels(QPoint twips, double dpi)
{
    return {twipsToPixels(twips.x(), dpi), twipsToPixels(twips.y(), dpi)};
}

QRect twipsRect(double left, double top, double width, double height, double dpi)
{
    return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
            twipsToPixels(height, dpi)};
}

double screenDpi()
{
    // With no QGuiApplication, as in a console run, or with no primary screen, 96 dpi is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInch();
    return 96.0;
}

QColor vbColor(unsigned long colourNumber)
{
    // Red is the low byte: 12632064 is 0xC0C000, giving red 0, green 192, blue 192.
    const int red = static_cast<int>(colourNumber & 0xFF);
    const int green = static_cast<int>((colourNumber >> 8) & 0xFF);
    const int blue = static_cast<int>((colourNumber >> 16) & 0xFF);
    return QColor(red, green, blue);
}

QColor vbColorText(std::string_view decimalText)
{
    unsigned long number = 0;
    const char* first = decimalText.data();
    const char* last = first + decimalText.size();
    auto [end, error] = std::from_chars(first, last, number);
    // Empty text, a leading sign or space, overflow, or any trailing character all give black.
    if (decimalText.empty() || error != std::errc() || end != last)
        return QColor(0, 0, 0);
    return vbColor(number);
}

}  // namespace kelvora::ui
