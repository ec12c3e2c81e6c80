// The data pane on the offscreen platform, fed as in a survey: snapshots written into a real
// acquisition engine, data updates posted through a real QtMessageSink. Its rows in both languages
// after each kind, the fix history it takes over from the engine, the coalescing of many posts into
// one read, the rows it repaints, the overlay values it hands to the chart, the speed unit, the
// device of a project just created, and screenshots in both languages.

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <set>

#include "PanesFixture.h"
#include "marivane/chart/ui/CDataInforView.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ui/QtTestEnvironment.h"

using marivane::ui::CDataInforView;
using panestest::Q;
using panestest::SessionRig;

namespace {

marivane::GnssFix FixAt(double time, double easting, double northing) {
    marivane::GnssFix fix;
    fix.year = 2023;
    fix.month = 12;
    fix.day = 31;
    fix.hour = 18;
    fix.minute = 30;
    fix.seconds = 0.0;
    fix.time = time;
    fix.latitude = -33.5;
    fix.longitude = 121.25;
    fix.height = 12.345;
    fix.easting = easting;
    fix.northing = northing;
    fix.gridHeight = 3.5;
    fix.quality = 3;
    fix.satellites = 14;
    fix.hdop = 0.8;
    return fix;
}

// Builds a ping on 28 February of `year` at 20:00:01.25. In 2024 the pane shows it eight hours
// later as 20240229 04:00:01.250, so the leap day is crossed. The screenshot test uses 2023 to
// show a different date. Beam spacing mode 1 is expected as Equi-Angle, and the sound velocity
// 1512.345 is expected rounded to 1512.35.
marivane::PingRecord PingOn(unsigned year) {
    marivane::PingRecord ping;
    ping.year = year;
    ping.month = 2;
    ping.day = 28;
    ping.hour = 20;
    ping.minute = 0;
    ping.second = 1.25f;
    ping.pingNumber = 4711;
    ping.pingRate = 12.5f;
    ping.beamCount = 256;
    ping.beamSpacingMode = 1;
    ping.openingAngle = 140.0f;
    ping.surfaceSoundVelocity = 1512.345;
    return ping;
}

}  // namespace

class DataPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startsWithTheTitlesItemsAndInitialValues_data();
    void startsWithTheTitlesItemsAndInitialValues();
    void everyKindFillsItsRowsInBothLanguages_data();
    void everyKindFillsItsRowsInBothLanguages();
    void postsOfOneTurnAreReadOnceAndOnlyChangedRowsRepainted();
    void speedComesFromTheFixesOfEarlierUpdates();
    void speedUnitChangeShowsTheStoredSpeedAgain();
    void projectCreatedShowsItsDevice();
    void otherMessagesAndUnknownKindsAreIgnored();
    void looksRightInBothLanguages();

  private:
    void MakePane(bool english);
    // Reads the value column of `row`; the item must already exist, as the pane fills every row at
    // construction.
    QString Value(int row) const { return pane_->Table().item(row, 1)->text(); }
    // Only queues a message to the data pane target with the kind as the first parameter. Nothing
    // reaches the pane until SessionRig::Deliver runs the queue.
    void Post(std::uintptr_t kind, unsigned id = marivane::WM_DATA_UPDATE) {
        rig_->sink.Post(marivane::window::DataPane, id, kind, 0);
    }
    // Writes one snapshot of every kind and posts each.
    void FeedEveryKind();

    // A fresh rig per test: engine, session, sink, clock and the recorder of unexpected texts.
    std::unique_ptr<SessionRig> rig_;
    // Built from references into rig_, so it must go before rig_ does.
    std::unique_ptr<CDataInforView> pane_;
};

void DataPaneTest::init() {
    // Each test starts from an empty engine and session, with no pane until MakePane.
    rig_ = std::make_unique<SessionRig>();
}

void DataPaneTest::cleanup() {
    // The pane is destroyed first because it holds rig_'s engine, session, sink and clock.
    pane_.reset();
    if (rig_ != nullptr) {
        // Any text the recorder holds counts as unexpected. It is read before the rig, which owns
        // the recorder, is destroyed. The first text becomes the failure message.
        const std::vector<std::string> unexpected = rig_->recorder->Texts();
        rig_.reset();
        QVERIFY2(unexpected.empty(), unexpected.empty() ? "" : unexpected.front().c_str());
    }
}

void DataPaneTest::MakePane(bool english) {
    // The language is fixed at construction; changing it means building a new pane.
    pane_ = std::make_unique<CDataInforView>(rig_->engine, *rig_->session, english, rig_->sink, rig_->clock);
    // This size is the width at which the screenshot test requires every name and value to fit its
    // column.
    pane_->resize(320, 640);
}

