// The chart's QPainter canvas where the picture itself is the point: the vessel symbol turned about
// its pivot lands with the pivot on the vessel's screen point, a hollow brush leaves the inside of a
// shape as it was, thin strokes set straight into the pixels lie where the painter would put them
// (and the painter draws them whenever it is turned or clipped by someone else), texts drawn from
// held layouts are the texts laid out anew, and a full chart scene as the window would show it, in
// both languages.

#include <QDir>
#include <QImage>
#include <QtTest>
#include <random>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/QPainterCanvas.h"
#include "tests/chart/ChartSceneFixture.h"
#include "tests/support/ui/QtTestEnvironment.h"

using namespace marivane;

namespace {

QImage Blank(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The smallest rectangle holding every pixel that differs from `ground` (or every pixel with some
// alpha when ground is transparent).
QRect Covered(const QImage& image, QRgb ground) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

class ChartCanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void vesselPivotLandsOnTheVesselPoint_data();
    void vesselPivotLandsOnTheVesselPoint();
    void hollowBrushLeavesTheInside();
    void thinStrokesLieWhereThePainterPutsThem();
    void transformedPainterDrawsTheStrokes();
    void heldTextLayoutsDrawTheSameText();
    void fullSceneInBothLanguages();
};

void ChartCanvasTest::vesselPivotLandsOnTheVesselPoint_data() {
    QTest::addColumn<double>("turn");
    QTest::newRow("heading 0") << 0.0;
    QTest::newRow("heading 90") << 90.0;
}

void ChartCanvasTest::vesselPivotLandsOnTheVesselPoint() {
    QFETCH(double, turn);
    const QImage vessel = VesselImage();
    QCOMPARE(vessel.size(), QSize(kVesselSymbol.image.width, kVesselSymbol.image.height));
    const QRect symbol = Covered(vessel, qRgba(0, 0, 0, 0));
    QVERIFY(symbol.height() > 80);

    QImage target = Blank(300, 300, Qt::white);
    {
        QPainterCanvas canvas(target);
        canvas.SetImage(kVesselImage, vessel);
        ImagePlacement placement;
        placement.image = kVesselSymbol.image;
        placement.at = {150.0, 150.0};
        placement.pivot = kVesselSymbol.pivot;
        placement.rotationDegrees = turn;
        canvas.DrawImage(placement);
    }
    // Where the symbol's drawn pixels must lie: its box relative to the pivot, turned clockwise.
    const double px = kVesselSymbol.pivot.x, py = kVesselSymbol.pivot.y;
    const double left = symbol.left() - px, right = symbol.right() + 1 - px;
    const double top = symbol.top() - py, bottom = symbol.bottom() + 1 - py;
    QRectF expected = turn == 0.0 ? QRectF(QPointF(left, top), QPointF(right, bottom))
                                  : QRectF(QPointF(-bottom, left), QPointF(-top, right));  // (x, y) → (−y, x)
    expected.translate(150.0, 150.0);
    const QRect drawn = Covered(target, qRgb(255, 255, 255));
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1.5; };
    QVERIFY2(near(drawn.left(), expected.left()) && near(drawn.right() + 1, expected.right()) &&
                 near(drawn.top(), expected.top()) && near(drawn.bottom() + 1, expected.bottom()),
             qPrintable(QStringLiteral("drawn %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    // The pivot's own mark (the yellow ring's centre) is on the vessel's point.
    const QColor centre = target.pixelColor(150, 150);
    QVERIFY2(centre.red() > 200 && centre.green() > 180 && centre.blue() < 80, qPrintable(centre.name()));
}

void ChartCanvasTest::hollowBrushLeavesTheInside() {
    const QColor ground(0, 0, 255);
    QImage target = Blank(100, 100, ground);
    {
        QPainterCanvas canvas(target);
        const std::vector<PixelPoint> square{{10, 10}, {60, 10}, {60, 60}, {10, 60}};
        canvas.DrawPolygon(ChartPen::Solid(platform::Rgb(255, 0, 0), 2), ChartBrush::Hollow(), square);
        canvas.DrawEllipse(ChartPen::Solid(platform::Rgb(0, 255, 0)), ChartBrush::Hollow(), {65, 65, 95, 95});
        canvas.DrawRectangle(ChartPen::NoPen(), ChartBrush::Filled(platform::Rgb(255, 255, 0)),
                             {70, 5, 90, 25});
    }
    QCOMPARE(target.pixelColor(35, 35), ground);  // inside the polygon
    QCOMPARE(target.pixelColor(80, 80), ground);  // inside the ellipse
    QCOMPARE(target.pixelColor(10, 35), QColor(255, 0, 0));
    QCOMPARE(target.pixelColor(95, 80).blue(), 255);  // just outside the ellipse's box: untouched
    // A filled rectangle covers its pixels up to, not including, its right and bottom.
    QCOMPARE(target.pixelColor(70, 5), QColor(255, 255, 0));
    QCOMPARE(target.pixelColor(89, 24), QColor(255, 255, 0));
    QCOMPARE(target.pixelColor(90, 24), ground);
    QCOMPARE(target.pixelColor(89, 25), ground);
}

namespace {

// Every pixel of `a` different from `ground` has one in `b` at most a pixel away (both ways).
int StrayPixels(const QImage& a, const QImage& b, QRgb ground) {
    int stray = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == ground)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) != ground;
            stray += near ? 0 : 1;
        }
    }
    return stray;
}

}  // namespace

