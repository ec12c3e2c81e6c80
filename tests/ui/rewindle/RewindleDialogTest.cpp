// The replay tool's dialog on the offscreen platform: its captions and enabling rules, its messages,
// the keys it swallows, a replay into a local client that leaves and comes back, and screenshots in
// both languages.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "Loopback.h"
#include "TestSupport.h"
#include "platform/Message.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "rewindle/ui/RewindleDialog.h"
#include "tests/support/MessageRecorder.h"

using rewindle::ReplayState;
using rewindle::ui::DialogOptions;
using rewindle::ui::RewindleDialog;
using Texts = std::vector<std::string>;

// Each test gets a new dialog and temp folder from init. messages_ collects every message box the
// platform would show, so tests read the boxes back with Take and TakeTexts instead of waiting on
// a modal box.
class RewindleDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void opensStoppedWithTheVersionCaption();
    void buttonsFollowStateAndLevel();
    void startIsRefusedUntilAClientAndAFileAreThere();
    void theFileButtonChecksThePathField();
    void enterAndEscapeAreSwallowed();
    void replayReachesAClientThatLeavesAndComesBack();
    void looksRightInBothLanguages();

  private:
    std::unique_ptr<RewindleDialog> MakeDialog();
    template <typename T>
    T* Child(const char* name) {
        T* child = dialog_->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr)
            qFatal("no child %s", name);
        return child;
    }
    // Counts the accepted clients before connecting and waits until the server has accepted one
    // more.
    platform::Socket ConnectClient();
    QString OpenTestFile(std::size_t size);
    // Compares the one-line width of each label's and button's text with its contents rectangle.
    void CheckNothingClipped(const QString& language);

    testsupport::MessageRecorder messages_;
    std::unique_ptr<testsupport::TempFolder> folder_;
    // The path that the stubbed file chooser returns on its next call.
    QString nextChoice_;
    std::unique_ptr<RewindleDialog> dialog_;
    // The bytes last written to the test file, kept so that what the clients receive can be
    // compared with them.
    std::vector<std::uint8_t> file_;
};

void RewindleDialogTest::initTestCase() {
    // Installed once for the whole run. Every box then carries this caption, which
    // startIsRefusedUntilAClientAndAFileAreThere checks.
    platform::SetMessagePresenter(&messages_);
    platform::SetMessageCaption("Rewindle");
}

void RewindleDialogTest::cleanupTestCase() {
    platform::SetMessagePresenter(nullptr);
}

void RewindleDialogTest::init() {
    // Message texts are compared in Chinese, so the message language is reset before each dialog
    // is built.
    platform::SetMessageLanguageEnglish(false);
    folder_ = std::make_unique<testsupport::TempFolder>();
    dialog_ = MakeDialog();
    dialog_->show();
    // Waiting for the window to be shown lets the focus checks hold. Take then throws away
    // whatever was shown during start-up, so each test starts with an empty recorder.
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    messages_.Take();
}

void RewindleDialogTest::cleanup() {
    // The dialog goes first, while the folder holding its test file still exists.
    dialog_.reset();
    folder_.reset();
}

std::unique_ptr<RewindleDialog> RewindleDialogTest::MakeDialog() {
    DialogOptions options;
    options.settings = {"127.0.0.1", 0};  // any free port
    options.bindAddress = loopback::kAddress;
    // Stands in for the file dialog: the browse button gets whatever nextChoice_ holds.
    options.chooseFile = [this](QWidget*) { return nextChoice_; };
    return std::make_unique<RewindleDialog>(options);
}

platform::Socket RewindleDialogTest::ConnectClient() {
    const std::uint64_t before = dialog_->Server().ClientsAccepted();
    platform::Socket client = loopback::Connect(dialog_->ListeningPort());
    // QTRY_VERIFY returns from the function it is in when it fails. ConnectClient returns a value,
    // so the macro runs inside a void lambda that is called at once.
    [&] { QTRY_VERIFY(dialog_->Server().ClientsAccepted() > before); }();
    return client;
}

