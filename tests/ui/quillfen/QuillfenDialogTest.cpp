// The converter's dialog on the offscreen platform, driven through its controls: defaults and
// enabling, the mode and type buttons, the browse commands, refusals; a folder with a failed file and
// a midnight split converted through the dialog, byte for byte what `quillfen --convert` writes; the
// damage warning in the final message; Exit during a run; the coordinate system sheet and
// "Quillfen.ini"; the programs started as Marivane's Tools commands start them, finding their English
// libraries; screenshots in both languages.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "geodesy/ui/CEllipticalSettingSheet.h"
#include "platform/Message.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "quillfen/CommandLine.h"
#include "quillfen/ui/CQuillfenDlg.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tools/sonarsim/SonarSimApp.h"

using quillfen::ui::CQuillfenDlg;
using quillfen::ui::QuillfenDlgOptions;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Answers the browse commands in the order queued, and keeps the titles asked with.
class ScriptedChooser final : public quillfen::ui::FileChooser {
  public:
    // Folder and file browsing share one queue, so a test lists its answers in the order its
    // clicks will ask for them.
    QString ChooseFolder(QWidget*, const QString& title) override { return Next(title); }
    QString ChooseFile(QWidget*, const QString& title, const QString& filters) override {
        // Filters are kept only for file browsing, so filters_.front() holds the first file
        // request's filters.
        filters_.push_back(filters);
        return Next(title);
    }
    std::vector<QString> answers;
    std::vector<QString> titles;
    std::vector<QString> filters_;