void DataPaneTest::FeedEveryKind() {
    // 6 m east and 8 m north in one second, so 10 m/s.
    rig_->engine.AppendFix(FixAt(100.0, 500000.0, 3700000.0));
    rig_->engine.AppendFix(FixAt(101.0, 500006.0, 3700008.0));
    rig_->engine.currentHeading.Set(271.456);
    rig_->engine.currentAttitude.Set(marivane::AttitudeSample{0.0, -1.234, 2.5, -0.126});
    rig_->engine.currentPing.Set(PingOn(2024));
    rig_->engine.nadirDepth.Set(23.456);
    // Relies on the data kinds from kDataGnssFix to kDataNadirDepth being consecutive; every one
    // is posted once before a single delivery.
    for (std::uintptr_t kind = marivane::kDataGnssFix; kind <= marivane::kDataNadirDepth; ++kind) Post(kind);
    SessionRig::Deliver();
}

void DataPaneTest::startsWithTheTitlesItemsAndInitialValues_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("speed");
    // Expected texts are kept exactly as the pane shows them, spelling included.
    QTest::newRow("Chinese") << false << QStringList{"信息项目", "项目数据"} << "设备型号:"
                             << "测量模式"
                             << "00.00节";
    QTest::newRow("English") << true << QStringList{"Information", "Data"} << "Devie Type:"
                             << "Realtime"
                             << "00.00 knot";
}

void DataPaneTest::startsWithTheTitlesItemsAndInitialValues() {
    QFETCH(bool, english);
    QFETCH(QStringList, titles);
    MakePane(english);
    QTableWidget& table = pane_->Table();
    QCOMPARE(table.rowCount(), marivane::kDataPaneRowCount);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.horizontalHeaderItem(0)->text(), titles[0]);
    QCOMPARE(table.horizontalHeaderItem(1)->text(), titles[1]);
    QTEST(table.item(0, 0)->text(), "firstItem");
    QTEST(Value(marivane::kRowOperatorMode), "mode");
    QTEST(Value(marivane::kRowSpeed), "speed");
    // The date rows show the computer's date until a record arrives.
    QCOMPARE(Value(marivane::kRowSonarDate), QStringLiteral("20240301"));
    QCOMPARE(Value(marivane::kRowGpsDate), QStringLiteral("20240301"));
    // Nothing in the table can be edited.
    QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
}

void DataPaneTest::everyKindFillsItsRowsInBothLanguages_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected");  // "row=text"
    QTest::newRow("Chinese") << false
                             << QStringList{"2=4711",
                                            "3=12.5",
                                            "4=20240229",
                                            "5=04:00:01.250",
                                            "6=256",
                                            "7=等角模式",
                                            "8=140",
                                            "9=23.46米",
                                            "10=20240101",
                                            "11=02:30:00.000",
                                            "12=未知模式：3",
                                            "13=14",
                                            "14=0.8",
                                            "15=33:30:0.000000S",
                                            "16=121:15:0.000000E",
                                            "17=12.35",
                                            "18=500006.000",
                                            "19=3700008.000",
                                            "20=3.50",
                                            "21=19.44 节",
                                            "22=271.46°",
                                            "23=-1.23°",
                                            "24=2.50°",
                                            "25=-0.13米",
                                            "26=1512.35米/秒"};
    QTest::newRow("English") << true
                             << QStringList{"2=4711",
                                            "3=12.5",
                                            "4=20240229",
                                            "5=04:00:01.250",
                                            "6=256",
                                            "7=Equi-Angle",
                                            "8=140",
                                            "9=23.46 m",
                                            "10=20240101",
                                            "11=02:30:00.000",
                                            "12=Unknown mode:3",
                                            "13=14",
                                            "14=0.8",
                                            "15=33:30:0.000000S",
                                            "16=121:15:0.000000E",
                                            "17=12.35",
                                            "18=500006.000",
                                            "19=3700008.000",
                                            "20=3.50",
                                            "21=19.44 knot",
                                            "22=271.46 deg",
                                            "23=-1.23  deg",
                                            "24=2.50  deg",
                                            "25=-0.13 m",
                                            "26=1512.35 m/s"};
}

