#pragma once
// A form of two text boxes, one below the other, the first ahead in the
// tab order.
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace kelvora::test {

// Lays out two boxes holding `firstText` and `secondText` on `form`.
inline std::pair<QLineEdit*, QLineEdit*> addTwoBoxes(QWidget& form, const QString& firstText = {},
                                                      const QString& secondText = {})
{
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(firstText);
    auto* second = new QLineEdit(secondText);
    layout->addWidget(first);
    layout->addWidget(second);
    return {first, second};
}

}  // namespace kelvora::test
