#pragma once
// The one place where the faces a layout names become installed faces:
// 新細明體 (and its relatives) -> AR PL UMing TW, 標楷體 -> AR PL UKai TW,
// Arial -> Liberation Sans (same metrics). Measuring and painting both use it.
#include "platform/report/style.h"

#include <QFont>
#include <QString>

namespace kelvora::report {

// The installed family for a layout's face name; unknown names pass through.
QString installedFamily(const QString& layoutFamily);

// The QFont for a resolved font, sized in pixels of `pixelsPerPoint`
// (the painter draws in twips, so it passes kTwipsPerPoint).
QFont makeFont(const FontSpec& face, double pixelsPerPoint);

}  // namespace kelvora::report
