#pragma once
// A fresh project for surveys of the simulated sonar, made through the program's own new-project flow
// with the simulator's installation (lever arms and angles), optionally with an empty locked depth
// grid over the simulator's survey area, so that recording fills it; planned line files are added
// listed and shown, as the project tree's import leaves them.

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/lines/LnwFile.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Profile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SimulatedSurvey.h"

namespace testsupport {

struct SimulatorProject {
    std::filesystem::path ngn;         // the project file
    std::filesystem::path folder;      // the project folder
    std::filesystem::path lockedGrid;  // empty unless asked for
    marivane::DeviceSettings device;
    geodesy::ParaOfGeo geo;
};

// Makes project `name` in `dataFolder`; `programFolder` is where Marivane.ini is kept.
inline SimulatorProject CreateSimulatorProject(const std::filesystem::path& programFolder,
                                               const std::filesystem::path& dataFolder,
                                               const std::string& name, bool withLockedGrid = false) {
    marivane::NewProjectAnswers a;
    a.name = name;
    a.location = dataFolder.string();
    a.device.transducer = {0.35, 1.10, 2.20, 0.40, 0.30, -0.20, 0.0};  // X Y Z yaw roll pitch latency
    a.device.gnss = {0.50, -2.40, -6.80, 0.0, 0.0, 0.0, 0.0};
    a.device.motion = {0.0, 0.0, 0.0, 0.0, 0.15, 0.10, 0.0};
    marivane::AcquisitionEngine engine;
    geodesy::CCoordinateCal coordinates;
    platform::NullMessageSink sink;
    marivane::AcquisitionPipeline pipeline(engine, coordinates, sink);
    ScriptedPrompts prompts;
    prompts.wizard.push_back(a);
    marivane::ProjectSession session(marivane::SessionEnvironment{programFolder, pipeline, coordinates, sink,
                                                                  platform::SystemClock(), prompts});
    SimulatorProject project;
    if (!session.NewProject())
        return project;
    project.folder = dataFolder / name;
    project.ngn = project.folder / (name + ".ngn");
    project.device = session.Device();
    project.geo = coordinates.Parameters();
    if (withLockedGrid) {
        project.lockedGrid = project.folder / "Matrix Files" / "area.mtrx";
        WriteEmptyGrid(project.lockedGrid);
        std::ofstream(project.folder / (name + ".flst"), std::ios::app) << "Matrix Files\\=area.mtrx\n";
        platform::WriteProfileString(project.ngn, "MatrixFolder", "area.mtrx", "true");
        platform::WriteProfileString(project.ngn, "MatrixFolder", "PosMatrixFileLocked", "0");
    }
    return project;
}

// Writes `lines` as planned line file `fileName` of the project, listed in its file list and shown.
inline bool AddPlannedLineFile(const SimulatorProject& project, const std::string& fileName,
                               std::span<const marivane::SurveyLine> lines) {
    if (!marivane::WriteLnw(project.folder / "Planned Line Files" / fileName, lines).Ok())
        return false;
    std::ofstream list(project.folder / (project.ngn.stem().string() + ".flst"), std::ios::app);
    list << "Planned Line Files\\=" << fileName << "\n" << std::flush;
    return list.good() && platform::WriteProfileString(project.ngn, "SurLineFolder", fileName, "true");
}

}  // namespace testsupport
