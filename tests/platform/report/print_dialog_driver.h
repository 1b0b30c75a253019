#pragma once
// The print dialog as a user answers it: whatever opens it, the choices are
// made in it and it is accepted, printing to a PDF file.
#include <QApplication>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include "support/when_modal_opens.h"
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kelvora::report::test {

// What the user chooses in the print dialog; applied once the dialog has
// set the printer from its own widgets, with a PDF file as the printer.
struct Choice {
    QPrinter::PrintRange range = QPrinter::AllPages;
    int from = 0, to = 0;
    std::optional<QPageSize::PageSizeId> paper = std::nullopt;
    std::optional<QPageLayout::Orientation> orientation = std::nullopt;
    bool reverse = false;
    int copies = 1;
    bool collate = true;
};

// Opens the print dialog through `print`, chooses there and accepts.
// `seen`, when given, looks at the dialog as it opened.
inline void printThroughDialog(const std::function<void()>& print, const Choice& choice, const QString& path,
                               const std::function<void(QPrintDialog&)>& seen = {})
{
    bool asked = false;
    kelvora::test::whenModalOpens<QPrintDialog>([&](QPrintDialog& opened) {
        QPrintDialog* dialog = &opened;
        asked = true;
        if (seen) seen(*dialog);
        QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [&](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setPrintRange(choice.range);
            if (choice.range == QPrinter::PageRange) printer->setFromTo(choice.from, choice.to);
            if (choice.paper) printer->setPageSize(QPageSize(*choice.paper));
            if (choice.orientation) printer->setPageOrientation(*choice.orientation);
            printer->setPageOrder(choice.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
            printer->setCopyCount(choice.copies);
            printer->setCollateCopies(choice.collate);
        });
        dialog->accept();
    });
    print();
    EXPECT_TRUE(asked);
}

}  // namespace kelvora::report::test