QString RewindleDialogTest::OpenTestFile(std::size_t size) {
    // The file is filled with a known pattern, so a byte that is lost, repeated or out of order
    // shows up in a plain comparison with file_.
    file_ = rewindle_test::PatternBytes(size, 5);
    const auto path = rewindle_test::WriteFile(folder_->Path() / "survey.mbm", file_);
    const QString text = QString::fromStdString(path.string());
    // A failure only warns here. The tests that depend on the file then fail on their own state
    // checks.
    if (!dialog_->OpenPath(text))
        qWarning("the test file did not open");
    return text;
}

void RewindleDialogTest::opensStoppedWithTheVersionCaption() {
    // The caption stays the same in both languages; looksRightInBothLanguages checks it again.
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("导航数据回放 V0.1.0.0"));
    QCOMPARE(Child<QLineEdit>("ipField")->text(), QStringLiteral("127.0.0.1"));
    QVERIFY(!Child<QLineEdit>("ipField")->isEnabled());
    // The settings asked for port 0, so the field shows the port that was actually bound.
    QCOMPARE(Child<QLineEdit>("portField")->text(), QString::number(dialog_->ListeningPort()));
    QVERIFY(!Child<QLineEdit>("portField")->isEnabled());
    QVERIFY(Child<QLineEdit>("pathField")->hasFocus());
    QCOMPARE(Child<QLabel>("progressText")->text(), QStringLiteral("0.00 %"));
    QCOMPARE(Child<QLabel>("statusText")->text(), QStringLiteral("等待Marivane连接......"));
    QCOMPARE(dialog_->Session().State(), ReplayState::Stopped);
    // Level 3 is where the speed buttons start. buttonsFollowStateAndLevel moves it to both ends.
    QCOMPARE(dialog_->Session().Level(), 3);
}

void RewindleDialogTest::buttonsFollowStateAndLevel() {
    auto* start = Child<QPushButton>("startButton");
    auto* slow = Child<QPushButton>("slowDownButton");
    auto* fast = Child<QPushButton>("speedUpButton");
    auto* stop = Child<QPushButton>("stopButton");
    const auto expect = [&](const char* startText, bool slowOn, bool fastOn, bool stopOn) {
        QCOMPARE(start->text(), QString::fromUtf8(startText));
        QCOMPARE(slow->isEnabled(), slowOn);
        QCOMPARE(fast->isEnabled(), fastOn);
        QCOMPARE(stop->isEnabled(), stopOn);
    };
    expect("开始", false, false, false);

    OpenTestFile(5'000'000);  // long enough to outlast the test
    platform::Socket client = ConnectClient();
    QTest::mouseClick(start, Qt::LeftButton);
    // With both a client and a file, Start sends at once and its caption changes to the pause
    // text.
    QCOMPARE(dialog_->Session().State(), ReplayState::Sending);
    expect("暂停", true, true, true);
    // The status text is updated on its own after the client is accepted, so the test waits for
    // it.
    QTRY_COMPARE(Child<QLabel>("statusText")->text(), QStringLiteral("Marivane已经连接"));

    // 3 − 3 = 0. At level 0 the speed-up button is disabled.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(fast, Qt::LeftButton);
    QCOMPARE(dialog_->Session().Level(), 0);
    expect("暂停", true, false, true);
    // 0 + 8 = 8. At level 8 the slow-down button is disabled, so the levels run from 0 to 8.
    for (int i = 0; i < 8; ++i) QTest::mouseClick(slow, Qt::LeftButton);
    QCOMPARE(dialog_->Session().Level(), 8);
    expect("暂停", false, true, true);

    // A second click on the same button pauses. Stop stays enabled, and slow-down is still off at
    // level 8.
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(dialog_->Session().State(), ReplayState::Paused);
    expect("开始", false, true, true);
    // Stopping resets the progress text. All three side buttons go off, as at the start.
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(dialog_->Session().State(), ReplayState::Stopped);
    QCOMPARE(Child<QLabel>("progressText")->text(), QStringLiteral("0.00 %"));
    expect("开始", false, false, false);
    QVERIFY(messages_.Take().empty());
}