  private:
    // With no answer queued, it warns and returns an empty string, which the dialog takes as a
    // cancelled browse. cleanup separately fails a test that leaves answers unused.
    QString Next(const QString& title) {
        titles.push_back(title);
        if (answers.empty()) {
            qWarning("unexpected chooser: %s", qPrintable(title));
            return {};
        }
        QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Runs the simulator in process to write a raw data file; any extra options follow the defaults. A
// non-zero status logs the simulator's error output and gives false.
bool Simulate(const fs::path& file, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"write", file.string(), "--duration", "3"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, err;
    const int status = sonarsim::RunSonarSim(args, in, out, err);
    if (status != 0)
        qWarning("sonarsim: %s", err.str().c_str());
    return status == 0;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Maps each file name at the top of the folder to its bytes. The map is ordered by name, so two
// folders compare without regard to listing order.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

// init builds a fresh temporary folder and dialog before each test, and cleanup destroys them.
// Each test therefore starts from the dialog's defaults, in Chinese, with every question answered
// Ok.
class QuillfenDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void opensWithTheDefaults();
    void modeTypeAndBrowseButtons();
    void refusalsConvertNothing();
    void folderRunIsWhatTheCommandLineWrites();
    void singleDamagedFileWarnsInTheFinalMessage();
    void exitDuringARunCancelsIt();
    void coordinateSheetWritesTheSettings();
    void companionsFindTheirLanguageLibraries();
    void looksRightInBothLanguages();

  private:
    std::unique_ptr<CQuillfenDlg> MakeDialog(int jobs = 0);
    template <typename T>
    T* Child(const char* name) {
        T* child = dialog_->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr)
            qFatal("no child %s", name);
        return child;
    }
    // The click goes through the mouse, so a disabled button receives nothing, just as for a user.
    void Click(const char* name) { QTest::mouseClick(Child<QAbstractButton>(name), Qt::LeftButton); }
    void Convert();
    void ExpectOnlyFinishedKept(const fs::path& data, int files);
    void CheckNothingClipped(const QString& language);
    // The name passed in already carries its .png extension.
    void Screenshot(const QString& name) {
        QVERIFY(platform::ui::SaveScreenshot(*dialog_, QStringLiteral(SCREENSHOT_DIR "/") + name));
    }

    testsupport::MessageRecorder messages_;
    ScriptedChooser chooser_;
    std::unique_ptr<testsupport::TempFolder> folder_;
    // Set per test to script the coordinate sheet. While it is empty, the dialog's hook gets
    // nullopt, as from a cancelled sheet.
    std::function<std::optional<geodesy::ParaOfGeo>(const geodesy::ParaOfGeo&, QWidget*)> sheet_;
    // cleanup resets this before folder_, so the dialog goes before the folder it was given.
    std::unique_ptr<CQuillfenDlg> dialog_;
};

void QuillfenDialogTest::initTestCase() {
    // init installs the presenter again, because the command-line run in one test puts the default
    // presenter back.
    platform::SetMessagePresenter(&messages_);
    platform::SetMessageCaption("Quillfen");
}

void QuillfenDialogTest::cleanupTestCase() {
    platform::SetMessagePresenter(nullptr);
}

void QuillfenDialogTest::init() {
    platform::SetMessagePresenter(&messages_);
    // Every test starts in Chinese; the English tests switch the language themselves.
    platform::SetMessageLanguageEnglish(false);
    messages_.SetAnswer(platform::MessageAnswer::Ok);
    // A fresh chooser drops the answers, titles and filters left by the previous test.
    chooser_ = ScriptedChooser{};
    sheet_ = nullptr;
    folder_ = std::make_unique<testsupport::TempFolder>("quillfen_dialog");
    dialog_ = MakeDialog();
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // Throws away anything shown while the dialog opened, so each test counts only its own
    // messages.
    messages_.Take();
}

void QuillfenDialogTest::cleanup() {
    dialog_.reset();
    folder_.reset();
    // An answer left unused means a browse click never reached the chooser.
    QVERIFY2(chooser_.answers.empty(), "a scripted chooser answer was not used");
}

std::unique_ptr<CQuillfenDlg> QuillfenDialogTest::MakeDialog(int jobs) {
    QuillfenDlgOptions options;
    options.programFolder = folder_->Path();
    options.chooser = &chooser_;
    options.jobs = jobs;
    // The hook reads sheet_ when it is called, so a test may set sheet_ after the dialog is built.
    options.coordinateSheet = [this](const geodesy::ParaOfGeo& record, QWidget* owner) {
        return sheet_ ? sheet_(record, owner) : std::nullopt;
    };
    return std::make_unique<CQuillfenDlg>(options);
}

// The spy is created before the click, so a finish signalled during the click is not lost. The
// wait happens only if a run is still going; a refused run returns at once.
void QuillfenDialogTest::Convert() {
    QSignalSpy finished(dialog_.get(), &CQuillfenDlg::conversionFinished);
    Click("convertButton");
    if (dialog_->Running())
        QVERIFY(finished.wait(60000));
}

// Checks the state straight after opening: default values, empty path fields, and which controls
// start enabled.
void QuillfenDialogTest::opensWithTheDefaults() {
    QVERIFY(Child<QRadioButton>("typeHsx")->isChecked());
    QVERIFY(Child<QRadioButton>("modeFolder")->isChecked());
    for (const char* field :
         {"dataFolderField", "listNameField", "dataFileField", "targetNameField", "targetFolderField"})
        QVERIFY2(Child<QLineEdit>(field)->text().isEmpty(), field);
    QCOMPARE(Child<QLineEdit>("surfaceSvField")->text(), QStringLiteral("1500.0"));
    QCOMPARE(Child<QLineEdit>("adjustmentField")->text(), QStringLiteral("0"));
    QCOMPARE(Child<QLineEdit>("antennaHeightField")->text(), QStringLiteral("0.0"));
    QVERIFY(Child<QRadioButton>("antennaAsEntered")->isChecked());
    QCOMPARE(Child<QLabel>("percentText")->text(), QStringLiteral("转换未启动"));
    QCOMPARE(Child<QProgressBar>("progressBar")->value(), 0);

    const auto enabled = [&](const char* name) { return Child<QWidget>(name)->isEnabled(); };
    for (const char* on :
         {"dataFolderField", "browseDataFolder", "listNameField", "targetFolderField", "browseTargetFolder",
          "resetCsCheck", "adjustmentField", "rtkCheck", "convertButton", "exitButton"})
        QVERIFY2(enabled(on), on);
    for (const char* off : {"dataFileField", "browseDataFile", "targetNameField", "surfaceSvField",
                            "coordinateButton", "antennaAsEntered", "antennaReset", "antennaHeightField"})
        QVERIFY2(!enabled(off), off);

    // The check boxes enable what depends on them.
    Click("surfaceSvCheck");
    QVERIFY(enabled("surfaceSvField"));
    Click("resetCsCheck");
    QVERIFY(enabled("coordinateButton"));
    Click("rtkCheck");
    QVERIFY(enabled("antennaAsEntered") && enabled("antennaReset") && !enabled("antennaHeightField"));
    Click("antennaReset");
    QVERIFY(enabled("antennaHeightField"));
    // The XTF1 type disables the coordinate controls even with their check box on, and HSX enables
    // them again.
    Click("typeXtf1");
    QVERIFY(!enabled("resetCsCheck") && !enabled("coordinateButton"));
    Click("typeHsx");
    QVERIFY(enabled("resetCsCheck") && enabled("coordinateButton"));
    QVERIFY(messages_.Take().empty());
}

void QuillfenDialogTest::modeTypeAndBrowseButtons() {
    // The folder name contains a space, and the list name keeps it whole.
    const fs::path data = folder_->Path() / "survey day";
    fs::create_directories(data);
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    // Browsing a data folder fills both the data and target folders, each with a trailing slash,
    // and names the list after the folder.
    QCOMPARE(Child<QLineEdit>("dataFolderField")->text(), Q(data) + "/");
    QCOMPARE(Child<QLineEdit>("targetFolderField")->text(), Q(data) + "/");
    QCOMPARE(Child<QLineEdit>("listNameField")->text(), QStringLiteral("survey day.log"));

    // Single-file mode clears every path and swaps the groups.
    Click("modeSingle");
    for (const char* field : {"dataFolderField", "listNameField", "targetFolderField"})
        QVERIFY2(Child<QLineEdit>(field)->text().isEmpty(), field);
    QVERIFY(Child<QLineEdit>("dataFileField")->isEnabled() &&
            !Child<QLineEdit>("dataFolderField")->isEnabled());

    // Three answers for three browses: the data file, then an empty string for the first
    // target-folder browse, which cancels, then the temporary folder.
    chooser_.answers = {Q(data / "survey.mbm"), QString(), Q(folder_->Path())};
    Click("browseDataFile");
    QCOMPARE(Child<QLineEdit>("dataFileField")->text(), Q(data / "survey.mbm"));
    // The target name takes the source file's stem plus the type's extension, and switching type
    // swaps it: survey.HSX, survey.xtf.
    QCOMPARE(Child<QLineEdit>("targetNameField")->text(), QStringLiteral("survey.HSX"));
    QCOMPARE(Child<QLineEdit>("targetFolderField")->text(), Q(data) + "/");
    Click("typeXtf2");
    QCOMPARE(Child<QLineEdit>("targetNameField")->text(), QStringLiteral("survey.xtf"));
    Click("typeHsx");
    QCOMPARE(Child<QLineEdit>("targetNameField")->text(), QStringLiteral("survey.HSX"));
    Click("browseTargetFolder");  // cancelled: nothing changes
    QCOMPARE(Child<QLineEdit>("targetFolderField")->text(), Q(data) + "/");
    Click("browseTargetFolder");
    QCOMPARE(Child<QLineEdit>("targetFolderField")->text(), Q(folder_->Path()) + "/");
    // The titles record every browse in order, the cancelled one and the first folder browse
    // included.
    QCOMPARE(
        chooser_.titles,
        (std::vector<QString>{QStringLiteral("打开源数据文件夹:"), QStringLiteral("打开数据文件"),
                              QStringLiteral("打开目标数据文件夹:"), QStringLiteral("打开目标数据文件夹:")}));
    QVERIFY(chooser_.filters_.front().contains(QStringLiteral("*.mbm")));

    Click("modeFolder");
    QVERIFY(Child<QLineEdit>("dataFileField")->text().isEmpty());
    QVERIFY(Child<QLineEdit>("targetNameField")->text().isEmpty());
    QVERIFY(messages_.Take().empty());
}

// Each refusal must show exactly one message and start no run.
void QuillfenDialogTest::refusalsConvertNothing() {
    const fs::path data = folder_->Path() / "d";
    fs::create_directories(data);
    QVERIFY(Simulate(data / "a.mbm"));
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    // 150 is refused with a single error box carrying the caption set in initTestCase.
    Child<QLineEdit>("adjustmentField")->setText(QStringLiteral("150"));
    Click("convertButton");
    QVERIFY(!dialog_->Running());
    std::vector<testsupport::ShownMessage> shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, std::string("系统调节常数设置有误，绝对值不能超过100!"));
    QCOMPARE(shown[0].boxType, 0x31u);
    QCOMPARE(shown[0].caption, std::string("Quillfen"));

