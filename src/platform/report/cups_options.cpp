#include "platform/report/cups_options.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

namespace kelvora::report {

namespace {

// The print engine's key for the options sent with a CUPS job: pairs of
// name and value in one list.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList cupsOptions(const QPrinter& printer)
{
    const QPrintEngine* engine = printer.printEngine();
    return engine ? engine->property(kCupsOptions).toStringList() : QStringList();
}

QString optionValue(const QStringList& options, const QString& name)
{
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name) return options[i + 1];
    return {};
}

}  // namespace

PageSet pageSetOf(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat) return PageSet::All;
    const QString value = optionValue(cupsOptions(printer), QStringLiteral("page-set"));
    PageSet set = value == QLatin1String("odd") ? PageSet::Odd : value == QLatin1String("even") ? PageSet::Even
                                                                                                : PageSet::All;
    // The dialog turns the set round for a range that starts on an even
    // page, for the server's count of the pages it is sent.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0 && set != PageSet::All)
        set = set == PageSet::Odd ? PageSet::Even : PageSet::Odd;
    return set;
}

bool inPageSet(PageSet set, int pageNumber)
{
    switch (set) {
    case PageSet::All: return true;
    case PageSet::Odd: return pageNumber % 2 == 1;
    case PageSet::Even: return pageNumber % 2 == 0;
    }
    return true;
}

void removeServerPageChoice(QPrinter& printer)
{
    QPrintEngine* engine = printer.printEngine();
    if (!engine || printer.outputFormat() != QPrinter::NativeFormat) return;
    const QStringList options = engine->property(kCupsOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String("page-set") || options[i] == QLatin1String("page-ranges")) continue;
        kept << options[i] << options[i + 1];
    }
    if (kept != options) engine->setProperty(kCupsOptions, kept);
}

}  // namespace kelvora::report
