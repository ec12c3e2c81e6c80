/*
 * Runs the colour settings dialog over a flow made from the session and the grids' colour table.
 * The desktop chooser turns a colour value into a QColor for the system colour dialog and turns
 * the pick back into a colour value.
 */
#include "marivane/shell/ui/ColourSettingsCommand.h"

#include <QColor>
#include <QColorDialog>

#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/ui/CColorSelDlg.h"

namespace marivane::ui {

std::optional<platform::ColourRef> QtColourChooser::Choose(platform::ColourRef start) {
    // Red is the low byte, green the next and blue the third: 0x00336699 gives red 0x99, green
    // 0x66, blue 0x33.
    const QColor initial(static_cast<int>(start & 0xFFu), static_cast<int>((start >> 8) & 0xFFu),
                         static_cast<int>((start >> 16) & 0xFFu));
    const QColor chosen = QColorDialog::getColor(initial, parent_);
    // A cancelled colour dialog returns an invalid QColor, so there is no colour.
    if (!chosen.isValid())
        return std::nullopt;
    return platform::Rgb(static_cast<std::uint32_t>(chosen.red()), static_cast<std::uint32_t>(chosen.green()),
                         static_cast<std::uint32_t>(chosen.blue()));
}

bool RunColourSettings(SurveyProgram& program, QWidget* parent, ColourChooser* chooser) {
    ColourSettingsFlow flow(program.Session(), program.Grids().Colours());
    QtColourChooser desktop(parent);
    // A chooser the caller passes replaces the desktop one, which lives on the stack until exec
    // returns.
    CColorSelDlg dialog(flow, chooser != nullptr ? *chooser : desktop, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace marivane::ui
