// The pictures of the numbered glyphs: each drawn in code on the glyph's 16 x 16 square,
// with the shared pieces of GlyphShapes.h. GlyphCatalog.cpp numbers them.
#include "GlyphPictures.h"

#include "GlyphShapes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace nuv::glyphs {

using namespace tones;

constexpr qreal Pi = std::numbers::pi;

// Turns an angle in degrees into a point, counting counter-clockwise from three o'clock. The sine
// is negated because y grows downward on the image. Example: Polar({8, 8}, 5, 90) gives (8 + 0, 8
// - 5) = (8, 3), straight above the centre.
static QPointF Polar(QPointF centre, qreal radius, qreal degrees) {
    const qreal a = degrees * Pi / 180.0;
    return centre + QPointF(std::cos(a), -std::sin(a)) * radius;
}

// An arc round `centre` from `startDeg` sweeping `sweepDeg` (counter-clockwise positive).
static QPainterPath Arc(QPointF centre, qreal radius, qreal startDeg, qreal sweepDeg) {
    // Builds the square box of side 2 * radius that QPainterPath's arc calls take. Those calls
    // measure angles the same way as Polar (0 at three o'clock, positive counter-clockwise), so a
    // negative sweepDeg runs clockwise.
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // arcMoveTo puts the current point on the arc's start, so the arcTo that follows adds no
    // connecting line from some earlier position.
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, sweepDeg);
    return path;
}

// Builds a closed star of 2 * points corners that alternate between the outer and inner radius.
// The first corner is an outer one straight up at 90 degrees, and each next corner is 180 / points
// degrees further counter-clockwise. With points = 5 the step is 36, so the outer corners fall at
// 90, 162, 234, 306 and 378 (18) degrees.
static QPainterPath StarPath(QPointF c, qreal outer, qreal inner, int points) {
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const QPointF pt = Polar(c, i % 2 == 0 ? outer : inner, 90.0 + i * 180.0 / points);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    // Joins the last corner, an inner one, back to the first outer corner at the top.
    path.closeSubpath();
    return path;
}

// ---- 1 to 16: confirm, cancel, add, clear, files, print, look-up, date, time, text, state

void DrawOk(QPainter& p) {
    // The tick is stroked twice on the same path: first 4.2 wide in Green.line, then 2.2 wide in a
    // second colour on top. That leaves about 1.0 of the first stroke showing on each side as a
    // rim.
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.2, 12.2);
    tick.lineTo(13.5, 3.8);
    DrawStroke(p, tick, Green.line, 4.2);
    DrawStroke(p, tick, QColor(0x5c, 0xc8, 0x5c), 2.2);
}

void DrawCancel(QPainter& p) {
    // Both diagonals live in one path. The second moveTo starts a new subpath, so the two strokes
    // are not joined, and each DrawStroke pass covers both bars at once.
    QPainterPath cross;
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    DrawStroke(p, cross, Red.line, 4.2);
    DrawStroke(p, cross, QColor(0xf0, 0x5a, 0x4a), 2.2);
}

void DrawAdd(QPainter& p) {
    // Unites a vertical and a horizontal 3 x 11 bar that cross at (6.5..9.5, 6.5..9.5).
    // simplified() merges them into one outline, so no edge of the shared square is drawn across
    // the middle.
    QPainterPath plus = RectPath({6.5, 2.5, 3.0, 11.0}).united(RectPath({2.5, 6.5, 11.0, 3.0}));
    DrawShape(p, plus.simplified(), Green);
}

void DrawClear(QPainter& p) {
    // An eraser lying on a slant, its rubber end down on a wiped line.
    DrawLine(p, {1.5, 14.5}, {14.5, 14.5}, tones::Gray.line, 1.0);
    // save and restore bracket the translate and rotate, so they do not reach drawing done on p
    // after this function.
    p.save();
    p.translate(8.6, 7.4);
    // rotate(-45) turns the axes counter-clockwise on screen. Local -x then maps to (-0.707,
    // +0.707), down and to the left, which puts the Pink end at the lower left by the wiped line.
    p.rotate(-45.0);
    const QRectF body(-6.5, -3.2, 13.0, 6.4);
    DrawShape(p, RoundRectPath(body, 1.2), Tone{QColor(0x5a, 0x8c, 0xd8), Navy.line});
    // The Pink end covers the first 5.5 of the body's 13 units, from x -6.5 to -1.0. That is the x
    // of the dividing line drawn next.
    DrawShape(p, RoundRectPath({-6.5, -3.2, 5.5, 6.4}, 1.2), Pink);
    DrawLine(p, {-1.0, -3.2}, {-1.0, 3.2}, Navy.line, 1.0);
    p.restore();
}

void DrawNew(QPainter& p) {
    DrawPage(p, {2.5, 1.5, 10, 13});
    // A four-pointed StarPath in the page's top right corner. With points = 4 the corners step 45
    // degrees, so the outer ones sit at 90, 180, 270 and 360 degrees around (11.5, 4.5).
    DrawShape(p, StarPath({11.5, 4.5}, 4.0, 1.7, 4), Yellow, 0.8);
}

void DrawOpen(QPainter& p) {
    // Back of the folder with its tab: it steps up from y 5.0 to 3.5 between x 7.0 and 5.5.
    DrawShape(
        p,
        PolygonPath({{1.5, 3.5}, {5.5, 3.5}, {7.0, 5.0}, {12.5, 5.0}, {12.5, 13.5}, {1.5, 13.5}}),
        Tone{QColor(0xd8, 0xa8, 0x30), Yellow.line});
    // The front panel is drawn second, so it covers the lower part of the back. It slants from x
    // 4.0 at the top to 1.5 at the bottom, reaching out to 15.0.
    DrawShape(p, PolygonPath({{4.0, 7.5}, {15.0, 7.5}, {12.5, 13.5}, {1.5, 13.5}}), Yellow);
}

void DrawPrint(QPainter& p) {
    // Drawing order is sheet in, printer body, sheet out. The body covers the lower part of the
    // first sheet, and the second sheet (y 9.5 to 14.5) lies over the body's bottom edge.
    DrawShape(p, RectPath({4.5, 1.5, 7, 5}), Paper);
    DrawShape(p, RoundRectPath({1.5, 5.5, 13, 6}, 1.2), Gray);
    DrawShape(p, RectPath({4.5, 9.5, 7, 5}), Paper);
    DrawTextLines(p, 5.5, 10.5, 11.5, 2, 2, QColor(0x80, 0x88, 0x94));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xc0, 0x40));
    p.drawEllipse(QPointF(12.5, 7.5), 0.9, 0.9);
}

void DrawLookUp(QPainter& p) {
    // A list with a magnifier over its corner: "find a value in a list".
    p.setPen(Qt::NoPen);
    // Three rows at y 1, 5 and 9, each a 2 x 2 square and a bar. The third bar is 2 long instead
    // of 8, which leaves its right side to the magnifier centred at (9.5, 9.5).
    for (int i = 0; i < 3; ++i) {
        const qreal y = 1.0 + i * 4;
        p.setBrush(Navy.fill);
        p.drawRect(QRectF(1.0, y, 2.0, 2.0));
        p.setBrush(QColor(0x5a, 0x62, 0x6e));
        p.drawRect(QRectF(4.0, y, i == 2 ? 2.0 : 8.0, 2.0));
    }
    DrawMagnifier(p, {9.5, 9.5}, 3.5, 4.8);
}

void DrawQuickDate(QPainter& p) {
    // The calendar at full scale with no offset. DrawPeriodic draws the same calendar at 0.8
    // scale.
    DrawCalendar(p, {0, 0}, 1.0);
}