void RewindleDialogTest::startIsRefusedUntilAClientAndAFileAreThere() {
    auto* start = Child<QPushButton>("startButton");
    // The first click has neither a client nor a file, and the second has a client but no file.
    // Each click shows one message, so their order tells which check refused the start.
    QTest::mouseClick(start, Qt::LeftButton);
    platform::Socket client = ConnectClient();
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(dialog_->Session().State(), ReplayState::Stopped);
    const std::vector<testsupport::ShownMessage> shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{2});
    QCOMPARE(shown[0].text, std::string("未与Marivane软件建立连接!"));
    QCOMPARE(shown[1].text, std::string("请先打开文件"));
    for (const auto& m : shown) {
        QCOMPARE(m.caption, std::string("Rewindle"));
        QCOMPARE(m.boxType, 0x30u);  // a warning with an OK button
    }
}

void RewindleDialogTest::theFileButtonChecksThePathField() {
    auto* browse = Child<QPushButton>("browseButton");
    auto* path = Child<QLineEdit>("pathField");
    nextChoice_.clear();  // the file dialog cancelled, the field empty
    QTest::mouseClick(browse, Qt::LeftButton);
    // A file that does not exist, and its path still goes into the field.
    nextChoice_ = QString::fromStdString((folder_->Path() / "absent.mbm").string());
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(path->text(), nextChoice_);
    // First click: empty field. Second click: missing file.
    QCOMPARE(messages_.TakeTexts(), (Texts{"文件路径为空", "文件不存在"}));

    file_ = rewindle_test::PatternBytes(1000);
    nextChoice_ = QString::fromStdString(rewindle_test::WriteFile(folder_->Path() / "a.mbm", file_).string());
    QTest::mouseClick(browse, Qt::LeftButton);
    // A file that exists is loaded into the session without any message.
    QVERIFY(dialog_->Session().HasFile());
    QVERIFY(messages_.Take().empty());
    // Cancelling the file dialog uses what the field holds.
    nextChoice_.clear();
    // Blanks only produce the missing-file message rather than the empty-path one.
    path->setText(QStringLiteral("   "));
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(messages_.TakeTexts(), Texts{"文件不存在"});
}

void RewindleDialogTest::enterAndEscapeAreSwallowed() {
    auto* start = Child<QPushButton>("startButton");
    // Return and Enter on the focused button and on the path field, and Escape on the dialog and
    // on the field, must neither close the dialog nor click a button. A click would show the
    // not-connected warning.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QTest::keyClick(start, Qt::Key_Enter);
    QTest::keyClick(Child<QLineEdit>("pathField"), Qt::Key_Return);
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    QTest::keyClick(Child<QLineEdit>("pathField"), Qt::Key_Escape);
    QVERIFY(dialog_->isVisible());
    QVERIFY2(messages_.Take().empty(), "a key pressed a button");
    // Space still presses the focused button.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Space);
    // Space clicks Start, which without a client shows the not-connected warning.
    QCOMPARE(messages_.TakeTexts(), Texts{"未与Marivane软件建立连接!"});
}