void DataPaneTest::everyKindFillsItsRowsInBothLanguages() {
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    MakePane(english);
    // Created before feeding, so it counts every overlay emission caused by the whole batch.
    QSignalSpy overlay(pane_.get(), &CDataInforView::overlayChanged);
    FeedEveryKind();
    for (const QString& entry : expected) {
        // section('=', 0, 0) takes the row number. section('=', 1) takes everything after the
        // first '=', so a value may itself contain '='.
        const int row = entry.section('=', 0, 0).toInt();
        QCOMPARE(Value(row), entry.section('=', 1));
    }
    // The fixes were moved out of the engine; the chart can read both overlay values.
    QVERIFY(rig_->engine.fixHistory.Copy().empty());
    QCOMPARE(pane_->Model().History().Fixes().size(), std::size_t{2});
    // Six kinds were delivered in one turn, yet the overlay is announced once.
    QCOMPARE(overlay.count(), 1);
    QVERIFY(pane_->Model().SpeedOverlay().has_value());
    QCOMPARE(pane_->Model().SpeedOverlay()->kind, int{marivane::kOverlayKnots});
    // The overlay holds the unrounded speed: 10 m/s × 3600 / 1852 ≈ 19.438 knots, not the 19.44
    // shown in row 21.
    QVERIFY(qAbs(pane_->Model().SpeedOverlay()->value - 10.0 * 3600.0 / 1852.0) < 1e-9);
    // The depth overlay keeps 23.456, while the row shows it rounded to 23.46.
    QCOMPARE(pane_->Model().DepthOverlay()->value, 23.456);
    QCOMPARE(pane_->Model().DepthOverlay()->kind, int{marivane::kOverlayDepth});
    // The heading is kept for the vessel symbol.
    QCOMPARE(pane_->Model().Heading(), 271.456);
}

void DataPaneTest::postsOfOneTurnAreReadOnceAndOnlyChangedRowsRepainted() {
    MakePane(true);
    // A first read establishes the attitude the later turn repeats, so its row has nothing new to
    // paint.
    rig_->engine.currentAttitude.Set(marivane::AttitudeSample{0.0, 1.0, 2.0, 0.5});
    Post(marivane::kDataAttitude);
    SessionRig::Deliver();
    QCOMPARE(pane_->UpdateCount(), 1);

    // Spies on the table's item model only after the first delivery, so the initial painting of
    // the attitude row is not counted.
    QSignalSpy changed(pane_->Table().model(), &QAbstractItemModel::dataChanged);
    rig_->engine.currentHeading.Set(10.0);
    for (int i = 0; i < 5; ++i) Post(marivane::kDataHeading);
    for (int i = 0; i < 3; ++i) Post(marivane::kDataAttitude);
    // Nothing is read before the event loop turns.
    QCOMPARE(pane_->UpdateCount(), 1);
    rig_->engine.currentHeading.Set(20.5);  // written after the posts, before the loop turns
    SessionRig::Deliver();
    // One read per kind, of the value the engine held when the pane read it.
    QCOMPARE(pane_->UpdateCount(), 3);
    QCOMPARE(Value(marivane::kRowHeading), QStringLiteral("20.50 deg"));
    // The attitude read again is the same: only the heading row was repainted.
    std::set<int> rows;
    // Each spy entry holds the dataChanged arguments: top-left index, then bottom-right index.
    // Every row in that range is collected.
    for (const QList<QVariant>& args : changed) {
        const QModelIndex from = args.at(0).value<QModelIndex>();
        const QModelIndex to = args.at(1).value<QModelIndex>();
        for (int row = from.row(); row <= to.row(); ++row) rows.insert(row);
        // Only the value column may change; item names are never repainted.
        QCOMPARE(from.column(), 1);
    }
    QCOMPARE(rows, std::set<int>{marivane::kRowHeading});

    // A later turn reads again.
    Post(marivane::kDataHeading);
    SessionRig::Deliver();
    // A new delivery is a new turn, so one more read: 3 + 1 = 4.
    QCOMPARE(pane_->UpdateCount(), 4);
}

void DataPaneTest::speedComesFromTheFixesOfEarlierUpdates() {
    // Set before the pane is built, so the first speed already uses m/s.
    rig_->session->Display().speedUnit = marivane::kSpeedMetresPerSecond;
    MakePane(true);
    QSignalSpy overlay(pane_.get(), &CDataInforView::overlayChanged);
    // One fix per update, each taken out of the engine: the pane's own history gives the speed.
    const auto fix = [&](double time, double easting) {
        rig_->engine.AppendFix(FixAt(time, easting, 0.0));
        Post(marivane::kDataGnssFix);
        SessionRig::Deliver();
        QVERIFY(rig_->engine.fixHistory.Copy().empty());
    };
    fix(200.0, 0.0);
    // A single fix gives no distance, so the speed is 0.
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("0.00 m/s"));
    fix(201.0, 10.0);
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("10.00 m/s"));
    // One overlay emission per update that carried a fix.
    QCOMPARE(overlay.count(), 2);
    // Half a second later: compared with the fix of two updates before, 1.5 s back (25 m).
    fix(201.5, 25.0);
    // 25 m over 1.5 s is 16.666… m/s, shown as 16.67. A one-update look-back would give 15 m / 0.5
    // s = 30.
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("16.67 m/s"));
    QCOMPARE(Value(marivane::kRowEasting), QStringLiteral("25.000"));
    QCOMPARE(overlay.count(), 3);
}

