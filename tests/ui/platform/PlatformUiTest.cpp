// The Qt side of the platform layer: message boxes for every box type and language, messages posted
// from worker threads delivered on the user-interface thread, the English language libraries, dialogs
// that ignore Enter and Escape, the numeric locale and screenshots.

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <clocale>
#include <thread>

#include "platform/Message.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/StartupLocale.h"
#include "tests/support/MessageRecorder.h"

using platform::MessageAnswer;

// Three windows of a program, as the program would number them.
constexpr platform::MessageTarget kChartView = 1;
constexpr platform::MessageTarget kDataPane = 2;
// kProjectPane is given no handler below, so a post to it tests the path where a target has
// nothing to receive it.
constexpr platform::MessageTarget kProjectPane = 3;

// Qt Test runs each private slot as a test function in declaration order, and it calls cleanup
// after every one, so the presenter set in one function never carries into the next.
class PlatformUiTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup();
    void messageBoxesFollowTheBoxType_data();
    void messageBoxesFollowTheBoxType();
    void aMessageFromAnotherThreadIsShownLater();
    void postedMessagesArriveInOrderOnTheUserInterfaceThread();
    void languageLibraries();
    void dialogsIgnoreEnterAndEscape();
    void numbersReadInTheCManner();
    void screenshotsArePngFiles();
};

void PlatformUiTest::cleanup() {
    // Each test installs a presenter that lives on its own stack, so the global must be cleared
    // before that object goes out of scope.
    platform::SetMessagePresenter(nullptr);
    // A box left open by a failed check must not hold up the next one.
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

// Each row pairs a box type and language with the icon, standard buttons and locale the box must
// show, the button or key pressed, and the answer that must come back. A press of 0 sends Escape,
// as in the error row where Escape yields Cancel.
void PlatformUiTest::messageBoxesFollowTheBoxType_data() {
    QTest::addColumn<unsigned>("boxType");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");  // a button, or 0 for Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("warning") << 0x30u << false << int(QMessageBox::Warning) << int(QMessageBox::Ok)
                             << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
    QTest::newRow("error, cancelled with Escape")
        << 0x31u << true << int(QMessageBox::Warning) << int(QMessageBox::Ok | QMessageBox::Cancel) << 0
        << int(MessageAnswer::Cancel);
    QTest::newRow("confirmation, no")
        << 0x24u << false << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::No) << int(MessageAnswer::No);
    QTest::newRow("destructive confirmation, ok")
        << 0x21u << true << int(QMessageBox::Question) << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
    QTest::newRow("information") << 0x40u << true << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                 << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
}

// QFETCH reads the current row of the table built above, so the body runs once per row.
void PlatformUiTest::messageBoxesFollowTheBoxType() {
    QFETCH(unsigned, boxType);
    QFETCH(bool, english);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);

    platform::ui::MessageBoxPresenter presenter;
    platform::SetMessagePresenter(&presenter);
    platform::SetMessageLanguageEnglish(english);
    platform::SetMessageCaption("Caption");
    bool checked = false;
    // ShowBilingualMessage blocks inside the box's own event loop, so the checks are queued on a
    // zero timer that fires once the box is modal. checked proves the timer ran before the call
    // returned.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), english ? QStringLiteral("English text") : QStringLiteral("中文"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Caption"));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(int(box->standardButtons()), buttons);
        // An English box must carry the US English locale, and a Chinese box must not.
        QCOMPARE(box->locale() == QLocale(QLocale::English, QLocale::UnitedStates), english);
        checked = true;
        if (press == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });
    const MessageAnswer got = platform::ShowBilingualMessage("中文", "English text", boxType);
    QVERIFY(checked);
    QCOMPARE(int(got), answer);
}