void RewindleDialogTest::replayReachesAClientThatLeavesAndComesBack() {
    OpenTestFile(400'000);
    dialog_->Session().SetLevel(5);  // 16384 bytes every 75 ms
    auto* start = Child<QPushButton>("startButton");
    // Reads into the vector until Receive reports anything but Ok, and returns that status.
    const auto readInto = [](platform::Socket& s, std::vector<std::uint8_t>& into) {
        std::uint8_t buffer[8192];
        for (;;) {
            const platform::IoResult r = s.Receive(buffer, sizeof buffer);
            if (r.status != platform::IoStatus::Ok)
                return r.status;
            into.insert(into.end(), buffer, buffer + r.bytes);
        }
    };

    platform::Socket first = ConnectClient();
    QTest::mouseClick(start, Qt::LeftButton);
    std::vector<std::uint8_t> firstBytes;
    // The comma expression drains the socket before each check. 100,000 bytes must arrive within
    // 10 s.
    QTRY_VERIFY_WITH_TIMEOUT((readInto(first, firstBytes), firstBytes.size() >= 100'000), 10000);
    QVERIFY(Child<QLabel>("progressText")->text() != QStringLiteral("0.00 %"));
    // Paused, the client reads what is on its way and leaves; the dialog notices.
    QTest::mouseClick(start, Qt::LeftButton);
    // After the pause, the test reads until it has exactly the bytes the session handed out. That
    // makes the disconnect lose nothing, so the drop text can report 0 missed bytes.
    QTRY_COMPARE((readInto(first, firstBytes), firstBytes.size()), dialog_->Session().HandedBytes());
    first.Close();
    QTRY_COMPARE(Child<QLabel>("statusText")->text(), QStringLiteral("等待Marivane连接......"));
    // The drop is said: it had every byte it was sent, and the next client goes on from there.
    QVERIFY(Child<QLabel>("dropText")->isVisible());
    // The resume offset in the text is HandedBytes, where the second client starts.
    QCOMPARE(Child<QLabel>("dropText")->text(),
             QString::fromStdString("Marivane连接断开：可能漏收 0 字节；下次连接从第 " +
                                    std::to_string(dialog_->Session().HandedBytes()) + " 字节开始"));

    platform::Socket second = ConnectClient();
    QTRY_COMPARE(Child<QLabel>("statusText")->text(), QStringLiteral("Marivane已经连接"));
    // Start resumes the paused replay for the new client.
    QTest::mouseClick(start, Qt::LeftButton);
    std::vector<std::uint8_t> secondBytes;
    // At 16384 bytes per 75 ms, 400,000 bytes take 25 chunks, about 1.9 s, well inside the 20 s
    // limit. The session must also have stopped by itself at the end of the file.
    QTRY_VERIFY_WITH_TIMEOUT(
        (readInto(second, secondBytes), firstBytes.size() + secondBytes.size() >= file_.size() &&
                                            dialog_->Session().State() == ReplayState::Stopped),
        20000);
    // The end of the file shows one completion message and resets the progress text.
    QCOMPARE(messages_.TakeTexts(), Texts{"文件发送完成！"});
    QCOMPARE(Child<QLabel>("progressText")->text(), QStringLiteral("0.00 %"));
    std::vector<std::uint8_t> whole = firstBytes;
    whole.insert(whole.end(), secondBytes.begin(), secondBytes.end());
    QCOMPARE(whole.size(), file_.size());
    // The two clients' bytes put together must equal the file exactly.
    QVERIFY2(whole == file_, "bytes lost, repeated or out of order");
}

void RewindleDialogTest::CheckNothingClipped(const QString& language) {
    for (QLabel* label : dialog_->findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(language + ": label cut: " + label->text()));
    }
    for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
        // Buttons need 8 extra pixels beyond the width of their text.
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 8;
        QVERIFY2(needed <= button->contentsRect().width(),
                 qPrintable(language + ": button cut: " + button->text()));
    }
}

void RewindleDialogTest::looksRightInBothLanguages() {
    CheckNothingClipped(QStringLiteral("Chinese"));
    // SCREENSHOT_DIR comes from the build.
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    QVERIFY(platform::ui::SaveScreenshot(*dialog_, folder + QStringLiteral("/rewindle_zh.png")));

    QString why;
    // If the library cannot be installed, its reason becomes the failure text.
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("RewindleMultiLang"), &why),
             qPrintable(why));
    // The old dialog is destroyed by this assignment, and the new one is built with the library
    // installed.
    dialog_ = MakeDialog();
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // The expected texts are compared letter for letter with what the library supplies.
    const std::pair<const char*, const char*> english[] = {
        {"ipLabel", "Local IP:"},
        {"portLabel", "Local Port:"},
        {"fileLabel", "File Name"},
        {"percentLabel", "Percentage:"},
        {"startButton", "Start"},
        {"slowDownButton", "Slow Down"},
        {"speedUpButton", "Speed UP"},
        {"stopButton", "Stop"},
        {"statusText", "Waitting for Marivane to connect"},
    };
    for (const auto& [name, text] : english) {
        QWidget* widget = Child<QWidget>(name);
        // The "text" property is read through QWidget, so labels and buttons are handled alike.
        const QString shown = widget->property("text").toString();
        QCOMPARE(shown, QString::fromLatin1(text));
    }
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("导航数据回放 V0.1.0.0"));
    CheckNothingClipped(QStringLiteral("English"));
    QVERIFY(platform::ui::SaveScreenshot(*dialog_, folder + QStringLiteral("/rewindle_en.png")));
    qInfo("screenshots in %s", qPrintable(folder));
    platform::ui::RemoveLanguageLibrary(QStringLiteral("RewindleMultiLang"));
}

QTEST_MAIN(RewindleDialogTest)
#include "RewindleDialogTest.moc"