    // -7 is accepted, so the next refusal comes from the cleared list name.
    Child<QLineEdit>("adjustmentField")->setText(QStringLiteral("-7"));
    Child<QLineEdit>("listNameField")->clear();
    Click("convertButton");
    QCOMPARE(messages_.TakeTexts(), Texts{"请设置源文件和目标文件!"});

    // The target that is the source itself.
    Click("modeSingle");
    chooser_.answers = {Q(data / "a.mbm")};
    Click("browseDataFile");
    // The target folder is already the source's folder, so naming the target a.mbm makes the
    // target the source itself.
    Child<QLineEdit>("targetNameField")->setText(QStringLiteral("a.mbm"));
    Click("convertButton");
    shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY2(shown[0].text.find("目标文件就是源文件本身") == 0, shown[0].text.c_str());

    // The antenna question answered No ends the command.
    Click("modeFolder");
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    Click("rtkCheck");
    Click("antennaReset");
    // The antenna reset in a folder run asks a question, and the No set here must stop the
    // conversion before any file is written.
    messages_.SetAnswer(platform::MessageAnswer::No);
    Click("convertButton");
    shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text,
             std::string("转换多个文件时选择了重设GPS天线高模式 \n请确保所有文件的GPS天线安装高度是相同的！\n"
                         "如果多个文件的GPS天线高度不一致，请分别转换！\n\n是否继续？"));
    QCOMPARE(shown[0].boxType, 0x24u);
    QVERIFY(!dialog_->Running());
    QCOMPARE(FolderBytes(data).size(), std::size_t{1});  // still only a.mbm
}