void DrawClock(QPainter& p) {
    DrawShape(p, EllipsePath({8, 8}, 6.8, 6.8), Tone{QColor(0xfa, 0xfc, 0xff), Navy.line}, 1.4);
    // h takes only 0, 3, 6 and 9, so there are four ticks at 0, 90, 180 and 270 degrees. Each runs
    // from radius 5.5 in to 4.3.
    for (int h = 0; h < 12; h += 3) {
        const QPointF a = Polar({8, 8}, 5.5, h * 30.0), b = Polar({8, 8}, 4.3, h * 30.0);
        DrawLine(p, a, b, Ink, 1.0);
    }
    // The hand in Ink points straight up to (8, 3.6). The hand in Red.line ends at (11.2, 9.8),
    // below and right of the centre.
    DrawLine(p, {8, 8}, {8, 3.6}, Ink, 1.4, Qt::RoundCap);
    DrawLine(p, {8, 8}, {11.2, 9.8}, Red.line, 1.4, Qt::RoundCap);
}

void DrawPhrase(QPainter& p) {
    QPainterPath bubble = RoundRectPath({1.5, 1.5, 13, 9.5}, 2.5);
    // The tail triangle overlaps the bubble's lower band (y 10.0 to 11.0). Uniting and simplifying
    // gives one outline, so the bubble's edge is not drawn across the tail's root.
    bubble = bubble.united(PolygonPath({{4.0, 10.0}, {3.5, 14.8}, {8.0, 10.0}})).simplified();
    DrawShape(p, bubble, Tone{QColor(0xfa, 0xfc, 0xff), Blue.line});
    DrawTextLines(p, 4.0, 12.0, 4.5, 2, 2.5, Blue.line);
    DrawLine(p, {4.0, 9.5}, {9.0, 9.5}, Blue.line, 1.0);
}

// Each Arc sweeps 115 degrees clockwise. The first runs from 160 to 45, the second from 340 to
// 225, half a turn later. Going clockwise, that leaves a 65 degree gap after each arc (45 down to
// 340, and 225 down to 160).
void DrawRefresh(QPainter& p) {
    // Two arrows chasing each other clockwise, with room between head and tail.
    DrawCurvedArrow(p, Arc({8, 8}, 5.2, 160, -115), 1.8, 6.0, 3.2, Green);
    DrawCurvedArrow(p, Arc({8, 8}, 5.2, 340, -115), 1.8, 6.0, 3.2, Green);
}

void DrawHelp(QPainter& p) {
    DrawShape(p, EllipsePath({8, 8}, 7.0, 7.0), Blue);
    QPainterPath q;
    // The question mark's hook is two cubics. The first goes from (5.6, 6.0) over the top to
    // (10.6, 5.8); the second comes back in to the stem's end at (8.0, 9.8). The dot at y 12.3
    // leaves a gap below.
    q.moveTo(5.6, 6.0);
    q.cubicTo(5.6, 2.8, 10.6, 2.8, 10.6, 5.8);
    q.cubicTo(10.6, 7.8, 8.0, 7.8, 8.0, 9.8);
    DrawStroke(p, q, Qt::white, 1.9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 12.3), 1.2, 1.2);
}

void DrawInfo(QPainter& p) {
    DrawShape(p, EllipsePath({8, 8}, 7.0, 7.0), Tone{QColor(0xf4, 0xf8, 0xff), Blue.line}, 1.4);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue.line);
    p.drawEllipse(QPointF(8.0, 4.6), 1.3, 1.3);
    // The stem is 2.4 wide, and the 4.0-wide foot below overlaps its last 1.0.
    p.drawRect(QRectF(6.8, 7.0, 2.4, 5.6));
    p.drawRect(QRectF(6.0, 11.6, 4.0, 1.0));
}

void DrawWarning(QPainter& p) {
    DrawShape(p, PolygonPath({{8.0, 1.2}, {15.2, 14.5}, {0.8, 14.5}}), Yellow, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // The exclamation bar tapers from 2.0 wide at y 5.2 to 1.2 at y 10.2, with the dot below at y
    // 12.2.
    p.drawPolygon(
        QPolygonF({QPointF(7.0, 5.2), QPointF(9.0, 5.2), QPointF(8.6, 10.2), QPointF(7.4, 10.2)}));
    p.drawEllipse(QPointF(8.0, 12.2), 1.1, 1.1);
}

void DrawStopSign(QPainter& p) {
    QPainterPath oct;
    // Corners at 22.5 + 45 * i degrees sit half a step off the axes, so the octagon has flat edges
    // at top, bottom and both sides. A radius of 7.4 about (8, 8) keeps it within 0.6 to 15.4.
    for (int i = 0; i < 8; ++i) {
        const QPointF pt = Polar({8, 8}, 7.4, 22.5 + i * 45.0);
        if (i == 0)
            oct.moveTo(pt);
        else
            oct.lineTo(pt);
    }
    oct.closeSubpath();
    DrawShape(p, oct, Red);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.0, 7.0, 8.0, 2.0));
}

// ---- 17 to 24: record navigation and plain arrows

void DrawFirst(QPainter& p) {
    // DrawFirst and DrawLast are mirror images about x = 8: each x here is 16 minus the matching x
    // there (2.5 and 11.5 for the bar's left edge, 12.5 and 3.5 for the triangle's flat side).
    DrawShape(p, RectPath({2.5, 3.5, 2, 9}), Navy);
    DrawShape(p, PolygonPath({{12.5, 3.0}, {12.5, 13.0}, {6.0, 8.0}}), Blue);
}

// DrawPrior and DrawNext mirror each other the same way, with x 11.0 and 4.0 against 5.0 and 12.0.
void DrawPrior(QPainter& p) {
    DrawShape(p, PolygonPath({{11.0, 2.5}, {11.0, 13.5}, {4.0, 8.0}}), Blue);
}

void DrawNext(QPainter& p) {
    DrawShape(p, PolygonPath({{5.0, 2.5}, {5.0, 13.5}, {12.0, 8.0}}), Blue);
}

void DrawLast(QPainter& p) {
    DrawShape(p, PolygonPath({{3.5, 3.0}, {3.5, 13.0}, {10.0, 8.0}}), Blue);
    DrawShape(p, RectPath({11.5, 3.5, 2, 9}), Navy);
}

void DrawArrowUp(QPainter& p) {
    // The four arrows pass the same three size arguments. Only the endpoints differ, each running
    // 13 units, from 1.5 to 14.5, along the centre line at 8.
    DrawArrow(p, {8, 14.5}, {8, 1.5}, 3.0, 11.0, 6.0, Green);
}

void DrawArrowDown(QPainter& p) {
    DrawArrow(p, {8, 1.5}, {8, 14.5}, 3.0, 11.0, 6.0, Green);
}

void DrawArrowLeft(QPainter& p) {
    DrawArrow(p, {14.5, 8}, {1.5, 8}, 3.0, 11.0, 6.0, Green);
}

void DrawArrowRight(QPainter& p) {
    DrawArrow(p, {1.5, 8}, {14.5, 8}, 3.0, 11.0, 6.0, Green);
}

// ---- 25 to 34: remove, filter, sort, security, mail, home, settings

void DrawRemove(QPainter& p) {
    DrawShape(p, RectPath({2.5, 6.5, 11.0, 3.0}), Red);
}

void DrawFilter(QPainter& p) {
    // A funnel: the top edge spans 1.5 to 14.5, the sides narrow to the spout at x 6.5 to 9.5, and
    // the spout's bottom slopes from y 14.0 on the right to 12.0 on the left.
    DrawShape(
        p, PolygonPath({{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 14.0}, {6.5, 12.0}, {6.5, 8.5}}),
        Tone{QColor(0x6a, 0xa8, 0xf0), Navy.line});
    DrawLine(p, {3.5, 4.0}, {12.5, 4.0}, QColor(0xd0, 0xe4, 0xff), 1.0);
}

// Shared by the two sort glyphs. It draws four bars at y 2, 5.5, 9 and 12.5, with lengths 3, 5, 7,
// 9 when ascending and 9, 7, 5, 3 otherwise. The arrow on the right points down in both cases, so
// only the bar order tells the two apart.
static void DrawSortBars(QPainter& p, bool ascending) {
    for (int i = 0; i < 4; ++i) {
        const int len = ascending ? 3 + 2 * i : 9 - 2 * i;
        p.setPen(Qt::NoPen);
        p.setBrush(Blue.line);
        p.drawRect(QRectF(1.0, 2.0 + i * 3.5, qreal(len), 2.0));
    }
    DrawArrow(p, {12.5, 1.0}, {12.5, 15.0}, 2.0, 6.0, 4.5, Red);
}