void DataPaneTest::speedUnitChangeShowsTheStoredSpeedAgain() {
    // Chinese pane with the default unit, knots: 10 m/s becomes 19.44 节.
    MakePane(false);
    rig_->engine.AppendFix(FixAt(100.0, 0.0, 0.0));
    rig_->engine.AppendFix(FixAt(101.0, 10.0, 0.0));
    Post(marivane::kDataGnssFix);
    SessionRig::Deliver();
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("19.44 节"));

    // The unit changes: the stored value is shown with the new unit, unconverted.
    rig_->session->Display().speedUnit = marivane::kSpeedKilometresPerHour;
    // A speed-unit message carries no kind; 0 is passed only to fill the parameter.
    Post(0, marivane::WM_SPEED_UNIT_CHANGED);
    SessionRig::Deliver();
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("19.44 千米/小时"));
    // The next fix computes it in the new unit.
    rig_->engine.AppendFix(FixAt(102.0, 20.0, 0.0));
    Post(marivane::kDataGnssFix);
    SessionRig::Deliver();
    // 10 m in 1 s is 10 m/s, or 10 × 3.6 = 36 km/h.
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("36.00 千米/小时"));
    QCOMPARE(pane_->Model().SpeedOverlay()->kind, int{marivane::kOverlayKilometresPerHour});

    // A unit change and a fix in the same turn: the fix is computed in the newer unit.
    rig_->session->Display().speedUnit = marivane::kSpeedMetresPerSecond;
    rig_->engine.AppendFix(FixAt(103.0, 30.0, 0.0));
    Post(marivane::kDataGnssFix);
    // Posted after the fix, yet the speed is still computed in m/s. The unit is therefore read
    // from the session when the turn is handled, not when the fix was posted.
    Post(0, marivane::WM_SPEED_UNIT_CHANGED);
    SessionRig::Deliver();
    QCOMPARE(Value(marivane::kRowSpeed), QStringLiteral("10.00 米/秒"));
}

void DataPaneTest::projectCreatedShowsItsDevice() {
    MakePane(true);
    marivane::DeviceSettings device;
    // Model 3 with a second head is expected as "TR240H Dual Head".
    device.modelNo = 3;
    device.dualHead = 1;
    QVERIFY(rig_->CreateProject("harbour", device));
    // Project creation reaches the pane only through queued messages, so they are delivered before
    // the row is checked.
    SessionRig::Deliver();
    QCOMPARE(Value(marivane::kRowDeviceType), QStringLiteral("TR240H Dual Head"));
}

void DataPaneTest::otherMessagesAndUnknownKindsAreIgnored() {
    MakePane(true);
    // Kinds 0 and 7 lie outside the data kinds, and a data kind sent with a refresh id belongs to
    // another message. None of them may trigger a read.
    Post(0);
    Post(7);
    Post(marivane::kDataPing, marivane::WM_REFRESH_VIEWS);
    SessionRig::Deliver();
    QCOMPARE(pane_->UpdateCount(), 0);
    // After the pane is gone, posts for it are dropped.
    pane_.reset();
    Post(marivane::kDataPing);
    // Has no assertion of its own: delivery must return, and cleanup must find no recorded text.
    SessionRig::Deliver();
}

void DataPaneTest::looksRightInBothLanguages() {
    // SCREENSHOT_DIR is a compile-time macro naming the output folder.
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    for (const bool english : {false, true}) {
        MakePane(english);
        FeedEveryKind();
        // Replaces the 2024 ping so the picture shows a different sonar date from the one in the
        // row test.
        rig_->engine.currentPing.Set(PingOn(2023));
        Post(marivane::kDataPing);
        SessionRig::Deliver();
        pane_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
        // Every item name and value fits its column at this width.
        QTableWidget& table = pane_->Table();
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QString text = table.item(row, column)->text();
                // Measured with the table's own font, so the check follows the platform's font.
                const int needed = table.fontMetrics().horizontalAdvance(text);
                QVERIFY2(needed < table.columnWidth(column), qPrintable(text));
            }
        }
        const QString name =
            english ? QStringLiteral("/data_pane_en.png") : QStringLiteral("/data_pane_zh.png");
        QVERIFY(platform::ui::SaveScreenshot(*pane_, folder + name));
        // Destroyed before the next language, because MakePane builds a new pane over the same
        // rig.
        pane_.reset();
    }
}

SUITE_QTEST_MAIN(DataPaneTest)
#include "DataPaneTest.moc"