// Each type converts the same folder twice, once through the dialog and once through the command
// line, and every file written must match byte for byte.
void QuillfenDialogTest::folderRunIsWhatTheCommandLineWrites() {
    platform::SetMessageLanguageEnglish(true);
    for (const char* type : {"hsx", "xtf1"}) {
        // One folder converted both ways (outputs may name their own path).
        const fs::path viaDialog = folder_->Path() / type / "survey";
        fs::create_directories(viaDialog);
        QVERIFY(Simulate(viaDialog / "a.mbm", {"--seed", "3"}));
        std::ofstream(viaDialog / "b.mbm").put('x');  // fails: not a raw data file
        // 15:59:58 on the sonar's clock is 23:59:58 in the outputs: c crosses midnight once.
        QVERIFY(Simulate(viaDialog / "c.mbm", {"--start", "2026-06-01 15:59:58", "--seed", "5"}));
        chooser_.answers = {Q(viaDialog)};
        Click("browseDataFolder");
        Click(std::string(type) == "hsx" ? "typeHsx" : "typeXtf1");
        // The spy is created before the click, so the finish signal cannot slip past.
        QSignalSpy finished(dialog_.get(), &CQuillfenDlg::conversionFinished);
        Click("convertButton");
        QVERIFY(dialog_->Running());
        // While it runs, nothing but Exit takes input.
        for (const char* off :
             {"convertButton", "typeHsx", "modeSingle", "dataFolderField", "browseTargetFolder", "rtkCheck"})
            QVERIFY2(!Child<QWidget>(off)->isEnabled(), off);
        QVERIFY(Child<QWidget>("exitButton")->isEnabled());
        QVERIFY(finished.wait(60000));
        QVERIFY(Child<QWidget>("convertButton")->isEnabled());

        const std::string ext = std::string(type) == "hsx" ? ".HSX" : ".xtf";
        const std::vector<testsupport::ShownMessage> shown = messages_.Take();
        QCOMPARE(shown.size(), std::size_t{1});
        // A single error box lists the failed file first and gives its reason after the colon, so
        // only the start of the text is compared.
        QCOMPARE(shown[0].boxType, 0x31u);
        const std::string expected =
            "The number of failed Conversion is: 1\nConversion failed file names were:\nb.mbm\n\nb.mbm:";
        QVERIFY2(shown[0].text.rfind(expected, 0) == 0, shown[0].text.c_str());
        QVERIFY(dialog_->LastReport().started && !dialog_->LastReport().cancelled);
        // The list names the outputs in order, and c's second output carries the _NewDay1 suffix.
        QCOMPARE(ReadBytes(viaDialog / "survey.log"), "a" + ext + "\nc" + ext + "\nc_NewDay1" + ext + "\n");

        const auto fromDialog = FolderBytes(viaDialog);
        // Three sources, three outputs with their coordinate reference files, the list.
        QCOMPARE(fromDialog.size(), std::size_t{10});
        for (const char* prj : {"a.prj", "c.prj", "c_NewDay1.prj"}) QVERIFY2(fromDialog.count(prj) == 1, prj);
        // Everything except the sources is removed, so the command line starts from the same
        // folder the dialog started from.
        for (const auto& [name, bytes] : fromDialog)
            if (name.find(".mbm") == std::string::npos)
                fs::remove(viaDialog / name);
        std::ostringstream out, err;
        // The first argument is the language flag the program is started with.
        const int status = quillfen::RunCommandLine(
            {"1", "--convert", viaDialog.string(), "--type", type, "--quiet"}, out, err);
        platform::SetMessagePresenter(&messages_);  // the command line put the default back
        QCOMPARE(status, 1);                        // b failed
        const auto fromCommandLine = FolderBytes(viaDialog);
        QCOMPARE(fromCommandLine.size(), std::size_t{10});
        // Both folders hold 10 files, and each file from the dialog must exist with the same
        // bytes, so the two sets are identical.
        for (const auto& [name, bytes] : fromDialog)
            QVERIFY2(fromCommandLine.count(name) && fromCommandLine.at(name) == bytes, name.c_str());
    }
}