void DrawSortAscending(QPainter& p) {
    DrawSortBars(p, true);
}

void DrawSortDescending(QPainter& p) {
    DrawSortBars(p, false);
}

void DrawKey(QPainter& p) {
    const Tone gold{QColor(0xf2, 0xc4, 0x3a), QColor(0x8c, 0x62, 0x08)};
    QPainterPath blade = RectPath({7.0, 6.5, 8.5, 3.0});
    blade = blade.united(RectPath({10.5, 8.0, 2.0, 3.5})).united(RectPath({13.5, 8.0, 2.0, 2.5}));
    // The bow circle, blade and teeth are united and simplified into one outline first. The hole
    // (radius 1.3 at (3.5, 8.0)) is then cut through the finished shape, so it stays transparent.
    QPainterPath key = EllipsePath({4.5, 8.0}, 4.0, 4.0).united(blade).simplified();
    key = key.subtracted(EllipsePath({3.5, 8.0}, 1.3, 1.3));
    DrawShape(p, key, gold);
}

// Closed, the shackle is a half circle in a 6-wide box from x 5 to 11, with both legs reaching the
// body top at y 7.5. Open, the arc box moves to x 8.5 to 13.5 and the right leg stops at y 5.5,
// two units above the body. The body also moves one unit left (left = 1.5 instead of 2.5).
static void DrawPadlock(QPainter& p, bool open) {
    QPainterPath shackle;
    if (open) {
        // Swung up and out to the right, one leg free.
        shackle.moveTo(8.5, 7.5);
        shackle.lineTo(8.5, 4.5);
        // arcTo starts at 180 degrees, the box's left side (8.5, 4.0), and sweeps -180, clockwise
        // over the top to (13.5, 4.0). It first adds the short line from the current point (8.5,
        // 4.5) to that start.
        shackle.arcTo(QRectF(8.5, 1.5, 5.0, 5.0), 180, -180);
        shackle.lineTo(13.5, 5.5);
    } else {
        shackle.moveTo(5.0, 7.5);
        shackle.lineTo(5.0, 5.0);
        shackle.arcTo(QRectF(5.0, 1.5, 6.0, 6.0), 180, -180);
        shackle.lineTo(11.0, 7.5);
    }
    DrawOutlinedLine(p, shackle, Steel, 1.4);
    // The keyhole is placed at left + 5.5, the middle of the 11-wide body, so it follows the body
    // when the open lock shifts it.
    const qreal left = open ? 1.5 : 2.5;
    DrawShape(p, RoundRectPath({left, 7.5, 11, 7}, 1.2),
              Tone{QColor(0xf2, 0xc4, 0x3a), QColor(0x8c, 0x62, 0x08)});
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(left + 5.5, 10.2), 1.2, 1.2);
    p.drawRect(QRectF(left + 5.0, 10.5, 1.0, 2.5));
}

void DrawLock(QPainter& p) {
    DrawPadlock(p, false);
}

void DrawUnlock(QPainter& p) {
    DrawPadlock(p, true);
}

void DrawMail(QPainter& p) {
    DrawShape(p, RectPath({1.5, 3.5, 13, 9}),
              Tone{QColor(0xfc, 0xf6, 0xe4), QColor(0x8a, 0x70, 0x40)});
    // The flap is a V from both top corners down to (8.0, 9.0), stroked but not filled.
    QPainterPath flap;
    flap.moveTo(1.5, 3.5);
    flap.lineTo(8.0, 9.0);
    flap.lineTo(14.5, 3.5);
    DrawStroke(p, flap, QColor(0x8a, 0x70, 0x40), 1.0);
    QPainterPath folds;
    folds.moveTo(1.5, 12.5);
    // The two fold lines run from the bottom corners in toward the flap's sides, stopping short of
    // the V at x 6.2 and 9.8.
    folds.lineTo(6.2, 7.6);
    folds.moveTo(14.5, 12.5);
    folds.lineTo(9.8, 7.6);
    DrawStroke(p, folds, QColor(0xc8, 0xb0, 0x80), 1.0);
}

void DrawHome(QPainter& p) {
    DrawShape(p, RectPath({3.5, 7.5, 9, 7}),
              Tone{QColor(0xf6, 0xe8, 0xc8), QColor(0x8a, 0x6a, 0x3a)});
    DrawShape(p, RectPath({6.5, 10.5, 3, 4}), Wood);
    // The roof is drawn last. Its base at y 8.0 lies below the wall top at 7.5, so the roof covers
    // the join.
    DrawShape(p, PolygonPath({{8.0, 1.5}, {15.0, 8.0}, {1.0, 8.0}}), Red);
}

void DrawSettings(QPainter& p) {
    QPainterPath gear;
    // 8 teeth with 4 corners each give 32 corners, 11.25 degrees apart, starting at 5.6 degrees.
    // Corners with i % 4 of 0 or 1 sit on radius 7.3 (a tooth's top); 2 and 3 sit on 5.2 (the
    // gap). For example, i = 0 to 3 fall at 5.6, 16.85, 28.1 and 39.35 degrees.
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: two points on the outer radius, two on the root radius.
        const qreal a = i * 360.0 / (teeth * 4) + 5.6;
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? 7.3 : 5.2;
        const QPointF pt = Polar({8, 8}, r, a);
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    // Subtracting the radius 2.2 circle leaves the axle hole transparent.
    gear = gear.subtracted(EllipsePath({8, 8}, 2.2, 2.2));
    DrawShape(p, gear, Steel);
}

// ---- 35 to 46: edit and clipboard, marks, charts

void DrawTrash(QPainter& p) {
    // The can narrows from 10 wide at the top (y 4.5) to 8 at the bottom. The lid and handle are
    // drawn after it, so the lid covers its top edge.
    DrawShape(p, PolygonPath({{3.0, 4.5}, {13.0, 4.5}, {12.0, 14.5}, {4.0, 14.5}}), Gray);
    for (qreal x : {6.0, 8.0, 10.0})
        DrawLine(p, {x, 6.5}, {x, 12.5}, Gray.line, 1.0);
    DrawShape(p, RectPath({1.5, 2.5, 13, 2}), Steel);
    DrawShape(p, RectPath({6.0, 0.8, 4, 1.7}), Steel, 0.8);
}

void DrawCut(QPainter& p) {
    QPainterPath blades;
    // The two blades are mirror images about x = 8, so they cross on that line at about y 5.8.
    blades.moveTo(5.4, 10.0);
    blades.lineTo(11.0, 1.0);
    blades.moveTo(10.6, 10.0);
    blades.lineTo(5.0, 1.0);
    DrawOutlinedLine(p, blades, Steel, 1.2);
    const Tone handle{QColor(0xe0, 0x48, 0x3a), Red.line};
    for (QPointF c : {QPointF(4.3, 12.3), QPointF(11.7, 12.3)}) {
        // Each handle is a circle of radius 2.8 minus one of radius 1.3, so the finger hole is
        // empty and anything drawn before shows through it.
        QPainterPath ring = EllipsePath(c, 2.8, 2.8).subtracted(EllipsePath(c, 1.3, 1.3));
        DrawShape(p, ring, handle, 0.9);
    }
}

void DrawCopy(QPainter& p) {
    DrawPage(p, {1.5, 1.5, 8, 10}, 2.5);
    DrawTextLines(p, 3.0, 7.0, 5.5, 2, 2, QColor(0x9a, 0xa2, 0xac));
    // The front page is drawn second, offset (5, 3) from the back page, and covers its lower right
    // part.
    DrawPage(p, {6.5, 4.5, 8, 10}, 2.5, Tone{QColor(0xe6, 0xf0, 0xfc), Blue.line});
    DrawTextLines(p, 8.0, 12.5, 8.5, 3, 2, Blue.line);
}

