// The chart's QPainter canvas where the picture itself is the point: the vessel symbol turned about
// its pivot lands with the pivot on the vessel's screen point, a hollow brush leaves the inside of a
// shape as it was, and a full chart scene as the window would show it, in both languages.

#include <QDir>
#include <QImage>
#include <QtTest>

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