// Cutting the file short still lets the conversion succeed, but the final message must name the
// damaged file and give the reason.
void QuillfenDialogTest::singleDamagedFileWarnsInTheFinalMessage() {
    platform::SetMessageLanguageEnglish(true);
    const fs::path file = folder_->Path() / "cut.mbm";
    QVERIFY(Simulate(file));
    fs::resize_file(file, fs::file_size(file) - 5);  // cut short inside its last packet
    Click("modeSingle");
    chooser_.answers = {Q(file)};
    Click("browseDataFile");
    Convert();
    const std::vector<testsupport::ShownMessage> shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY2(shown[0].text.rfind(
                 "Conversion successful!\n\nThe file is damaged, part of it cannot be read: cut.mbm", 0) == 0,
             shown[0].text.c_str());
    QVERIFY(shown[0].text.find("(the file is cut short)") != std::string::npos);
    QCOMPARE(Child<QLabel>("percentText")->text(), QStringLiteral("100 %"));
    QCOMPARE(Child<QProgressBar>("progressBar")->value(), 100);
    QVERIFY(fs::exists(folder_->Path() / "cut.HSX"));
}

void QuillfenDialogTest::exitDuringARunCancelsIt() {
    // Enough files, one at a time, that the run is still going when Exit is pressed.
    dialog_ = MakeDialog(1);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    const fs::path data = folder_->Path() / "long";
    fs::create_directories(data);
    // One 60-second file is copied 59 times, to f01 through f59; padding k = 5 to f05 keeps the
    // names sorting in the same order as their numbers.
    QVERIFY(Simulate(data / "f00.mbm", {"--duration", "60"}));
    constexpr int kFiles = 60;
    for (int k = 1; k < kFiles; ++k) {
        const std::string name = (k < 10 ? "f0" : "f") + std::to_string(k) + ".mbm";
        fs::copy_file(data / "f00.mbm", data / name);
    }
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    const auto started = std::chrono::steady_clock::now();
    Click("convertButton");
    QVERIFY(dialog_->Running());
    // The progress follows the run: a percentage once the first files are done.
    QTRY_VERIFY_WITH_TIMEOUT(Child<QProgressBar>("progressBar")->value() >= 3, 30000);
    QVERIFY2(dialog_->Running(), "the run ended before Exit could be pressed");
    QVERIFY(Child<QLabel>("percentText")->text().endsWith(QStringLiteral(" %")) ||
            Child<QLabel>("percentText")->text() == QStringLiteral("初始化中..."));
    Screenshot(QStringLiteral("quillfen_running_zh.png"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // At most 20 redraws a second, plus 2: a run of 1.5 seconds may draw up to 20 × 1.5 + 2 = 32
    // times.
    QVERIFY2(dialog_->ProgressRedraws() <= 20 * seconds + 2,
             "the progress was drawn more than 20 times a second");

    // Exit asks; No goes on, Yes cancels and closes.
    messages_.SetAnswer(platform::MessageAnswer::No);
    Click("exitButton");
    // No leaves the run going and the dialog open.
    QVERIFY(dialog_->isVisible() && dialog_->Running());
    messages_.SetAnswer(platform::MessageAnswer::Yes);
    Click("exitButton");
    QVERIFY(!dialog_->Running());
    QVERIFY(!dialog_->isVisible());
    QVERIFY(dialog_->LastReport().cancelled);
    const std::vector<testsupport::ShownMessage> shown = messages_.Take();
    QCOMPARE(shown.size(), std::size_t{2});  // the two questions, no summary
    QCOMPARE(shown[1].boxType, 0x24u);
    QVERIFY(shown[1].text.find("是否停止转换并退出") != std::string::npos);

    ExpectOnlyFinishedKept(data, kFiles);

    // SIGTERM (Terminate) cancels a run the same way without asking.
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().extension() != ".mbm")
            fs::remove(entry.path());
    // A new dialog for the second run; only the sources were kept from the first.
    dialog_ = MakeDialog(1);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    Click("convertButton");
    QTRY_VERIFY_WITH_TIMEOUT(Child<QProgressBar>("progressBar")->value() >= 3, 30000);
    QVERIFY2(dialog_->Running(), "the run ended before it could be terminated");
    // No question may be shown here, so the recorder must stay empty.
    dialog_->Terminate();
    QVERIFY(!dialog_->Running() && !dialog_->isVisible());
    QVERIFY(dialog_->LastReport().cancelled);
    QVERIFY(messages_.Take().empty());
    ExpectOnlyFinishedKept(data, kFiles);
}

void QuillfenDialogTest::ExpectOnlyFinishedKept(const fs::path& data, int files) {
    // Only finished files were kept, every one of them listed, in order, and nothing else.
    std::ifstream list(data / "long.log");
    std::vector<std::string> listed;
    for (std::string line; std::getline(list, line);) listed.push_back(line);
    // At least one file was finished and at least one was not; a list of all 60 would mean the run
    // was never cancelled.
    QVERIFY(!listed.empty() && listed.size() < static_cast<std::size_t>(files));
    std::size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The sources and the list are skipped, so what remains must be outputs or their reference
        // files.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".mbm")
            continue;
        if (name == "long.log")
            continue;
        // A coordinate reference file lies beside each finished output, and only there.
        const std::string output =
            entry.path().extension() == ".prj" ? fs::path(name).replace_extension(".HSX").string() : name;
        if (output == name)
            ++outputs;
        QVERIFY2(std::find(listed.begin(), listed.end(), output) != listed.end(), name.c_str());
    }
    // With every name listed, equal counts mean each listed output exists exactly once.
    QCOMPARE(outputs, listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // The list must start at f00 and run without gaps, for example entry 12 is f12.HSX, so
        // files finished in order and none was kept half done.
        QCOMPARE(listed[i], std::string(i < 10 ? "f0" : "f") + std::to_string(i) + ".HSX");
        QVERIFY2(fs::exists(data / fs::path(listed[i]).replace_extension(".prj")), listed[i].c_str());
    }
}

