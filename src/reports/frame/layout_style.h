#pragma once
// The colours and faces that the cost report layouts share: red, blue,
// purple, green, orange and magenta of their amount columns and totals,
// the Ming face of their body text and the Kai face of their titles.
#include "platform/report/style.h"

#include <QColor>
#include <QString>

namespace kelvora::reports {

inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kPurple(192, 0, 192);
inline const QColor kGreen(0, 128, 0);
inline const QColor kOrange(192, 64, 0);
inline const QColor kMagenta(255, 0, 255);

inline const QString kTitleFace = QStringLiteral("標楷體");

// The layout's default font: the body face at `points`, neither bold nor
// italic.
inline report::FontSpec bodyFont(double points) { return {QStringLiteral("新細明體"), points, false, false}; }

}  // namespace kelvora::reports
