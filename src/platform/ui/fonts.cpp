/*
 * Builds the caption font at a given size, weight and underline: the serif listed first, then Ming
 * faces for characters it lacks.
 */
#include "platform/ui/fonts.h"

#include <QStringList>

namespace kelvora::ui {

QFont mingFont(double points, bool bold, bool underline)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("AR PL UMing TW"),
                      QStringLiteral("AR PL UMing HK"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

}  // namespace kelvora::ui