void QuillfenDialogTest::coordinateSheetWritesTheSettings() {
    // Opened from the button on a copy of the converter's own record; Finish writes Quillfen.ini.
    sheet_ = [this](const geodesy::ParaOfGeo& record, QWidget* owner) -> std::optional<geodesy::ParaOfGeo> {
        geodesy::ui::CEllipticalSettingSheet sheet(record, owner);
        sheet.show();
        if (!QTest::qWaitForWindowExposed(&sheet))
            return std::nullopt;
        platform::ui::SaveScreenshot(sheet, QStringLiteral(SCREENSHOT_DIR "/quillfen_coordinates_") +
                                                (platform::MessageLanguageEnglish() ? "en" : "zh") + ".png");
        // Finish leaves the edited record for Result to return. A record being returned is what
        // makes the dialog write the ini file and report success.
        QTest::mouseClick(sheet.FinishButton(), Qt::LeftButton);
        return sheet.Result();
    };
    Click("resetCsCheck");
    Click("coordinateButton");
    QCOMPARE(messages_.TakeTexts(), Texts{"坐标系统参数设置成功！"});
    const fs::path ini = folder_->Path() / "Quillfen.ini";
    QVERIFY(fs::exists(ini));
    QVERIFY(ReadBytes(ini).find("[ParaOfGeo]") != std::string::npos);

    // Cancel changes nothing; a new dialog reads the record back.
    sheet_ = [](const geodesy::ParaOfGeo&, QWidget*) { return std::optional<geodesy::ParaOfGeo>{}; };
    // The file is removed first, so its absence after a cancelled sheet proves nothing was
    // written.
    fs::remove(ini);
    Click("coordinateButton");
    QVERIFY(messages_.Take().empty());
    QVERIFY(!fs::exists(ini));
}