void DrawPaste(QPainter& p) {
    // Clipboard first, then its clip on top at y 1.0 to 4.0, then a page covering its lower right.
    DrawShape(p, RoundRectPath({1.5, 2.5, 10, 12}, 1.0), Cardboard);
    DrawShape(p, RoundRectPath({4.0, 1.0, 5, 3}, 0.8), Steel, 0.8);
    DrawPage(p, {6.5, 5.5, 8, 9}, 2.5);
    DrawTextLines(p, 8.0, 12.5, 9.5, 3, 1.8, QColor(0x80, 0x88, 0x94));
}

void DrawUndo(QPainter& p) {
    // DrawUndo and DrawRedo use mirror-image paths: each x here is 16 minus the matching x there
    // (12.0 and 4.0, 15.5 and 0.5, 5.0 and 11.0). The two glyphs differ only in which way they
    // face.
    QPainterPath path;
    path.moveTo(12.0, 13.5);
    path.cubicTo(15.5, 10.0, 13.5, 4.5, 8.5, 4.5);
    path.lineTo(5.0, 4.5);
    DrawCurvedArrow(p, path, 2.4, 6.2, 3.6, Navy);
}

void DrawRedo(QPainter& p) {
    QPainterPath path;
    path.moveTo(4.0, 13.5);
    path.cubicTo(0.5, 10.0, 2.5, 4.5, 7.5, 4.5);
    path.lineTo(11.0, 4.5);
    DrawCurvedArrow(p, path, 2.4, 6.2, 3.6, Navy);
}

void DrawStar(QPainter& p) {
    // The centre is set at y 8.6, not 8. The top point reaches 8.6 - 7.4 = 1.2, and the two lowest
    // points at 234 and 306 degrees reach 8.6 + 7.4 * sin 54 ≈ 14.6, so the star spans roughly the
    // same margin top and bottom.
    DrawShape(p, StarPath({8, 8.6}, 7.4, 3.0, 5), Yellow);
}

void DrawFlag(QPainter& p) {
    QPainterPath cloth;
    cloth.moveTo(4.0, 2.0);
    // Each long edge of the cloth is one cubic, so the top and bottom wave together, and
    // closeSubpath runs back up the pole side.
    cloth.cubicTo(7.0, 0.5, 10.0, 3.5, 14.5, 2.0);
    cloth.lineTo(14.5, 9.0);
    cloth.cubicTo(10.0, 10.5, 7.0, 7.5, 4.0, 9.0);
    cloth.closeSubpath();
    DrawShape(p, cloth, Red);
    DrawLine(p, {3.0, 1.0}, {3.0, 15.0}, Wood.line, 1.8, Qt::RoundCap);
}

void DrawBell(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(2.0, 12.5);
    bell.cubicTo(4.0, 10.5, 3.5, 8.0, 4.0, 6.0);
    bell.cubicTo(4.6, 2.4, 11.4, 2.4, 12.0, 6.0);
    bell.cubicTo(12.5, 8.0, 12.0, 10.5, 14.0, 12.5);
    bell.closeSubpath();
    const Tone gold{QColor(0xf4, 0xc8, 0x40), QColor(0x8c, 0x62, 0x08)};
    // The clapper is drawn before the bell. The bell's bottom edge at y 12.5 covers the clapper's
    // upper part, which spans y 11.8 to 15.0.
    DrawShape(p, EllipsePath({8.0, 13.4}, 1.8, 1.6), gold);
    DrawShape(p, bell, gold);
    DrawShape(p, EllipsePath({8.0, 2.0}, 1.1, 1.1), gold, 0.8);
}

