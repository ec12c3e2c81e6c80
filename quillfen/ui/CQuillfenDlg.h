#pragma once
// The converter's main dialog: the output type, one raw data file or a whole folder, the target folder
// and names, the conversion options, Quillfen's own coordinate system, the progress of a run and its
// outcome. The rules live in quillfen::ConversionForm; the conversion is the batch driver's, run on a
// worker thread while the dialog polls its progress.

#include <QDialog>
#include <QString>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "geodesy/ParaOfGeo.h"
#include "quillfen/BatchDriver.h"
#include "quillfen/ConversionForm.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quillfen::ui {

// The folder and file choosers of the browse commands; tests script them. An empty answer: cancelled.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual QString ChooseFolder(QWidget* parent, const QString& title) = 0;
    // `filters`: "Name (*.ext)" entries separated by ";;".
    virtual QString ChooseFile(QWidget* parent, const QString& title, const QString& filters) = 0;
};

// The desktop's choosers.
class DesktopFileChooser final : public FileChooser {
  public:
    QString ChooseFolder(QWidget* parent, const QString& title) override;
    QString ChooseFile(QWidget* parent, const QString& title, const QString& filters) override;
};

struct QuillfenDlgOptions {
    // The folder of "Quillfen.ini" (the current folder at start).
    std::filesystem::path programFolder;
    FileChooser* chooser = nullptr;  // unset: the desktop's
    // Edits a copy of the converter's own coordinate system; the new record after Finish. Unset: the
    // coordinate system sheet, modally.
    std::function<std::optional<geodesy::ParaOfGeo>(const geodesy::ParaOfGeo&, QWidget*)> coordinateSheet;
    int jobs = 0;  // files converted at once in a folder run; 0: one per processor core
};

class CQuillfenDlg final : public QDialog {
    Q_OBJECT

  public:
    explicit CQuillfenDlg(QuillfenDlgOptions options, QWidget* parent = nullptr);
    ~CQuillfenDlg() override;

    const ConversionForm& Form() const { return form_; }
    const geodesy::ParaOfGeo& OwnParameters() const { return own_; }
    bool Running() const { return form_.running; }
    // The report of the last run that ended.
    const BatchReport& LastReport() const { return report_; }
    // How often the progress was drawn during the last run.
    int ProgressRedraws() const { return redraws_; }
    // SIGTERM or SIGINT: a run is cancelled without asking (the file at work is removed, the list keeps
    // the finished ones) and the dialog closes.
    void Terminate();

  signals:
    // A run ended (after its message was shown) or was cancelled.
    void conversionFinished();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildWidgets();
    // Fields to controls and back, and the enabling of every control.
    void ShowFields();
    void ReadFields();
    void ApplyEnabling();

    void OnMode(int mode);
    void OnOutputType(int type);
    void OnBrowseDataFolder();
    void OnBrowseDataFile();
    void OnBrowseTargetFolder();
    void OnCoordinateSettings();
    void OnConvert();
    void OnExit();
    void OnPoll();
    void FinishRun();
    // Stops a run at once: the file at work is removed, the list keeps the finished ones.
    void CancelRun();

    QuillfenDlgOptions options_;
    DesktopFileChooser desktopChooser_;
    ConversionForm form_;
    geodesy::ParaOfGeo own_;
    bool showingFields_ = false;

    // The run on the worker thread.
    std::unique_ptr<BatchDriver> driver_;
    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    ProgressMailbox progress_;
    std::mutex messagesMutex_;
    std::vector<RunMessage> runMessages_;  // guarded by messagesMutex_
    BatchReport report_;                   // written by the worker, read after it is joined
    QTimer poll_;
    int redraws_ = 0;
    bool closing_ = false;

    QButtonGroup* typeGroup_ = nullptr;
    QButtonGroup* modeGroup_ = nullptr;
    QButtonGroup* antennaGroup_ = nullptr;
    QRadioButton* typeButtons_[3] = {};
    QRadioButton* singleButton_ = nullptr;
    QRadioButton* folderButton_ = nullptr;
    QLineEdit* dataFolderField_ = nullptr;
    QPushButton* browseDataFolder_ = nullptr;
    QLineEdit* listNameField_ = nullptr;
    QLineEdit* dataFileField_ = nullptr;
    QPushButton* browseDataFile_ = nullptr;
    QLineEdit* targetNameField_ = nullptr;
    QLineEdit* targetFolderField_ = nullptr;
    QPushButton* browseTargetFolder_ = nullptr;
    QCheckBox* surfaceSvCheck_ = nullptr;
    QLineEdit* surfaceSvField_ = nullptr;
    QCheckBox* resetCsCheck_ = nullptr;
    QPushButton* coordinateButton_ = nullptr;
    QLineEdit* adjustmentField_ = nullptr;
    QCheckBox* rtkCheck_ = nullptr;
    QRadioButton* antennaAsEntered_ = nullptr;
    QRadioButton* antennaReset_ = nullptr;
    QLineEdit* antennaHeightField_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* percentText_ = nullptr;
    QPushButton* convertButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
};

}  // namespace quillfen::ui