void ChartCanvasTest::thinStrokesLieWhereThePainterPutsThem() {
    // Random lines, polylines and circles, one and two pixels wide, solid, dashed and dotted, through
    // the canvas and straight through a painter with the pens the canvas would give it.
    std::mt19937 random(11);
    // Inside the picture: where a stroke leaves it, the painter's clipping puts the last pixel its own
    // way (the canvas's clipping is the raster's, checked with its own tests).
    std::uniform_int_distribution<int> coordinate(3, 196), radius(0, 40);
    for (const auto& [width, style] :
         {std::pair{1, PenStyle::Solid}, std::pair{2, PenStyle::Solid}, std::pair{1, PenStyle::Dash},
          std::pair{2, PenStyle::Dash}, std::pair{1, PenStyle::Dot}, std::pair{2, PenStyle::Dot}}) {
        QImage direct = Blank(200, 200, Qt::white), painted = Blank(200, 200, Qt::white);
        const ChartPen pen{platform::Rgb(200, 0, 0), width, style};
        // The painter's thin dashes count pixels along the major axis, the canvas's measure along the
        // line: the dashes are checked to lie on the painter's solid line and to leave gaps in it.
        QPen qpen(QColor(200, 0, 0), width);
        qpen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
        qpen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
        QPainterCanvas canvas(direct);
        QPainter painter(&painted);
        painter.setPen(qpen);
        for (int i = 0; i < 30; ++i) {
            std::vector<PixelPoint> points;
            for (int k = 0; k < 2 + i % 3; ++k) points.push_back({coordinate(random), coordinate(random)});
            canvas.DrawPolyline(pen, points);
            QPolygon polygon;
            for (const PixelPoint& p : points) polygon << QPoint(p.x, p.y);
            painter.drawPolyline(polygon);
            if (width == 1 && style == PenStyle::Solid) {
                const PixelPoint c{coordinate(random), coordinate(random)};
                const int r = std::min({radius(random), c.x - 3, c.y - 3, 196 - c.x, 196 - c.y});
                canvas.DrawEllipse(pen, ChartBrush::Hollow(), {c.x - r, c.y - r, c.x + r + 1, c.y + r + 1});
                painter.drawEllipse(QRect(c.x - r, c.y - r, 2 * r, 2 * r));
            }
        }
        painter.end();
        const QRgb white = qRgb(255, 255, 255);
        const QString what = QStringLiteral("width %1, style %2").arg(width).arg(int(style));
        QVERIFY2(StrayPixels(direct, painted, white) == 0, qPrintable(what));
        if (style == PenStyle::Solid) {
            QVERIFY2(StrayPixels(painted, direct, white) == 0, qPrintable(what));
        } else {
            auto inked = [&](const QImage& image) {
                int count = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != white ? 1 : 0;
                return static_cast<double>(count);
            };
            const double share = inked(direct) / inked(painted);
            QVERIFY2(share > 0.3 && share < 0.95,
                     qPrintable(what + QStringLiteral(": %1 of the solid line").arg(share)));
        }
    }
}