void DrawGlobe(QPainter& p) {
    const QPointF c(8, 8);
    DrawShape(p, EllipsePath(c, 7.0, 7.0), Tone{QColor(0x5a, 0xa0, 0xe8), Navy.line});
    const QColor line(0xe8, 0xf2, 0xff);
    // The grid is one path: a 3 x 7 ellipse for the meridian, the two axes and two parallels at y
    // 4.5 and 11.5.
    QPainterPath grid = EllipsePath(c, 3.0, 7.0);
    grid.moveTo(8.0, 1.0);
    grid.lineTo(8.0, 15.0);
    grid.moveTo(1.0, 8.0);
    grid.lineTo(15.0, 8.0);
    grid.moveTo(2.4, 4.5);
    grid.lineTo(13.6, 4.5);
    grid.moveTo(2.4, 11.5);
    grid.lineTo(13.6, 11.5);
    DrawStroke(p, grid, line, 0.9);
    // The outline is drawn again last. The axes run out to the circle itself (1.0 to 15.0), and
    // this stroke covers their ends.
    p.setPen(QPen(Navy.line, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7.0, 7.0);
}

void DrawBarChart(QPainter& p) {
    DrawShape(p, RectPath({2.5, 8.5, 3, 6}), Blue, 0.9);
    DrawShape(p, RectPath({6.5, 3.5, 3, 11}), Green, 0.9);
    DrawShape(p, RectPath({10.5, 6.5, 3, 8}), Orange, 0.9);
    DrawLine(p, {1.0, 14.5}, {15.0, 14.5}, Ink, 1.0);
}

void DrawPieChart(QPainter& p) {
    const QPointF c(7.5, 8.5);
    const QRectF box(c.x() - 6.5, c.y() - 6.5, 13, 13);
    // Each slice moves to the centre; arcTo then adds a line out to the arc's start, the arc
    // itself, and closeSubpath the line back, giving a wedge. shift moves both the centre and the
    // box, so a slice can be pulled out whole.
    auto slice = [&](qreal start, qreal sweep, QPointF shift, const Tone& tone) {
        QPainterPath path;
        path.moveTo(c + shift);
        path.arcTo(box.translated(shift), start, sweep);
        path.closeSubpath();
        DrawShape(p, path, tone);
    };
    // Blue covers 90 to 240 degrees and Green 240 to 360. With Orange's 0 to 90, the three make
    // the full turn.
    slice(90, 150, {0, 0}, Blue);
    slice(240, 120, {0, 0}, Green);
    // The top right quarter pulled out of the pie.
    slice(0, 90, {1.0, -1.0}, Orange);
}

// ---- 47 to 58: rows and tables, equipment, marks

void DrawDeleteRow(QPainter& p) {
    // The row to go is marked in red.
    DrawTable(p, {0.5, 0.5, 13, 12}, 3, 1, QColor(0xf6, 0xb8, 0xb0));
    DrawMinusBadge(p, {12.5, 12.5}, 3.0);
}

void DrawInsertRow(QPainter& p) {
    // The same table as DrawDeleteRow with a different fourth argument and highlight colour, and a
    // plus badge instead of a minus one.
    DrawTable(p, {0.5, 0.5, 13, 12}, 3, 2, QColor(0xbc, 0xe8, 0xbc));
    DrawPlusBadge(p, {11.5, 11.5}, 3.5);
}

void DrawGrid(QPainter& p) {
    DrawShape(p, RectPath({1.5, 2.5, 13, 11}), Paper);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue.fill);
    p.drawRect(QRectF(2.0, 3.0, 12, 2.5));
    // The grid lines are drawn between the header band and the outline. Horizontal ones sit at y
    // 5.5, 8.5 and 11.0, vertical ones at x 5.5 and 10.0.
    const QColor grid = Paper.line;
    for (qreal y : {5.5, 8.5, 11.0})
        DrawLine(p, {1.5, y}, {14.5, y}, grid, 1.0);
    for (qreal x : {5.5, 10.0})
        DrawLine(p, {x, 2.5}, {x, 13.5}, grid, 1.0);
    // The outline is drawn last so it covers the ends of the grid lines, which run out to the
    // paper's edge.
    p.setPen(QPen(Blue.line, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
}

void DrawDatabase(QPainter& p) {
    const Tone drum{QColor(0x9c, 0xc4, 0xe8), Navy.line};
    QPainterPath body;
    body.moveTo(2.5, 3.5);
    body.lineTo(2.5, 12.5);
    // arcTo in the box x 2.5 to 13.5, y 10.5 to 14.5 starts at 180 degrees (left) and sweeps +180
    // counter-clockwise through 270, the ellipse's bottom, to the right side at (13.5, 12.5).
    // closeSubpath then returns along y 3.5.
    body.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    body.lineTo(13.5, 3.5);
    body.closeSubpath();
    DrawShape(p, body, drum);
    // Each band is the lower half of a 4-tall ellipse centred at y 6.5 or 9.5. It is stroked with
    // flat caps so the ends stop on the drum's sides.
    for (qreal y : {6.5, 9.5}) {
        QPainterPath band;
        band.arcMoveTo(QRectF(2.5, y - 2, 11, 4), 180);
        band.arcTo(QRectF(2.5, y - 2, 11, 4), 180, 180);
        DrawStroke(p, band, drum.line, 1.0, Qt::FlatCap);
    }
    // The top ellipse is drawn last, over the flat top edge of the body.
    DrawShape(p, EllipsePath({8.0, 3.5}, 5.5, 2.0), Tone{QColor(0xd8, 0xea, 0xfa), drum.line});
}

void DrawComputer(QPainter& p) {
    DrawShape(p, RoundRectPath({1.5, 1.5, 13, 9.5}, 1.0), Steel);
    DrawShape(p, RectPath({3.0, 3.0, 10, 6.5}), Tone{QColor(0x6a, 0xb0, 0xf0), Navy.line}, 0.8);
    DrawShape(p, PolygonPath({{6.5, 11.0}, {9.5, 11.0}, {10.5, 13.5}, {5.5, 13.5}}), Steel, 0.8);
    DrawShape(p, RectPath({3.5, 13.5, 9, 1.5}), Steel, 0.8);
}

void DrawPhone(QPainter& p) {
    DrawShape(p, RoundRectPath({4.0, 1.0, 8, 14}, 1.6), Tone{QColor(0x4a, 0x52, 0x5e), Ink});
    DrawShape(p, RectPath({5.5, 3.0, 5, 8}),
              Tone{QColor(0x8a, 0xd4, 0xf4), QColor(0x2a, 0x60, 0x80)}, 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0xd4, 0xda));
    p.drawEllipse(QPointF(8.0, 13.0), 1.0, 1.0);
}

void DrawIdea(QPainter& p) {
    QPainterPath bulb;
    // The bulb is three cubics: the left side down to the neck at x 6.0, a dome reaching up toward
    // y 0, and the right side down to x 10.0. closeSubpath draws the neck's bottom edge at y 11.0.
    bulb.moveTo(6.0, 11.0);
    bulb.cubicTo(5.5, 9.0, 3.0, 8.0, 3.0, 5.5);
    bulb.cubicTo(3.0, 0.0, 13.0, 0.0, 13.0, 5.5);
    bulb.cubicTo(13.0, 8.0, 10.5, 9.0, 10.0, 11.0);
    bulb.closeSubpath();
    DrawShape(p, bulb, Tone{QColor(0xff, 0xe8, 0x6a), QColor(0xa0, 0x7a, 0x10)});
    DrawShape(p, RectPath({6.0, 11.0, 4, 3}), Steel, 0.8);
    DrawLine(p, {6.0, 12.5}, {10.0, 12.5}, Steel.line, 0.8);
    DrawLine(p, {7.0, 14.8}, {9.0, 14.8}, Steel.line, 1.2, Qt::RoundCap);
}

// The Arc starts at 120 and sweeps 300, ending at 420, that is 60 degrees. That leaves a gap from
// 60 to 120, centred on the top, and the bar from y 1.5 to 8.0 runs down through it. Ring and bar
// each get a 3.4-wide stroke and then a 1.6-wide one on top.
void DrawPower(QPainter& p) {
    // A ring open at the top, the switch's bar through the gap.
    DrawStroke(p, Arc({8, 8.5}, 5.6, 120, 300), Red.line, 3.4);
    DrawStroke(p, Arc({8, 8.5}, 5.6, 120, 300), QColor(0xf0, 0x5a, 0x4a), 1.6);
    DrawLine(p, {8, 1.5}, {8, 8.0}, Red.line, 3.4, Qt::RoundCap);
    DrawLine(p, {8, 1.5}, {8, 8.0}, QColor(0xf0, 0x5a, 0x4a), 1.6, Qt::RoundCap);
}

void DrawExit(QPainter& p) {
    DrawShape(p, RectPath({1.5, 1.5, 8, 13}), Tone{QColor(0xe8, 0xe0, 0xd4), Wood.line});
    // The open door leaf is drawn over the frame's left part. It widens from the hinge side to x
    // 6.5 and runs down to y 15.5, past the frame's bottom at 14.5.
    DrawShape(p, PolygonPath({{1.5, 1.5}, {6.5, 3.0}, {6.5, 15.5}, {1.5, 14.5}}), Wood);
    DrawArrow(p, {7.0, 8.0}, {15.5, 8.0}, 3.0, 8.0, 4.2, Green);
}

void DrawPin(QPainter& p) {
    DrawLine(p, {7.0, 9.0}, {1.5, 14.5}, Steel.line, 1.2, Qt::RoundCap);
    p.save();
    p.translate(10.0, 6.0);
    // rotate(45) turns the axes clockwise on screen, so the body's local top (-y) points up and
    // right. The crossbar at local y 1.0 to 3.2 sits at the end nearest the needle.
    p.rotate(45.0);
    DrawShape(p, RoundRectPath({-2.2, -5.5, 4.4, 7}, 1.0), Red);
    DrawShape(p, RoundRectPath({-4.5, 1.0, 9, 2.2}, 1.0), Red);
    p.restore();
}

void DrawLink(QPainter& p) {
    // Two chain links, one through the other.
    p.save();
    p.translate(8, 8);
    p.rotate(-45.0);
    // Two rounded rectangles, 8 long, centred at x -3.2 and 3.2, overlap from -0.8 to 0.8 along
    // the turned axis. Each is stroked 2.8 wide and then 1.0 wide on top.
    for (qreal x : {-3.2, 3.2}) {
        const QPainterPath link = RoundRectPath({x - 4.0, -2.4, 8.0, 4.8}, 2.4);
        DrawStroke(p, link, Steel.line, 2.8);
        DrawStroke(p, link, QColor(0xc4, 0xcc, 0xd8), 1.0);
    }
    p.restore();
}

void DrawAttach(QPainter& p) {
    QPainterPath clip;
    // The clip is one open path: up the right wire, a half turn at the bottom, up the left side, a
    // wider half turn at the top, and down to (12.5, 11.0). It is stroked twice, 2.2 wide then 0.8
    // wide.
    clip.moveTo(10.0, 5.0);
    clip.lineTo(10.0, 12.0);
    clip.arcTo(QRectF(5.0, 9.5, 5.0, 5.0), 0, -180);
    clip.lineTo(5.0, 3.5);
    clip.arcTo(QRectF(5.0, 1.0, 7.5, 5.0), 180, -180);
    clip.lineTo(12.5, 11.0);
    DrawStroke(p, clip, Steel.line, 2.2);
    DrawStroke(p, clip, QColor(0xc8, 0xd0, 0xda), 0.8);
}

// ---- 59 to 70: people, business, goods, tools

void DrawPeople(QPainter& p) {
    // The Green figure is drawn first and at the smaller scale, so the Blue one drawn second
    // overlaps it.
    DrawPerson(p, {5.2, 0.0}, 0.68, Green);
    DrawPerson(p, {0.0, 3.6}, 0.78, Blue);
}

void DrawCustomer(QPainter& p) {
    DrawPerson(p, {0, 0}, 1.0, Blue);
}

void DrawAddPerson(QPainter& p) {
    DrawPerson(p, {-1.0, 1.5}, 0.9, Teal);
    DrawPlusBadge(p, {12.5, 4.5}, 3.0);
}

void DrawCompany(QPainter& p) {
    const Tone brick{QColor(0xd8, 0xc8, 0xb0), QColor(0x6a, 0x58, 0x40)};
    DrawShape(p, RectPath({2.5, 1.5, 8, 13}), brick);
    DrawShape(p, RectPath({10.5, 6.5, 4, 8}), Tone{QColor(0xc0, 0xae, 0x94), brick.line});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x8f, 0xe0));
    // 4 rows by 2 columns of windows, each 2 x 1.5, at x 4 and 7 and at y 3, 5.5, 8 and 10.5. The
    // two windows on the lower wing follow separately.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(4.0 + col * 3.0, 3.0 + row * 2.5, 2, 1.5));
    p.drawRect(QRectF(12.0, 8.5, 1.5, 1.5));
    p.drawRect(QRectF(12.0, 11.0, 1.5, 1.5));
    DrawLine(p, {0.5, 14.5}, {15.5, 14.5}, Ink, 1.0);
}

