#include "platform/report/font_map.h"

#include <QFontMetricsF>
#include <QHash>

namespace kelvora::report {

QString installedFamily(const QString& layoutFamily)
{
    static const QHash<QString, QString> faces = {
        {QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("細明體"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("MingLiU"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("標楷體"), QStringLiteral("AR PL UKai TW")},
        {QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    const auto it = faces.constFind(layoutFamily.trimmed());
    return it == faces.constEnd() ? layoutFamily : it.value();
}

namespace {

bool proportionalLatin(const QString& layoutFamily)
{
    const QString name = layoutFamily.trimmed();
    return name == QStringLiteral("新細明體") || name == QStringLiteral("PMingLiU");
}

}  // namespace

QFont makeFont(const FontSpec& face, double pixelsPerPoint)
{
    QFont font(installedFamily(face.family));
    // 新細明體 draws Latin letters, digits and blanks proportionally, in a
    // serif of Times' metrics; the installed Ming face has them all half an
    // em wide, so spaced captions and dates would run past their boxes.
    // Latin text takes the metric-compatible serif, Chinese the Ming face.
    if (proportionalLatin(face.family))
        font.setFamilies({QStringLiteral("Liberation Serif"), installedFamily(face.family)});
    const double points = face.pointSize > 0 ? face.pointSize : 10.0;
    font.setPixelSize(qMax(1, qRound(points * pixelsPerPoint)));
    font.setBold(face.bold);
    font.setItalic(face.italic);
    // Chinese text falls back to the Ming face when the chosen face lacks a glyph.
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

LineMetrics lineMetrics(const FontSpec& face, double pixelsPerPoint)
{
    // The named face alone: a fallback face that draws some glyphs (the
    // Latin serif of 新細明體) has its own, taller line.
    QFont font = makeFont(face, pixelsPerPoint);
    font.setFamilies({installedFamily(face.family)});
    const QFontMetricsF metrics(font);
    return {metrics.ascent(), metrics.descent(), metrics.lineSpacing()};
}

}  // namespace kelvora::report
