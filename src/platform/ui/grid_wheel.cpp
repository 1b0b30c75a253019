/*
 * Turns wheel turns over a grid view into top-row scrolling. A filter on both the view and its
 * viewport swallows every wheel event and banks its vertical delta. Each whole 120 becomes one
 * notch, which wheelTopRow turns into a new top row, counting the header as row 0, and that row is
 * scrolled to the top.
 */
#include "platform/ui/grid_wheel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QWheelEvent>

namespace kelvora::ui {
namespace {

class WheelFilter : public QObject {
public:
    explicit WheelFilter(QAbstractItemView* view) : QObject(view), view_(view)
    {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        wheel->accept();
        const auto held = wheel->modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (wheel->buttons() != Qt::NoButton || held != Qt::NoModifier) {
            // A held key or button also drops any banked part notch.
            pending_ = 0;
            return true;
        }
        // Example: deltas of 60 then 90 bank 150, giving one notch up with 30 left.
        pending_ += wheel->angleDelta().y();
        const int steps = pending_ / 120;  // towards zero: a part notch waits
        pending_ -= steps * 120;
        if (steps != 0)
            scroll(-steps);  // a positive delta turns away from the user: up
        return true;
    }

private:
    void scroll(int notches)
    {
        QAbstractItemModel* model = view_->model();
        if (!model || model->rowCount(view_->rootIndex()) == 0)
            return;
        const int rowCount = model->rowCount(view_->rootIndex());
        int top = view_->indexAt(QPoint(1, 1)).row();
        if (top < 0)
            top = 0;
        // The original grid counted its header as row 0.
        const int newTop = wheelTopRow(top + 1, rowCount + 1, notches) - 1;
        if (newTop != top)
            view_->scrollTo(model->index(newTop, 0, view_->rootIndex()),
                            QAbstractItemView::PositionAtTop);
    }

    QAbstractItemView* view_;
    int pending_ = 0;
};

}  // namespace

int wheelTopRow(int topRow, int rows, int notches)
{
    for (; notches > 0; --notches) {
        // Each notch takes the largest of 3, 2 or 1 rows that stays below rows: a top of 8 with
        // rows 10 goes to 9, then stays.
        if (topRow + 3 < rows) topRow += 3;
        else if (topRow + 2 < rows) topRow += 2;
        else if (topRow + 1 < rows) topRow += 1;
    }
    for (; notches < 0; ++notches) {
        // Upward the top stops at row 1, never the header: a top of 2 goes to 1.
        if (topRow - 3 > 0) topRow -= 3;
        else if (topRow - 2 > 0) topRow -= 2;
        else if (topRow - 1 > 0) topRow -= 1;
    }
    return topRow;
}

QObject* installGridWheel(QAbstractItemView* view) { return new WheelFilter(view); }

}  // namespace kelvora::ui