void ChartCanvasTest::transformedPainterDrawsTheStrokes() {
    // Someone turned, moved or clipped the painter behind the canvas's back: the strokes follow the
    // painter, not the canvas's own idea of the pixels.
    QImage moved = Blank(60, 60, Qt::white);
    {
        QPainterCanvas canvas(moved);
        canvas.Painter().translate(0, 20);
        canvas.DrawLine(ChartPen::Solid(platform::Rgb(0, 0, 0)), {5, 10}, {50, 10});
    }
    QCOMPARE(moved.pixelColor(30, 30), QColor(Qt::black));
    QCOMPARE(moved.pixelColor(30, 10), QColor(Qt::white));
    QImage clipped = Blank(60, 60, Qt::white);
    {
        QPainterCanvas canvas(clipped);
        canvas.Painter().setClipRect(QRect(0, 0, 30, 60));
        canvas.DrawLine(ChartPen::Solid(platform::Rgb(0, 0, 0)), {5, 10}, {50, 10});
        // The canvas's own clip is kept by the strokes it sets itself.
        canvas.SetClip({0, 0, 30, 60});
        canvas.DrawLine(ChartPen::Solid(platform::Rgb(0, 0, 0)), {5, 20}, {50, 20});
    }
    QCOMPARE(clipped.pixelColor(20, 10), QColor(Qt::black));
    QCOMPARE(clipped.pixelColor(40, 10), QColor(Qt::white));
    QCOMPARE(clipped.pixelColor(20, 20), QColor(Qt::black));
    QCOMPARE(clipped.pixelColor(40, 20), QColor(Qt::white));
}

void ChartCanvasTest::heldTextLayoutsDrawTheSameText() {
    TextLayouts layouts;
    for (const TextAlign align :
         {TextAlign::TopLeft, TextAlign::TopRight, TextAlign::Centre, TextAlign::BaselineLeft}) {
        for (const double angle : {0.0, 30.0}) {
            QImage anew = Blank(240, 160, Qt::white), held = Blank(240, 160, Qt::white);
            const ChartFont font{"Arial", 17, 400, angle, align};
            for (QImage* image : {&anew, &held}) {
                QPainterCanvas canvas(*image, image == &held ? &layouts : nullptr);
                // Twice: the second draws from the layout the first made.
                for (int i = 0; i < 2; ++i) {
                    canvas.DrawText(font, platform::Rgb(0, 0, 0), {120, 80}, "Depth 12.5 m");
                    canvas.DrawText(font, platform::Rgb(0, 0, 0), {30, 30 + 40 * i}, "北 N");
                }
            }
            QVERIFY(Covered(anew, qRgb(255, 255, 255)).isValid());
            QVERIFY2(held == anew,
                     qPrintable(QStringLiteral("alignment %1, angle %2").arg(int(align)).arg(angle)));
        }
    }
    QCOMPARE(layouts.Size(), std::size_t(2));
}

void ChartCanvasTest::fullSceneInBothLanguages() {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    for (const bool english : {false, true}) {
        for (const int rotation : {0, 33}) {
            charttest::FullScene f(rotation, {0, 0, 900, 640});
            f.scene.chineseInterface = !english;
            // Some soundings, so that the grid shows its colours.
            DepthMatrix& grid = f.matrices[0].matrix;
            for (int i = 0; i < 60; ++i) {
                const double depth = 5.0 + i;
                grid.AddSounding(f.colourTable.SoundingColour(depth), 620.0 + 3.0 * i, 790.0 + 2.5 * i,
                                 depth);
            }
            QImage picture = Blank(900, 640, Qt::black);
            {
                QPainterCanvas canvas(picture);
                RegisterChartImages(canvas, f.scene);
                PaintChart(f.scene, canvas);
            }
            const QString path = QStringLiteral(SCREENSHOT_DIR "/chart_scene_%1_rotation%2.png")
                                     .arg(english ? QStringLiteral("en") : QStringLiteral("zh"))
                                     .arg(rotation);
            QVERIFY2(picture.save(path), qPrintable(path));
        }
    }
}

SUITE_QTEST_MAIN(ChartCanvasTest)
#include "ChartCanvasTest.moc"
