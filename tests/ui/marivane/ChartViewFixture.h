#pragma once
// The common ground of the chart view's window tests: a real survey program in a temporary program
// folder, the chart view over it, shown at a given size, and every message raised recorded. A test
// class derives from it, calls StartFixture from init() and FinishFixture from cleanup(); a message
// left unread fails the test there.

#include <QObject>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/program/SurveyProgram.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/QtMessageSink.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"

class ChartViewFixture : public QObject {
  protected:
    void StartFixture(const char* folderName) {
        folder_ = std::make_unique<testsupport::TempFolder>(folderName);
        messages_ = std::make_unique<testsupport::ScopedMessageRecorder>(true);
    }

    // The program (in English or Chinese, the English library installed for English) and the chart
    // view over it at `width` × `height`, shown unless `shown` is false.
    void MakeProgramAndView(bool english, int width, int height, bool shown = true) {
        if (english) {
            QString why;
            QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
                     qPrintable(why));
        }
        sink_ = std::make_unique<platform::ui::QtMessageSink>();
        prompts_ = std::make_unique<testsupport::ScriptedPrompts>();
        survey_ = std::make_unique<marivane::SurveyProgram>(marivane::SurveyProgramEnvironment{
            marivane::ReadStartupSettings(folder_->Path(), english), *sink_, *prompts_});
        view_ = std::make_unique<marivane::ui::CNavigationView>(*survey_, survey_->Chart(), *sink_);
        view_->resize(width, height);
        if (!shown)
            return;
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    // Everything taken down in order: the view, the program's threads, the sink; then no message may
    // be left unread.
    void FinishFixture() {
        view_.reset();
        if (survey_)
            survey_->Shutdown();
        survey_.reset();
        QCoreApplication::processEvents();
        sink_.reset();
        prompts_.reset();
        const std::vector<std::string> left = (*messages_)->TakeTexts();
        messages_.reset();
        platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
        folder_.reset();
        QVERIFY2(left.empty(),
                 ("unexpected message: " + (left.empty() ? std::string() : left.front())).c_str());
    }

    std::unique_ptr<testsupport::TempFolder> folder_;
    std::unique_ptr<testsupport::ScopedMessageRecorder> messages_;
    std::unique_ptr<platform::ui::QtMessageSink> sink_;
    std::unique_ptr<testsupport::ScriptedPrompts> prompts_;
    std::unique_ptr<marivane::SurveyProgram> survey_;
    std::unique_ptr<marivane::ui::CNavigationView> view_;
};