void DrawTruck(QPainter& p) {
    DrawShape(p, RectPath({0.5, 3.5, 9, 8}), Orange);
    DrawShape(p, PolygonPath({{9.5, 6.5}, {13.0, 6.5}, {15.5, 9.0}, {15.5, 11.5}, {9.5, 11.5}}),
              Blue);
    DrawShape(p, PolygonPath({{10.5, 7.5}, {12.5, 7.5}, {14.0, 9.2}, {10.5, 9.2}}),
              Tone{QColor(0xd8, 0xec, 0xff), Navy.line}, 0.7);
    // Each wheel is a disc of radius 2.0 with a hub of radius 0.8 on top. It is centred on y 12.5,
    // so it overlaps the bodies' bottom edge at 11.5.
    for (qreal x : {3.5, 12.5}) {
        DrawShape(p, EllipsePath({x, 12.5}, 2.0, 2.0), Tone{QColor(0x44, 0x48, 0x50), Ink});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0xc4, 0xca));
        p.drawEllipse(QPointF(x, 12.5), 0.8, 0.8);
    }
}

void DrawMoney(QPainter& p) {
    // A stack of coins seen from the side, the top one showing its face.
    const Tone gold{QColor(0xf6, 0xcc, 0x3c), QColor(0x8c, 0x62, 0x08)};
    // Four coins stacked from the bottom up at y 12, 9, 6 and 3, each 3 tall, so they touch
    // without overlapping. The face ellipse (y 1.5 to 6.5) is drawn last over the top coin.
    for (int i = 0; i < 4; ++i)
        DrawShape(p, RoundRectPath({2.5, 12.0 - i * 3.0, 11.0, 3.0}, 1.5), gold);
    DrawShape(p, EllipsePath({8.0, 4.0}, 5.5, 2.5), Tone{QColor(0xfc, 0xe0, 0x70), gold.line});
}

void DrawCart(QPainter& p) {
    QPainterPath frame;
    frame.moveTo(0.8, 2.0);
    frame.lineTo(3.0, 2.0);
    frame.lineTo(5.0, 10.5);
    frame.lineTo(13.0, 10.5);
    DrawStroke(p, frame, Ink, 1.4);
    DrawShape(p, PolygonPath({{3.8, 4.0}, {15.0, 4.0}, {13.5, 9.0}, {4.8, 9.0}}),
              Tone{QColor(0x6a, 0xb0, 0xf0), Navy.line});
    DrawLine(p, {7.5, 4.0}, {7.8, 9.0}, Navy.line, 0.8);
    DrawLine(p, {11.0, 4.0}, {10.8, 9.0}, Navy.line, 0.8);
    for (qreal x : {6.0, 12.0})
        DrawShape(p, EllipsePath({x, 13.3}, 1.6, 1.6), Tone{QColor(0x44, 0x48, 0x50), Ink}, 0.8);
}

void DrawTag(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.rotate(-45.0);
    QPainterPath tag =
        PolygonPath({{-7.5, -3.5}, {3.5, -3.5}, {7.5, 0.0}, {3.5, 3.5}, {-7.5, 3.5}});
    tag = tag.subtracted(EllipsePath({3.6, 0.0}, 1.1, 1.1));
    DrawShape(p, tag, Orange);
    DrawLine(p, {-5.5, -1.2}, {0.5, -1.2}, Orange.line, 0.9);
    DrawLine(p, {-5.5, 1.2}, {-1.0, 1.2}, Orange.line, 0.9);
    p.restore();
}

void DrawBarcode(QPainter& p) {
    // Bars of one, two and three units, black and white alternating from the left.
    const int units[] = {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1};
    // x walks across the units, which total 14, so it goes from 1 to 15. Only even indexes are
    // painted, giving bars at x 1, 3, 6, 9, 11 and 14 with widths 1, 2, 1, 1, 1, 1. The odd
    // entries are the gaps.
    qreal x = 1.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (size_t i = 0; i < std::size(units); ++i) {
        const qreal w = units[i];
        if (i % 2 == 0)
            p.drawRect(QRectF(x, 2.0, w, 9.5));
        x += w;
    }
    // Guard bars run down past the others, as on a printed code.
    p.drawRect(QRectF(1.0, 11.5, 1.0, 2.0));
    // This uses x after the loop (15), so the right guard sits at 14 to 15, under the last bar. It
    // lines up only while units has an odd count and ends in a 1-unit bar.
    p.drawRect(QRectF(x - 1.0, 11.5, 1.0, 2.0));
    // Short lines below the guards at x 3, 6, 9 and 12, each 1.5 long.
    for (qreal bx : {3.0, 6.0, 9.0, 12.0})
        DrawLine(p, {bx, 13.5}, {bx + 1.5, 13.5}, QColor(0x80, 0x88, 0x94), 1.0);
}

void DrawItem(QPainter& p) {
    // A closed carton seen from above and in front, with its tape.
    const Tone top{QColor(0xf0, 0xc8, 0x88), Cardboard.line};
    const Tone side{QColor(0xc4, 0x90, 0x48), Cardboard.line};
    // Drawn front, side, then top. The top's front edge at y 5.5 and the side's left edge at x
    // 10.0 lie on the front's border.
    DrawShape(p, PolygonPath({{1.5, 5.5}, {10.0, 5.5}, {10.0, 14.5}, {1.5, 14.5}}), Cardboard);
    DrawShape(p, PolygonPath({{10.0, 5.5}, {14.5, 2.0}, {14.5, 11.0}, {10.0, 14.5}}), side);
    DrawShape(p, PolygonPath({{1.5, 5.5}, {6.0, 2.0}, {14.5, 2.0}, {10.0, 5.5}}), top);
    DrawLine(p, {3.8, 3.8}, {12.3, 3.8}, QColor(0xa0, 0x6a, 0x28), 1.0);
    // A flap of tape from the top's front edge down onto the front face, 2.5 wide and 3.5 tall.
    DrawShape(p, RectPath({4.5, 5.5, 2.5, 3.5}), Tone{QColor(0xf0, 0xc8, 0x88), Cardboard.line},
              0.8);
}

void DrawWrench(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.rotate(45.0);
    QPainterPath handle = RoundRectPath({-1.6, -2.0, 3.2, 10.0}, 1.4);
    QPainterPath head = EllipsePath({0.0, -4.5}, 3.8, 3.8);
    QPainterPath wrench = head.united(handle).simplified();
    // The slot is 2.6 wide and runs from y -9.0 to -3.6. It cuts through the top of the head
    // circle (centre -4.5, radius 3.8, top at -8.3) and past its centre, opening the jaw.
    wrench = wrench.subtracted(RectPath({-1.3, -9.0, 2.6, 5.4}));
    DrawShape(p, wrench, Steel);
    p.restore();
}

void DrawEdit(QPainter& p) {
    p.save();
    p.translate(8, 8);
    // rotate(45) maps local +y to (-0.707, 0.707), down and to the left. So the point at local y
    // 7.0 ends at the lower left and the Pink end at -8.8 at the upper right.
    p.rotate(45.0);
    DrawShape(p, RectPath({-2.0, -8.0, 4.0, 10.0}), Yellow);
    DrawShape(p, RectPath({-2.0, -8.8, 4.0, 2.2}), Pink, 0.9);
    DrawShape(p, PolygonPath({{-2.0, 2.0}, {2.0, 2.0}, {0.0, 7.0}}),
              Tone{QColor(0xf4, 0xd8, 0xb0), Wood.line});
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(-0.7, 5.2), QPointF(0.7, 5.2), QPointF(0.0, 7.0)}));
    p.restore();
}

// ---- 71 to 80: view, documents, moving data

