#pragma once
// The main window's own texts that are not menu or dialog captions: the message of a second copy of
// the program, the questions of the language commands, the version text of the About box and the
// messages of the commands that have nothing to show yet or cannot start a companion program.

#include <string>

#include "platform/BilingualText.h"

namespace marivane {

// Shown by a second copy before any language is chosen, hence always in Chinese.
inline constexpr const char* kAlreadyRunningText = "Marivane 已运行！";

// The caption of every message box the program raises itself.
inline constexpr const char* kMarivaneCaption = "Marivane";

// The question of a language command, asked in the language that is active: switching to Chinese is
// offered only while English is active and the other way round.
struct LanguageSwitchQuestion {
    std::string text;
    std::string caption;
    unsigned boxType = 0;  // OK/Cancel with the information icon
};
LanguageSwitchQuestion LanguageSwitchQuestionFor(bool toEnglish);

// "V%d.%d.%d.%d".
std::string VersionText(int major, int minor, int build, int revision);
// The About box's line: "Marivane, " followed by the version text.
std::string AboutText(const std::string& versionText);

// A companion program that cannot be started; %s is its path.
platform::BilingualText CompanionNotStartedMessage();
// The language file could not be written; %s is its path.
platform::BilingualText LanguageNotWrittenMessage();

}  // namespace marivane
