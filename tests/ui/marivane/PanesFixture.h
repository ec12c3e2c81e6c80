#pragma once
// What the window tests of the panes share: a project session over a pipeline that never connects,
// in a temporary folder, whose messages are delivered by a real QtMessageSink; scripted answers to
// the new-project wizard; every message shown is recorded and one the test did not expect fails it.

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <string>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Clock.h"
#include "platform/ui/QtMessageSink.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"

namespace panestest {

namespace fs = std::filesystem;

struct SessionRig {
    explicit SessionRig(bool english = true) : recorder(english), pipeline(engine, coordinates, sink, clock) {
        fs::create_directories(program);
        fs::create_directories(data);
        clock.Set({2024, 3, 1, 14, 5, 9, 0});
        session = std::make_unique<marivane::ProjectSession>(
            marivane::SessionEnvironment{program, pipeline, coordinates, sink, clock, prompts});
    }

    // Creates `name` in the data folder through the new-project flow with the given device; true when
    // it was created (its own messages are taken out of the recorder).
    bool CreateProject(const std::string& name, const marivane::DeviceSettings& device = {}) {
        marivane::NewProjectAnswers answers;
        answers.name = name;
        answers.location = data.string();
        answers.device = device;
        prompts.wizard.push_back(answers);
        const bool created = session->NewProject();
        recorder->Clear();
        return created;
    }

    // Delivers everything posted so far, and what the handlers queue in turn (a window reads its
    // data one turn of the event loop after the messages arrived).
    static void Deliver() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }

    testsupport::TempFolder temp{"panes"};
    fs::path program = temp.Path() / "program";
    fs::path data = temp.Path() / "data";
    testsupport::ScopedMessageRecorder recorder;
    marivane::AcquisitionEngine engine;
    geodesy::CCoordinateCal coordinates;
    platform::ui::QtMessageSink sink;
    platform::FixedClock clock;
    marivane::AcquisitionPipeline pipeline;
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<marivane::ProjectSession> session;
};

inline QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace panestest