void DrawView(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(0.8, 8.0);
    eye.cubicTo(4.0, 2.5, 12.0, 2.5, 15.2, 8.0);
    eye.cubicTo(12.0, 13.5, 4.0, 13.5, 0.8, 8.0);
    eye.closeSubpath();
    DrawShape(p, eye, Tone{QColor(0xff, 0xff, 0xff), Ink});
    DrawShape(p, EllipsePath({8, 8}, 3.2, 3.2), Tone{QColor(0x3a, 0x8a, 0xd0), Navy.line}, 0.8);
    // Pupil and then a small highlight up and right of it, both on the iris drawn above.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(8, 8), 1.4, 1.4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9.0, 7.0), 0.7, 0.7);
}

void DrawDocument(QPainter& p) {
    DrawPage(p, {2.5, 1.5, 11, 13}, 3.5);
    DrawShape(p, RectPath({4.5, 4.5, 4, 2}), Blue, 0.7);
    DrawTextLines(p, 4.5, 11.5, 8.5, 3, 2, QColor(0x80, 0x88, 0x94));
}

void DrawPreview(QPainter& p) {
    DrawPage(p, {1.5, 0.5, 10, 13}, 3.0);
    DrawTextLines(p, 3.5, 9.5, 3.5, 2, 2, QColor(0x80, 0x88, 0x94));
    DrawMagnifier(p, {9.0, 9.5}, 3.2, 5.2);
}

// outward: a Green arrow from inside the page (x 5.5) out to 15.5. Otherwise a Blue arrow comes
// from 15.5 in to 5.0. Both run along y 11.0 over the page's lower part.
static void DrawPageArrow(QPainter& p, bool outward) {
    DrawPage(p, {1.5, 1.5, 9, 13}, 3.0);
    DrawTextLines(p, 3.5, 7.5, 5.5, 2, 2, QColor(0x80, 0x88, 0x94));
    if (outward)
        DrawArrow(p, {5.5, 11.0}, {15.5, 11.0}, 2.6, 7.4, 4.0, Green);
    else
        DrawArrow(p, {15.5, 11.0}, {5.0, 11.0}, 2.6, 7.4, 4.0, Blue);
}

void DrawExport(QPainter& p) {
    DrawPageArrow(p, true);
}

void DrawImport(QPainter& p) {
    DrawPageArrow(p, false);
}

static void DrawTray(QPainter& p) {
    // The tray is three sides of a box, left, bottom and right, left open at the top. The path is
    // never closed.
    QPainterPath tray;
    tray.moveTo(1.5, 9.5);
    tray.lineTo(1.5, 14.5);
    tray.lineTo(14.5, 14.5);
    tray.lineTo(14.5, 9.5);
    DrawOutlinedLine(p, tray, Steel, 1.2);
}

void DrawDownload(QPainter& p) {
    DrawTray(p);
    // The arrow's end at y 12.5 lies inside the tray, whose bottom is at 14.5. DrawUpload uses the
    // same span reversed.
    DrawArrow(p, {8, 0.5}, {8, 12.5}, 3.2, 9.0, 5.0, Blue);
}

void DrawUpload(QPainter& p) {
    DrawTray(p);
    DrawArrow(p, {8, 12.5}, {8, 0.5}, 3.2, 9.0, 5.0, Orange);
}

// The horizontal bar is always drawn, and the vertical one only when zooming in, turning the minus
// into a plus.
static void DrawZoom(QPainter& p, bool in) {
    DrawMagnifier(p, {6.5, 6.5}, 5.2, 8.0);
    if (in)
        DrawLine(p, {6.5, 3.8}, {6.5, 9.2}, Navy.line, 1.8);
    DrawLine(p, {3.8, 6.5}, {9.2, 6.5}, Navy.line, 1.8);
}

void DrawZoomIn(QPainter& p) {
    DrawZoom(p, true);
}

void DrawZoomOut(QPainter& p) {
    DrawZoom(p, false);
}

void DrawSelectAll(QPainter& p) {
    // The dash pattern is in pen-width units; with width 1.0, dashes and gaps are each 2 long.
    QPen pen(Ink, 1.0);
    pen.setDashPattern({2.0, 2.0});
    p.setPen(pen);
    p.setBrush(QColor(0xd6, 0xe8, 0xfb));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    DrawShape(p, RectPath({4.5, 4.5, 7, 7}), Blue);
}

// ---- 81 to 96: notes, storage, media, process, structure

void DrawNoteSign(QPainter& p) {
    DrawPage(p, {1.5, 0.5, 10, 14}, 3.0);
    DrawTextLines(p, 3.5, 8.5, 4.5, 3, 2, QColor(0x80, 0x88, 0x94));
    // A pen signing at the bottom of the page.
    QPainterPath sign;
    // The signature is one cubic from (3.0, 12.5) to (6.0, 12.0) that dips and rises between them.
    sign.moveTo(3.0, 12.5);
    sign.cubicTo(4.0, 10.5, 5.0, 14.0, 6.0, 12.0);
    DrawStroke(p, sign, Navy.line, 0.9);
    p.save();
    p.translate(11.0, 8.0);
    // The pen is turned 35 degrees clockwise about (11, 8). Its nib tip at local (0, 5.8) lands
    // near (11 - 5.8 * sin 35, 8 + 5.8 * cos 35) ≈ (7.7, 12.8), just right of where the signature
    // ends.
    p.rotate(35.0);
    DrawShape(p, RoundRectPath({-1.7, -8.0, 3.4, 9.5}, 1.0), Navy);
    DrawShape(p, PolygonPath({{-1.7, 1.5}, {1.7, 1.5}, {0.0, 5.8}}),
              Tone{QColor(0xd8, 0xdc, 0xe2), Steel.line}, 0.8);
    DrawLine(p, {-1.7, -5.5}, {1.7, -5.5}, QColor(0xd8, 0xdc, 0xe2), 1.0);
    p.restore();
}

void DrawChecklist(QPainter& p) {
    // Rows at y 1.5, 6.5 and 11.5, each a 4 x 4 box and a line.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 1.5 + i * 5;
        DrawShape(p, RectPath({1.5, y, 4, 4}), Paper, 0.9);
        DrawLine(p, {7.5, y + 2}, {14.5, y + 2}, Ink, 1.4);
        // Only the first two rows get a tick. It rises to y - 0.5, above the box's top edge and
        // out past its right side at x 6.0.
        if (i < 2) {
            QPainterPath tick;
            tick.moveTo(2.3, y + 1.8);
            tick.lineTo(3.5, y + 3.2);
            tick.lineTo(6.0, y - 0.5);
            DrawStroke(p, tick, Green.line, 1.5);
        }
    }
}

void DrawBookmark(QPainter& p) {
    DrawShape(p, PolygonPath({{3.5, 0.5}, {12.5, 0.5}, {12.5, 15.0}, {8.0, 10.5}, {3.5, 15.0}}),
              Purple);
    DrawLine(p, {5.5, 3.0}, {10.5, 3.0}, QColor(0xd8, 0xc4, 0xf4), 1.0);
}

void DrawBook(QPainter& p) {
    // The cover is drawn first. The two pages then meet at the spine, x 8.0, from y 4.0 to 14.0,
    // and cover most of it.
    const Tone pageTone{QColor(0xff, 0xfc, 0xf2), QColor(0x7a, 0x5a, 0x2a)};
    DrawShape(
        p,
        PolygonPath({{0.5, 4.0}, {8.0, 5.5}, {15.5, 4.0}, {15.5, 14.0}, {8.0, 15.0}, {0.5, 14.0}}),
        Tone{QColor(0x8a, 0x4a, 0x1a), QColor(0x5a, 0x2a, 0x08)});
    QPainterPath left;
    left.moveTo(8.0, 4.0);
    left.cubicTo(6.0, 2.0, 3.0, 2.0, 1.5, 2.5);
    left.lineTo(1.5, 12.5);
    left.cubicTo(3.0, 12.0, 6.0, 12.0, 8.0, 14.0);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(8.0, 4.0);
    right.cubicTo(10.0, 2.0, 13.0, 2.0, 14.5, 2.5);
    right.lineTo(14.5, 12.5);
    right.cubicTo(13.0, 12.0, 10.0, 12.0, 8.0, 14.0);
    right.closeSubpath();
    DrawShape(p, left, pageTone, 0.9);
    DrawShape(p, right, pageTone, 0.9);
    DrawTextLines(p, 3.5, 6.5, 5.5, 3, 2, QColor(0xa0, 0xa4, 0xac));
    DrawTextLines(p, 9.5, 12.5, 5.5, 3, 2, QColor(0xa0, 0xa4, 0xac));
}

