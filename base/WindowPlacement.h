#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class TRandomSource;

// Where the floating word windows (the word card, the drag-to-match cards) go.
// The rules are pure functions of the work area's right and bottom edges, the
// window's size and the learning state, so they can be checked without a screen.

struct TWordFormPlaceInput
{
    int Right = 0;  // work-area right edge
    int Bottom = 0; // work-area bottom edge
    QSize Form;
    bool LearningStep = true;
    bool Locked = false;
    bool Practising = false;
    bool PractiseWordForm = false; // a drag-to-match card ("FormPractiseWord")
    // The stored place of the current step; read only when the window keeps it.
    std::function<QPoint()> StoredPlace;
};

QPoint WordFormPlace(const TWordFormPlaceInput &input, TRandomSource &random);

// Moves a place away from the work area's edges (a wider margin unless practising).
QPoint KeepAwayFromEdges(QPoint place, QSize form, int right, int bottom, bool practising, TRandomSource &random);

// Pulls a card that reaches past the right or bottom edge back in.
QPoint KeepInWorkArea(const QRect &card, int right, int bottom, TRandomSource &random);

// Whether two rectangles overlap after shrinking each (left and top move in by
// the margin, right and bottom by twice the margin). Without `intersection`
// touching edges count as overlapping; with it, the shrunk rectangles'
// intersection is stored there and only a non-empty one counts.
bool RectsOverlap(const QRect &r1, const QRect &r2, QRect *intersection, int marginX, int marginY);
