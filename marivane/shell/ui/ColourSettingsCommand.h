#pragma once
// The colour settings command (Ctrl+W): the colour settings dialog over the chart's colours and the
// depth colour table. Its OK makes the colours current, writes them and recolours the grids (the
// core's ColourSettingsFlow); Cancel drops every change.

#include <optional>

#include "marivane/session/ColourSettingsFlow.h"

class QWidget;

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

// The desktop's colour chooser: the system colour dialog, fully open, starting at the given colour.
class QtColourChooser final : public ColourChooser {
  public:
    explicit QtColourChooser(QWidget* parent) : parent_(parent) {}
    std::optional<platform::ColourRef> Choose(platform::ColourRef start) override;

  private:
    QWidget* parent_;
};

// True when the dialog closed with OK (the colours are then in use; the chart is to be redrawn).
// `chooser` answers the colour buttons; none: the system colour dialog.
bool RunColourSettings(SurveyProgram& program, QWidget* parent, ColourChooser* chooser = nullptr);

}  // namespace marivane::ui