void DrawSave(QPainter& p) {
    // A floppy at full size with no offset, the same call DrawSaveAll makes at 0.72 scale.
    DrawFloppy(p, {0, 0}, 1.0);
}

void DrawSaveAll(QPainter& p) {
    // The second floppy is offset (4.5, 4.5) and drawn after the first, so it covers the first
    // one's lower right corner.
    DrawFloppy(p, {0, 0}, 0.72);
    DrawFloppy(p, {4.5, 4.5}, 0.72);
}

void DrawPicture(QPainter& p) {
    DrawShape(p, RectPath({0.5, 2.5, 15, 11}), Tone{QColor(0xc8, 0xe6, 0xfa), Ink});
    // The hills are drawn over the sky with a thinner outline. Their base at y 13.0 sits inside
    // the frame's bottom at 13.5.
    DrawShape(p, PolygonPath({{1.0, 13.0}, {5.5, 7.0}, {8.5, 10.5}, {10.5, 8.5}, {15.0, 13.0}}),
              Green, 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf8, 0xc8, 0x20));
    p.drawEllipse(QPointF(11.5, 5.5), 1.6, 1.6);
}

void DrawCalculator(QPainter& p) {
    DrawShape(p, RoundRectPath({2.5, 0.5, 11, 15}, 1.4), Tone{QColor(0x5a, 0x62, 0x70), Ink});
    DrawShape(p, RectPath({4.0, 2.0, 8, 3.5}),
              Tone{QColor(0xc8, 0xe8, 0xc0), QColor(0x30, 0x50, 0x30)}, 0.7);
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Keys step 2.9 across from x 4.0 and 2.8 down from y 7.0. Only the bottom-right key,
            // row 2 column 2, gets the second colour.
            p.setBrush(col == 2 && row == 2 ? QColor(0xf3, 0x9a, 0x35) : QColor(0xe8, 0xea, 0xee));
            p.drawRect(QRectF(4.0 + col * 2.9, 7.0 + row * 2.8, 2.0, 1.9));
        }
    }
}

void DrawWait(QPainter& p) {
    const Tone frame{QColor(0x9a, 0x6a, 0x3a), Wood.line};
    // The glass outline is symmetric about y = 8: each side bows in through two cubics to the
    // waist at x 7.0 to 9.0.
    QPainterPath glass;
    glass.moveTo(4.0, 2.5);
    glass.lineTo(12.0, 2.5);
    glass.cubicTo(12.0, 6.0, 9.0, 7.0, 9.0, 8.0);
    glass.cubicTo(9.0, 9.0, 12.0, 10.0, 12.0, 13.5);
    glass.lineTo(4.0, 13.5);
    glass.cubicTo(4.0, 10.0, 7.0, 9.0, 7.0, 8.0);
    glass.cubicTo(7.0, 7.0, 4.0, 6.0, 4.0, 2.5);
    glass.closeSubpath();
    DrawShape(p, glass, Tone{QColor(0xee, 0xf6, 0xff), Ink}, 0.9);
    // Sand: a little left above, a heap below.
    const QColor sand(0xe8, 0xb8, 0x50);
    p.setPen(Qt::NoPen);
    p.setBrush(sand);
    p.drawPolygon(QPolygonF({QPointF(6.2, 5.6), QPointF(9.8, 5.6), QPointF(8.0, 7.6)}));
    p.drawPolygon(QPolygonF({QPointF(5.0, 13.0), QPointF(11.0, 13.0), QPointF(8.0, 10.2)}));
    // The top and bottom bars are drawn last, covering the glass's flat ends at y 2.5 and 13.5.
    DrawShape(p, RectPath({2.5, 1.0, 11, 1.8}), frame, 0.8);
    DrawShape(p, RectPath({2.5, 13.2, 11, 1.8}), frame, 0.8);
}

void DrawRun(QPainter& p) {
    DrawShape(p, EllipsePath({8, 8}, 7.0, 7.0), Green);
    // Both colours of this Tone are the same, so the triangle's 0.6 outline matches its fill.
    DrawShape(p, PolygonPath({{6.0, 4.5}, {6.0, 11.5}, {11.5, 8.0}}),
              Tone{QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff)}, 0.6);
}

void DrawPause(QPainter& p) {
    DrawShape(p, RoundRectPath({3.5, 2.5, 3, 11}, 0.8), Orange);
    DrawShape(p, RoundRectPath({9.5, 2.5, 3, 11}, 0.8), Orange);
}

void DrawStop(QPainter& p) {
    DrawShape(p, RoundRectPath({3.5, 3.5, 9, 9}, 1.0), Tone{QColor(0xc0, 0x30, 0x28), Red.line});
}

void DrawWindow(QPainter& p) {
    DrawShape(p, RectPath({1.5, 2.5, 13, 11}), Paper);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy.fill);
    p.drawRect(QRectF(2.0, 3.0, 12, 2.5));
    p.setBrush(Qt::white);
    // A small white square at the right end of the title band.
    p.drawRect(QRectF(11.5, 3.5, 1.5, 1.5));
    DrawTextLines(p, 3.5, 10.0, 8.5, 2, 2.5, QColor(0xa0, 0xa8, 0xb4));
    p.setPen(QPen(Navy.line, 1.0));
    p.setBrush(Qt::NoBrush);
    // The outline is redrawn last over the title band's edge and the text lines.
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
}

void DrawTree(QPainter& p) {
    QPainterPath branches;
    branches.moveTo(4.0, 5.0);
    branches.lineTo(4.0, 12.0);
    branches.lineTo(9.0, 12.0);
    branches.moveTo(4.0, 8.0);
    branches.lineTo(9.0, 8.0);
    // The branches are stroked first with flat caps, so the boxes drawn after cover the line ends.
    DrawStroke(p, branches, Ink, 1.0, Qt::FlatCap);
    DrawShape(p, RectPath({1.5, 1.5, 5, 4}), Orange, 0.9);
    DrawShape(p, RectPath({9.5, 6.5, 5, 3}), Blue, 0.9);
    DrawShape(p, RectPath({9.5, 10.5, 5, 3}), Green, 0.9);
}

void DrawPeriodic(QPainter& p) {
    // A calendar with a clock before it: a job that runs on a schedule.
    DrawCalendar(p, {-0.5, -0.5}, 0.8);
    const QPointF c(11.5, 11.5);
    // A white ring 1.6 wide at radius 4.5 is drawn before the radius 4.0 face. Where the clock
    // overlaps the calendar, this leaves a white band between them.
    DrawStroke(p, EllipsePath(c, 4.5, 4.5), Qt::white, 1.6);
    DrawShape(p, EllipsePath(c, 4.0, 4.0), Tone{QColor(0xff, 0xff, 0xff), Navy.line}, 1.2);
    DrawLine(p, c, {11.5, 8.8}, Ink, 1.0);
    DrawLine(p, c, {14.0, 11.5}, Red.line, 1.0);
}

void DrawSum(QPainter& p) {
    QPainterPath sigma;
    sigma.moveTo(13.0, 4.5);
    sigma.lineTo(13.0, 2.0);
    sigma.lineTo(3.0, 2.0);
    sigma.lineTo(8.5, 8.0);
    sigma.lineTo(3.0, 14.0);
    sigma.lineTo(13.0, 14.0);
    sigma.lineTo(13.0, 11.5);
    // The sigma path is left open, so flat caps stop its two ends square at (13.0, 4.5) and (13.0,
    // 11.5). The 1.6-wide Purple.fill stroke sits on the 3.4-wide Purple.line one.
    DrawStroke(p, sigma, Purple.line, 3.4, Qt::FlatCap);
    DrawStroke(p, sigma, Purple.fill, 1.6, Qt::FlatCap);
}

} // namespace nuv::glyphs