void QuillfenDialogTest::companionsFindTheirLanguageLibraries() {
    // Marivane starts its companions from its own folder with the language flag as the only argument;
    // they find their libraries from there, whatever the current folder.
    QCOMPARE(QFileInfo(QStringLiteral(QUILLFEN_PATH)).absolutePath(),
             QFileInfo(QStringLiteral(MARIVANE_PATH)).absolutePath());
    QCOMPARE(QFileInfo(QStringLiteral(REWINDLE_PATH)).absolutePath(),
             QFileInfo(QStringLiteral(MARIVANE_PATH)).absolutePath());
    const fs::path work = folder_->Path();
    const fs::path png = work / "started.png";
    {
        testsupport::Child q({QUILLFEN_PATH, "1", "--screenshot", png.string()}, work, work / "q.out",
                             work / "q.err");
        QCOMPARE(q.Wait(std::chrono::seconds(60)), std::optional<int>(0));
        // A non-empty screenshot shows the dialog started; if it did not, the program's error
        // output is printed.
        QVERIFY2(fs::file_size(png) > 0, testsupport::ReadFile(work / "q.err").c_str());
    }
    {
        // Unattended, the replay tool ends on a file it cannot open, with the English message: its
        // library was loaded.
        testsupport::Child r({REWINDLE_PATH, "1", "--start", "--file", (work / "absent.mbm").string()}, work,
                             work / "r.out", work / "r.err");
        QCOMPARE(r.Wait(std::chrono::seconds(60)), std::optional<int>(1));
        const std::string err = testsupport::ReadFile(work / "r.err");
        QVERIFY2(err.find("The file path opened is not valid!") != std::string::npos, err.c_str());
    }
    {
        // Options of the command line without --convert are refused; --convert needs no display at all.
        testsupport::Child refused({QUILLFEN_PATH, "1", "--quiet"}, work, work / "u.out", work / "u.err");
        QCOMPARE(refused.Wait(std::chrono::seconds(60)), std::optional<int>(2));
        QVERIFY(testsupport::ReadFile(work / "u.err").find("usage: quillfen") != std::string::npos);
        QVERIFY(Simulate(work / "h.mbm"));
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "xcb");  // no display here: a user interface could not start
        qunsetenv("DISPLAY");
        testsupport::Child headless(
            {QUILLFEN_PATH, "1", "--convert", (work / "h.mbm").string(), "--type", "hsx"}, work,
            work / "h.out", work / "h.err");
        const std::optional<int> status = headless.Wait(std::chrono::seconds(60));
        // The platform variable is restored right after the wait, before any check can return
        // early.
        qputenv("QT_QPA_PLATFORM", platform);
        QCOMPARE(status, std::optional<int>(0));
        QVERIFY(fs::exists(work / "h.HSX"));
        QVERIFY(testsupport::ReadFile(work / "h.err").find("Conversion successful!") != std::string::npos);
    }
    {
        // Started with the dialog, it closes in order on SIGTERM once its handler is in place.
        testsupport::Child dialog({QUILLFEN_PATH, "0"}, work, work / "d.out", work / "d.err");
        const auto catchesTerm = [&] {
            // The converter itself (not the test's copy before it runs the program) catching SIGTERM.
            const fs::path proc = "/proc/" + std::to_string(dialog.Pid());
            std::error_code error;
            if (fs::read_symlink(proc / "exe", error) != fs::canonical(QUILLFEN_PATH))
                return false;
            const std::string status = testsupport::ReadFile(proc / "status");
            const auto at = status.find("SigCgt:");
            if (at == std::string::npos)
                return false;
            // SigCgt is a hexadecimal mask of caught signals, with bit n-1 for signal n; SIGTERM
            // is 15 on Linux, so bit 14 is tested.
            const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
            return (mask >> (SIGTERM - 1) & 1) != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(), 30000);
        dialog.Signal(SIGTERM);
        // Status 0 means the converter shut down in order and was not killed by the signal.
        QCOMPARE(dialog.Wait(std::chrono::seconds(30)), std::optional<int>(0));
    }
    {
        // A copy of the converter without the libraries beside it says so and ends.
        const fs::path bin = work / "bin";
        fs::create_directories(bin);
        // The copy sits in a folder with no libraries beside it, so loading the English one must
        // fail.
        fs::copy_file(QUILLFEN_PATH, bin / "quillfen");
        testsupport::Child q({(bin / "quillfen").string(), "1", "--screenshot", (work / "no.png").string()},
                             work, work / "n.out", work / "n.err");
        QCOMPARE(q.Wait(std::chrono::seconds(60)), std::optional<int>(1));
        const std::string err = testsupport::ReadFile(work / "n.err");
        QVERIFY2(err.find("Unable to load resource DLL!") != std::string::npos, err.c_str());
        QVERIFY(!fs::exists(work / "no.png"));
        // In Chinese it needs no library.
        testsupport::Child zh({(bin / "quillfen").string(), "0", "--screenshot", (work / "zh.png").string()},
                              work, work / "z.out", work / "z.err");
        QCOMPARE(zh.Wait(std::chrono::seconds(60)), std::optional<int>(0));
    }
}

