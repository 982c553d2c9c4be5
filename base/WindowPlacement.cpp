#include "base/WindowPlacement.h"

#include "base/IntegerText.h"
#include "base/RandomSource.h"


QPoint KeepAwayFromEdges(QPoint place, QSize form, int right, int bottom, bool practising, TRandomSource &random)
{
    const int margin = practising ? 100 : 200;
    const int low = margin + 50;
    int left = place.x();
    int top = place.y();
    if (left < low)
        left = low + random.Random(150);
    if (left > right - 160 - form.width())
        left = right - 160 - form.width() - random.Random(150);
    if (top < low)
        top = low + random.Random(80);
    if (top > bottom - margin - form.height())
        top = bottom - margin - form.height() - random.Random(100);
    return {left, top};
}

QPoint WordFormPlace(const TWordFormPlaceInput &in, TRandomSource &random)
{
    const int W = in.Right;
    const int H = in.Bottom;
    const int width = in.Form.width();
    const int height = in.Form.height();
    QPoint place;
    if (in.Locked && !in.Practising) { // the stored place of the step
        place = in.StoredPlace ? in.StoredPlace() : QPoint();
    } else if (!in.LearningStep && !in.Practising) { // anywhere in the work area, off the edges
        const int first = random.Random(W - width);
        place = KeepAwayFromEdges(QPoint(first, random.Random(H - height)), in.Form, W, H, in.Practising, random);
    } else { // anywhere, then kept clear of the right and bottom edges
        const int first = random.Random(W);
        place = KeepAwayFromEdges(QPoint(first, random.Random(H)), in.Form, W, H, in.Practising, random);
        if (!in.PractiseWordForm) {
            int x = place.x();
            int y = place.y();
            // At most ten draws per edge; the tenth is a fixed place.
            for (int draws = 1; W < x + width + 300; ++draws) {
                if (draws == 10) {
                    x = 300;
                    break;
                }
                x = random.Random(W);
            }
            for (int draws = 1; H < y + height + 300; ++draws) {
                if (draws == 10) {
                    y = 200;
                    break;
                }
                y = random.Random(H);
            }
            place = QPoint(qMax(x, 300), qMax(y, 200));
        }
    }
    int left = place.x();
    int top = place.y();
    if (left + width > W - 10)
        left = W - width - 20;
    if (W < width)
        left = 5;
    if (left < 0)
        left = 5;
    if (top + height > H)
        top = 0;
    return {left, top};
}

QPoint KeepInWorkArea(const QRect &card, int right, int bottom, TRandomSource &random)
{
    QPoint place = card.topLeft();
    if (place.x() > right - 10 - card.width())
        place.setX(right - 10 - card.width() - random.Random(150));
    if (place.y() > bottom - 10 - card.height())
        place.setY(bottom - card.height() - random.Random(100));
    return place;
}

bool RectsOverlap(const QRect &r1, const QRect &r2, QRect *intersection, int marginX, int marginY)
{
    // Edge form: right and bottom lie just past the last pixel.
    struct Edges { int Left, Top, Right, Bottom; };
    const auto shrink = [&](const QRect &r) {
        return Edges{r.x() + marginX, r.y() + marginY, r.x() + r.width() - 2 * marginX,
                     r.y() + r.height() - 2 * marginY};
    };
    const Edges a = shrink(r1);
    const Edges b = shrink(r2);
    if (!intersection)
        return !(a.Bottom < b.Top || b.Bottom < a.Top || a.Right < b.Left || b.Right < a.Left);
    const Edges cut{qMax(a.Left, b.Left), qMax(a.Top, b.Top), qMin(a.Right, b.Right), qMin(a.Bottom, b.Bottom)};
    const bool empty = cut.Left >= cut.Right || cut.Top >= cut.Bottom;
    *intersection = empty ? QRect() : QRect(cut.Left, cut.Top, cut.Right - cut.Left, cut.Bottom - cut.Top);
    return !empty;
}
