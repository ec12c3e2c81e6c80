/*
 * Plugs depth grids into a project session. It registers a matrix loader and a colour-table loader
 * that both use the plugin's own colour table, and it becomes the session's grid updater. The lock
 * holds one grid file open, and the feed looks grids up by path in the session's matrix list to
 * add soundings. The destructor unregisters everything the constructor set.
 */
#include "marivane/session/GridPlugin.h"

#include "marivane/grid/ColourFile.h"

namespace marivane {

namespace fs = std::filesystem;

GridPlugin::GridPlugin(ProjectSession& session)
    : session_(session), feed_([this](const fs::path& path) { return Find(path); }, lock_, colours_) {
    // The loaders capture this, so the destructor must clear them before the plugin goes.
    session_.Loaders().Set(FileKind::Matrices, [this](const fs::path& path) -> std::unique_ptr<FileContent> {
        platform::FileResult<LoadedMatrix> grid = ReadMatrixFile(path, colours_);
        if (!grid.Status().ShowMessages())
            return nullptr;
        return std::make_unique<MatrixContent>(std::move(*grid));
    });
    session_.Loaders().colourTable = [this](const fs::path& path) { return LoadColourFile(colours_, path); };
    session_.SetGridUpdater(this);
}

// Clearing the updater and loaders stops the session calling into a destroyed plugin.
GridPlugin::~GridPlugin() {
    session_.SetGridUpdater(nullptr);
    session_.Loaders().Set(FileKind::Matrices, {});
    session_.Loaders().colourTable = {};
}

LoadedMatrix* GridPlugin::Find(const fs::path& path) {
    for (LoadedFile& entry : session_.Files().List(FileKind::Matrices)) {
        if (entry.path != path)
            continue;
        auto* content = dynamic_cast<MatrixContent*>(entry.content.get());
        // Only the first entry with that path is looked at; one without matrix content gives null,
        // not a later match.
        return content != nullptr ? &content->grid : nullptr;
    }
    return nullptr;
}

bool GridPlugin::Open(LoadedFile& matrix) {
    auto* content = dynamic_cast<MatrixContent*>(matrix.content.get());
    return content != nullptr && lock_.OpenFile(content->grid);
}

void GridPlugin::Close() {
    if (lock_.IsOpen())
        lock_.CloseFile(Find(lock_.OpenPath())).ShowMessages();
}

bool GridPlugin::ClearData(LoadedFile& matrix) {
    auto* content = dynamic_cast<MatrixContent*>(matrix.content.get());
    // Without matrix content in memory, only the file's cells are zeroed.
    if (content == nullptr)
        return ZeroMatrixFileCells(matrix.path);
    const MatrixClear clear = ClearMatrixData(content->grid);
    clear.status.ShowMessages();
    return clear.result == MatrixClearResult::Cleared;
}

}  // namespace marivane