// The text of each label and button, measured in its own font, must fit inside its contents
// rectangle; a longer translation in a fixed layout fails here.
void QuillfenDialogTest::CheckNothingClipped(const QString& language) {
    for (QLabel* label : dialog_->findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(language + ": label cut: " + label->text()));
    }
    for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(needed <= button->contentsRect().width(),
                 qPrintable(language + ": button cut: " + button->text()));
    }
}

// The Chinese dialog from init is checked first. Then the English library is installed and a new
// dialog is built and checked.
void QuillfenDialogTest::looksRightInBothLanguages() {
    CheckNothingClipped(QStringLiteral("Chinese"));
    Screenshot(QStringLiteral("quillfen_zh.png"));

    QString why;
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("QuillfenMultiLang"), &why),
             qPrintable(why));
    platform::SetMessageLanguageEnglish(true);
    dialog_ = MakeDialog();
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // Each pair gives a control's object name and the English text its text property must show.
    const std::pair<const char*, const char*> english[] = {
        {"typeHsx", "HSX File (Hypack)"},
        {"modeFolder", "Convert multiple data files"},
        {"dataFolderLabel", "Data Folder:"},
        {"listNameLabel", "*.LOG File Name:"},
        {"surfaceSvCheck", "Surface sound velocity correction"},
        {"coordinateButton", "Coordinate System..."},
        {"antennaReset", "Reset GPS antenna height"},
        {"percentText", "Stop"},
        {"convertButton", "Convert"},
        {"exitButton", "Exit"},
    };
    for (const auto& [name, text] : english)
        QCOMPARE(Child<QWidget>(name)->property("text").toString(), QString::fromLatin1(text));
    CheckNothingClipped(QStringLiteral("English"));
    Screenshot(QStringLiteral("quillfen_en.png"));

    // The coordinate sheet opened from the English dialog speaks English too.
    QString title;
    // It returns nullopt after reading the title, so the dialog takes the sheet as cancelled.
    sheet_ = [&](const geodesy::ParaOfGeo& record, QWidget* owner) -> std::optional<geodesy::ParaOfGeo> {
        geodesy::ui::CEllipticalSettingSheet sheet(record, owner);
        sheet.show();
        if (QTest::qWaitForWindowExposed(&sheet))
            platform::ui::SaveScreenshot(sheet,
                                         QStringLiteral(SCREENSHOT_DIR "/quillfen_coordinates_en.png"));
        title = sheet.windowTitle();
        return std::nullopt;
    };
    Click("resetCsCheck");
    Click("coordinateButton");
    QCOMPARE(title, QStringLiteral("Coordinate System Settings"));

    // A run in progress, in English.
    dialog_ = MakeDialog(1);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    const fs::path data = folder_->Path() / "en";
    fs::create_directories(data);
    QVERIFY(Simulate(data / "f00.mbm", {"--duration", "60"}));
    // The copies are named f11 to f49, so all of them sort after f00.
    for (int k = 1; k < 40; ++k)
        fs::copy_file(data / "f00.mbm", data / ("f" + std::to_string(k + 10) + ".mbm"));
    chooser_.answers = {Q(data)};
    Click("browseDataFolder");
    Click("convertButton");
    QTRY_VERIFY_WITH_TIMEOUT(Child<QProgressBar>("progressBar")->value() >= 3, 30000);
    Screenshot(QStringLiteral("quillfen_running_en.png"));
    // Yes at Exit cancels the run, so no conversion is left running when the library is removed
    // below.
    messages_.SetAnswer(platform::MessageAnswer::Yes);
    Click("exitButton");
    messages_.Take();
    qInfo("screenshots in %s", SCREENSHOT_DIR);
    platform::ui::RemoveLanguageLibrary(QStringLiteral("QuillfenMultiLang"));
}

SUITE_QTEST_MAIN(QuillfenDialogTest)
#include "QuillfenDialogTest.moc"