void PlatformUiTest::aMessageFromAnotherThreadIsShownLater() {
    platform::ui::MessageBoxPresenter presenter;
    platform::SetMessagePresenter(&presenter);
    platform::SetMessageLanguageEnglish(true);
    // Seeded with Yes, so that reading No afterwards proves the worker's call wrote it.
    MessageAnswer answer = MessageAnswer::Yes;
    std::thread worker(
        [&] { answer = platform::ShowBilingualMessage("中文", "Later", platform::kBoxConfirm); });
    worker.join();
    QCOMPARE(int(answer), int(MessageAnswer::No));  // the cautious answer, at once
    // The box appears only once the event loop runs, and QTRY_VERIFY runs it while polling.
    QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QCOMPARE(box->text(), QStringLiteral("Later"));
    box->button(QMessageBox::Yes)->click();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// Two threads each post 500 messages to a different target at the same time. Delivery must come
// later, on the user-interface thread, in each thread's order, and it must stop for a handler
// whose owner object is destroyed.
void PlatformUiTest::postedMessagesArriveInOrderOnTheUserInterfaceThread() {
    platform::ui::QtMessageSink sink;
    std::vector<platform::PostedMessage> chart, data;
    bool allOnUiThread = true;
    // The owner is on the heap so it can be destroyed partway through, which must silence the
    // chart handler.
    auto owner = std::make_unique<QObject>();
    sink.SetHandler(kChartView, owner.get(), [&](const platform::PostedMessage& m) {
        allOnUiThread &= QThread::currentThread() == qApp->thread();
        chart.push_back(m);
    });
    QObject dataOwner;
    sink.SetHandler(kDataPane, &dataOwner, [&](const platform::PostedMessage& m) {
        allOnUiThread &= QThread::currentThread() == qApp->thread();
        data.push_back(m);
    });
    constexpr unsigned kCount = 500;
    std::thread a([&] {
        for (unsigned i = 0; i < kCount; ++i) sink.Post(kChartView, 0x604, i, -1);
    });
    std::thread b([&] {
        for (unsigned i = 0; i < kCount; ++i) sink.Post(kDataPane, 0x5F9, i, 7);
    });
    a.join();
    b.join();
    QVERIFY(chart.empty());  // nothing runs before the event loop does
    // Both lists grow only while QTRY_COMPARE runs the event loop. Together with the index checks
    // below, a total of 1000 means every post arrived once.
    QTRY_COMPARE(chart.size() + data.size(), std::size_t{2 * kCount});
    QVERIFY(allOnUiThread);
    for (unsigned i = 0; i < kCount; ++i) {
        // Index i must hold the i-th post of its own thread, so any reordering, or any mixing of
        // the two targets, fails here. The extra parentheses keep the braces' commas out of the
        // macro's arguments.
        QCOMPARE(chart[i], (platform::PostedMessage{kChartView, 0x604, i, -1}));
        QCOMPARE(data[i], (platform::PostedMessage{kDataPane, 0x5F9, i, 7}));
    }

    // A window that is gone gets nothing; a target without a handler neither.
    sink.Post(kChartView, 0x605);
    // The chart post above is still queued when its owner goes, so it must be dropped at delivery
    // and chart stays at 500.
    owner.reset();
    sink.Post(kProjectPane, 0x5FA, 3);
    sink.Post(kDataPane, 0x5F9, 6);
    // Only the data pane's post arrives, so data reaches 501. The project pane's post has no
    // handler and is dropped.
    QTRY_COMPARE(data.size(), std::size_t{kCount + 1});
    QCOMPARE(chart.size(), std::size_t{kCount});
}

// Messages go to a recorder, so the shown text and box type can be checked without opening a
// window.
void PlatformUiTest::languageLibraries() {
    testsupport::MessageRecorder messages;
    platform::SetMessagePresenter(&messages);
    platform::SetMessageLanguageEnglish(true);
    QString why;
    QVERIFY(!platform::ui::InstallLanguageLibrary(QStringLiteral("NoSuchMultiLang"), &why));
    QVERIFY(!why.isEmpty());
    // When English is not asked for, LoadStartupLanguage succeeds without loading anything and
    // shows nothing. When English is asked for and the library is missing, it fails and shows
    // exactly one message with the box type passed in.
    QVERIFY(platform::ui::LoadStartupLanguage(false, QStringLiteral("NoSuchMultiLang"), 0x30));
    QVERIFY(messages.Take().empty());
    QVERIFY(!platform::ui::LoadStartupLanguage(true, QStringLiteral("NoSuchMultiLang"), 0x30));
    const std::vector<testsupport::ShownMessage> shown = messages.Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, std::string("Unable to load resource DLL!"));
    QCOMPARE(shown[0].boxType, 0x30u);
    // The path is built as lib<name>.so inside the given folder.
    QCOMPARE(
        platform::ui::LanguageLibraryPath(QStringLiteral("QuillfenMultiLang"), QStringLiteral("/opt/x/lib")),
        QStringLiteral("/opt/x/lib/libQuillfenMultiLang.so"));

#ifdef HAVE_REWINDLE_LANGUAGE_LIBRARY
    // translate is called anew each time, so the result follows whichever translator is installed
    // at that moment: the source text without the library, English with it, and the source text
    // again after removal.
    const auto start = [] { return QCoreApplication::translate("RewindleDialog", "开始"); };
    QCOMPARE(start(), QStringLiteral("开始"));
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("RewindleMultiLang"), &why),
             qPrintable(why));
    QCOMPARE(start(), QStringLiteral("Start"));
    platform::ui::RemoveLanguageLibrary(QStringLiteral("RewindleMultiLang"));
    QCOMPARE(start(), QStringLiteral("开始"));
#endif
}

// In a dialog, Return and Escape normally press the default button or reject the dialog. After
// SwallowEnterAndEscape neither may click the button or hide the dialog, while Space still clicks
// the focused button.
void PlatformUiTest::dialogsIgnoreEnterAndEscape() {
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    auto* button = new QPushButton(QStringLiteral("Go"), &dialog);
    button->setDefault(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    platform::ui::SwallowEnterAndEscape(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    button->setFocus();
    // Key_Enter is the keypad key, so it is tried separately from Return.
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Escape);
    QCOMPARE(clicks, 0);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 1);
    // Closing on purpose still works.
    dialog.close();
    QVERIFY(!dialog.isVisible());
}

// German uses a comma as the decimal point. RestoreNumericLocale must bring back the point, so
// that strtod reads "2.5" as 2.5.
void PlatformUiTest::numbersReadInTheCManner() {
    // setlocale returns null when the system lacks the locale, and then there is nothing to check.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        QSKIP("no German locale here");
    QCOMPARE(std::localeconv()->decimal_point[0], ',');
    platform::ui::RestoreNumericLocale();
    QCOMPARE(std::localeconv()->decimal_point[0], '.');
    QCOMPARE(std::strtod("2.5", nullptr), 2.5);
}

// The subfolder in the path does not exist yet, so SaveScreenshot must create it. The saved image
// must have the widget's grabbed size, and a path under /proc that cannot be written must give
// false.
void PlatformUiTest::screenshotsArePngFiles() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLineEdit widget(QStringLiteral("text"));
    widget.resize(160, 30);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QString path = folder.filePath(QStringLiteral("deeper/shot.png"));
    QVERIFY(platform::ui::SaveScreenshot(widget, path));
    const QImage image(path, "PNG");
    QCOMPARE(image.size(), widget.grab().size());
    QVERIFY(!platform::ui::SaveScreenshot(widget, QStringLiteral("/proc/no/such/place/shot.png")));
}

QTEST_MAIN(PlatformUiTest)
#include "PlatformUiTest.moc"
